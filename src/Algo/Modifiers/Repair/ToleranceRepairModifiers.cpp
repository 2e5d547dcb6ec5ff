#include "Algo/Modifiers/Repair/ToleranceRepairModifiers.h"

#include "Polygonal/EdgeCollapse/FlatTriangles.h"
#include "Polygonal/Repair/BoundarySewing.h"
#include "Polygonal/Repair/RepairTessellation.h"
#include "Polygonal/Repair/SurfacicHoles.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/Welding/VertexMerger.h"

namespace Ormel::Algo {

RepairModifier::RepairModifier(std::vector<Scene::Occurrence*> occurrences, double tolerance,
                               bool crackNonManifold, bool orient)
    : TessellationInstanceModifier(std::move(occurrences)) {
    this->tolerance() = tolerance;
    this->crackNonManifold() = crackNonManifold;
    this->orient() = orient;
}

void RepairModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    TessellationInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

void RepairModifier::processMesh(Polygonal::Tessellation* tessellation, Info& info) {
    Polygonal::repairTessellation(*tessellation, info.toLocalLength(tolerance()), crackNonManifold(), orient());
}

VertexMergerModifier::VertexMergerModifier(std::vector<Scene::Occurrence*> occurrences, double maxDistance,
                                           const Polygonal::TopologyCategoryMask& mask)
    : TessellationInstanceModifier(std::move(occurrences)), mask(mask) {
    this->maxDistance() = maxDistance;
}

void VertexMergerModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    TessellationInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

void VertexMergerModifier::processMesh(Polygonal::Tessellation* tessellation, Info& info) {
    using Dimension = Polygonal::TopologyDimensionMask;
    const double distance = info.toLocalLength(maxDistance());
    for (const std::int32_t dimension : {Dimension::FACE, Dimension::LINE, Dimension::VERTEX}) {
        if ((mask.dimension & dimension) == 0)
            continue;
        Polygonal::VertexMerger merger(tessellation->getVertices({dimension, mask.connectivity}));
        merger.merge(distance);
    }
}

BoundarySewerModifier::BoundarySewerModifier(std::vector<Scene::Occurrence*> occurrences, double tolerance)
    : TessellationInstanceModifier(std::move(occurrences)) {
    this->tolerance() = tolerance;
}

void BoundarySewerModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    TessellationInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

void BoundarySewerModifier::processMesh(Polygonal::Tessellation* tessellation, Info& info) {
    Polygonal::sewBoundaries(*tessellation, info.toLocalLength(tolerance()));
}

DegeneratedPolygonRemoverModifier::DegeneratedPolygonRemoverModifier(std::vector<Scene::Occurrence*> occurrences,
                                                                     double tolerance)
    : TessellationInstanceModifier(std::move(occurrences)) {
    this->tolerance() = tolerance;
}

void DegeneratedPolygonRemoverModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    TessellationInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

// The flat-triangle removal that also runs before a decimation; the
// tolerance is taken as given, in the part's units.
void DegeneratedPolygonRemoverModifier::processMesh(Polygonal::Tessellation* tessellation, Info&) {
    Polygonal::removeFlatTriangles(*tessellation, tolerance());
}

SurfacicHoleRemesherModifier::SurfacicHoleRemesherModifier(std::vector<Scene::Occurrence*> occurrences,
                                                           double maxDiameter)
    : TessellationInstanceModifier(std::move(occurrences)) {
    this->maxDiameter() = maxDiameter;
}

void SurfacicHoleRemesherModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    TessellationInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

void SurfacicHoleRemesherModifier::processMesh(Polygonal::Tessellation* tessellation, Info&) {
    Polygonal::fillSurfacicHoles(*tessellation, maxDiameter(), nullptr);
}

} // namespace Ormel::Algo
