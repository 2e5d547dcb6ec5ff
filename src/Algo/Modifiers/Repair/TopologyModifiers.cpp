#include "Algo/Modifiers/Repair/TopologyModifiers.h"

#include "Core/Entities/PropertiesOwner.h"
#include "Polygonal/Editing/EdgeCracker.h"
#include "Polygonal/Editing/EdgeFilters.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/Orientation/MoebiusStripCracker.h"
#include "Polygonal/Repair/MultiplePolygonRemover.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/Topology/TopologyCategoryMask.h"

namespace Ormel::Algo {

CrackEdgesModifier::CrackEdgesModifier(std::vector<Scene::Occurrence*> occurrences, bool useAttributesFilter,
                                       bool useSharpEdgeFilter, double sharpAngle, bool useNonManifoldFilter)
    : TessellationInstanceModifier(std::move(occurrences)) {
    this->useAttributesFilter() = useAttributesFilter;
    this->useSharpEdgeFilter() = useSharpEdgeFilter;
    this->sharpAngle() = Geom::Angle{sharpAngle};
    this->useNonManifoldFilter() = useNonManifoldFilter;
    if (sharpAngle < 0) {
        Core::PropertiesOwner::notifyPropertyWillChange(this, "SharpAngle");
        this->sharpAngle() = Geom::Angle{Polygonal::OrmelPolygonal::instance()->getSharpAngle()};
        Core::PropertiesOwner::notifyPropertyChanged(this, "SharpAngle");
    }
}

void CrackEdgesModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    TessellationInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

void CrackEdgesModifier::processMesh(Polygonal::Tessellation* tessellation, Info&) {
    Polygonal::EdgeCracker cracker(*tessellation);
    if (useAttributesFilter())
        cracker.addFilter(new Polygonal::AttributesEdgeFilter());
    if (useSharpEdgeFilter())
        cracker.addFilter(new Polygonal::SharpEdgeFilter(sharpAngle().value));
    if (useNonManifoldFilter())
        cracker.addFilter(new Polygonal::CategoryEdgeFilter(Polygonal::TopologyDimensionMask::FACE,
                                                            Polygonal::TopologyConnectivityMask::NONMANIFOLD));
    cracker.crack();
}

void NonManifoldVerticesCrackerModifier::processMesh(Polygonal::Tessellation* tessellation, Info&) {
    tessellation->splitNonManifoldVertices();
}

void ManifoldSeparatorModifier::processMesh(Polygonal::Tessellation* tessellation, Info&) {
    tessellation->separateNonManifoldEdges();
}

void MoebiusCrackerModifier::processMesh(Polygonal::Tessellation* tessellation, Info&) {
    Polygonal::MoebiusStripCracker(*tessellation).crack(3);
}

MoebiusStripCrackModifier::MoebiusStripCrackModifier(std::vector<Scene::Occurrence*> occurrences,
                                                     std::int32_t maxEdgeCount)
    : TessellationInstanceModifier(std::move(occurrences)) {
    this->maxEdgeCount() = maxEdgeCount;
}

void MoebiusStripCrackModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    TessellationInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

void MoebiusStripCrackModifier::processMesh(Polygonal::Tessellation* tessellation, Info&) {
    Polygonal::MoebiusStripCracker(*tessellation).crack(maxEdgeCount());
}

void RemoveMultiplePolygonModifier::processMesh(Polygonal::Tessellation* tessellation, Info&) {
    Polygonal::removeDuplicatePolygons(*tessellation);
}

} // namespace Ormel::Algo
