#include "Polygonal/Repair/SurfacicHoles.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Polygonal/Chains/MeshChain.h"
#include "Polygonal/Chains/MeshChainFactories.h"
#include "Polygonal/Editing/PolygonGapFiller.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <vector>

namespace Ormel::Polygonal {

namespace {

// The loop's vertices in the order the filling triangles run its edges:
// against the polygon beside its first edge, so that the patch agrees with
// the surface around it.
std::vector<Vertex*> holeLoopVertices(const MeshChain& loop) {
    const OrientedEdge first = loop.getFirstEdge(true);
    bool loopRunsWithNeighbour = false;
    for (Element* element : first.edge->getIncidentElementVector()) {
        auto* polygon = dynamic_cast<Polygon*>(element);
        if (polygon != nullptr && polygon->runsFromFirstVertex(polygon->indexOfEdge(first.edge)) == first.forward)
            loopRunsWithNeighbour = true;
    }
    return loop.getVertices(!loopRunsWithNeighbour, false);
}

void fillSurfacicHole(Tessellation& tessellation, const MeshChain& loop, Mtl::Material* material) {
    std::vector<Vertex*> vertices = holeLoopVertices(loop);
    const auto size = static_cast<int>(vertices.size());
    PolygonGapFillerNormal filler(&tessellation, std::move(vertices), {});
    std::vector<Polygon*> created;
    if (!filler.fillHole(created, material))
        Core::printDebug("unable to fill a hole of %d vertices\n", size);
}

} // namespace

void fillSurfacicHoles(Tessellation& tessellation, double maxDiameter, Mtl::Material* material) {
    MeshChainFactories factories;
    std::vector<MeshChain*> loops;
    tessellation.getBoundaryChains(loops, factories);
    for (const MeshChain* loop : loops) {
        if (!loop->isClosed() || (maxDiameter >= 0 && loop->getDiameter() > maxDiameter))
            continue;
        try {
            fillSurfacicHole(tessellation, *loop, material);
        } catch (const Exception& error) {
            error.log();
        }
    }
}

} // namespace Ormel::Polygonal
