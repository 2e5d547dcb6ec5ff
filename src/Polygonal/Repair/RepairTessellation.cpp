#include "Polygonal/Repair/RepairTessellation.h"

#include "Core/Events/Progress.h"
#include "Core/Logging/Log.h"
#include "Polygonal/Editing/EdgeCracker.h"
#include "Polygonal/Editing/EdgeFilters.h"
#include "Polygonal/Orientation/MoebiusStripCracker.h"
#include "Polygonal/Orientation/PolygonOrienter.h"
#include "Polygonal/Repair/BoundarySewing.h"
#include "Polygonal/Repair/MultiplePolygonRemover.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/Welding/VertexMerger.h"

namespace Ormel::Polygonal {

namespace {

// Vertices on the border of the surface or on non-manifold edges: the only
// ones that can have a partner to weld to.
void mergeRepairCandidates(Tessellation& tessellation, double distance) {
    Core::printDebug("VertexMerger ...\n");
    VertexMerger merger(tessellation.getVertices(
        {TopologyDimensionMask::FACE, TopologyConnectivityMask::BOUNDARY_NONMANIFOLD}));
    merger.merge(distance);
}

void sewRepairBoundaries(Tessellation& tessellation, double distance) {
    Core::printDebug("BoundarySewer ...\n");
    sewBoundaries(tessellation, distance);
}

void removeRepeatedPolygons(Tessellation& tessellation) {
    Core::printDebug("MultiplePolygonRemover ...\n");
    MultiplePolygonRemover(tessellation).run();
}

} // namespace

void repairTessellation(Tessellation& tessellation, double tolerance, bool crack, bool orient) {
    // Declared, not advanced: the steps refine nothing of their own.
    Core::Progress progress(6 + (crack ? 1 : 0) + (orient ? 1 : 0), "Repairing tessellation");
    removeRepeatedPolygons(tessellation);
    mergeRepairCandidates(tessellation, 0.1 * tolerance);
    sewRepairBoundaries(tessellation, 0.1 * tolerance);
    mergeRepairCandidates(tessellation, tolerance);
    sewRepairBoundaries(tessellation, tolerance);
    removeRepeatedPolygons(tessellation);
    if (crack) {
        Core::printDebug("EdgeCracker ...\n");
        EdgeCracker cracker(tessellation);
        cracker.addFilter(new CategoryEdgeFilter(TopologyDimensionMask::FACE, TopologyConnectivityMask::NONMANIFOLD));
        cracker.crack();
        Core::printDebug("Crack Non Manifold Vertices ...\n");
        tessellation.splitNonManifoldVertices();
    }
    if (orient) {
        Core::printDebug("Orienter ...\n");
        MoebiusStripCracker(tessellation).crack(3);
        PolygonOrienter(tessellation).orient(PolygonOrienter::ExteriorOnly, false);
    }
}

} // namespace Ormel::Polygonal
