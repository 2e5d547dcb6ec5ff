#include "Polygonal/Smoothing/BarySmoother.h"

#include "Core/Entities/Entity.h"
#include "Polygonal/Editing/EdgeFilters.h"
#include "Polygonal/Editing/FeatureEdgeMarks.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <memory>
#include <vector>

namespace Ormel::Polygonal {

BarySmoother::TessellationInitialPositionAttribute::TessellationInitialPositionAttribute(const std::string& name,
                                                                                         Tessellation* tessellation) {
    attach(name, tessellation);
}

BarySmoother::TessellationInitialPositionAttribute::~TessellationInitialPositionAttribute() = default;

ORMEL_DESTROYED_DISPATCH(BarySmoother::TessellationInitialPositionAttribute, TessellationVertexFieldAttribute)

TessellationAttribute*
BarySmoother::TessellationInitialPositionAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new TessellationInitialPositionAttribute(getName(), tessellation);
}

Geom::Point3 BarySmoother::TessellationInitialPositionAttribute::savedValueOf(Vertex* vertex) const {
    return vertex->position;
}

namespace {

// The running mean of the saved positions of the far ends of the edges
// (all of them, or only the feature edges).
Geom::Point3 smootherNeighbourMean(const SavedPointField& saved, Vertex* vertex, bool featureEdgesOnly) {
    Geom::Point3 mean{0, 0, 0};
    int terms = 0;
    for (const Core::LinkedList<Element*>* node = vertex->getIncidentElements(); node != nullptr; node = node->next) {
        auto* edge = static_cast<Edge*>(node->value);
        if (featureEdgesOnly && !edge->hasFlag(Element::FeatureMark))
            continue;
        ++terms;
        mean = (mean * (terms - 1) + saved.getPoint(edge->getOtherVertex(vertex))) / terms;
    }
    return mean;
}

int smootherFeatureEdgeCount(const Vertex* vertex) {
    int count = 0;
    for (const Core::LinkedList<Element*>* node = vertex->getIncidentElements(); node != nullptr; node = node->next)
        count += node->value->hasFlag(Element::FeatureMark) ? 1 : 0;
    return count;
}

} // namespace

BarySmoother::BarySmoother(Tessellation& tessellation) : tessellation_(tessellation) {
    saved_ = new TessellationInitialPositionAttribute("", &tessellation_);
    for (Vertex* vertex : tessellation_.getVertices({}))
        saved_->setPoint(vertex, vertex->position);
}

BarySmoother::~BarySmoother() {
    saved_->destroyIfRequested(Core::Entity::deletion);
}

void BarySmoother::smooth(std::int32_t iterations) {
    AttributesEdgeFilter seams;
    CategoryEdgeFilter borders(TopologyDimensionMask::ALL, TopologyConnectivityMask::BOUNDARY_NONMANIFOLD);
    CategoryEdgeFilter lines(TopologyDimensionMask::LINE, TopologyConnectivityMask::ALL);
    markFilteredEdges({&seams, &borders, &lines}, tessellation_);
    const std::vector<Vertex*> vertices = tessellation_.getVertices({});
    tessellation_.lockChanges();
    try {
        for (std::int32_t pass = 0; pass < iterations; ++pass) {
            for (Vertex* vertex : vertices) {
                if (vertex->getIncidentElements() == nullptr)
                    continue;
                const bool onFeature = vertex->hasFlag(Element::FeatureMark);
                if (onFeature && smootherFeatureEdgeCount(vertex) != 2)
                    continue;
                vertex->position = smootherNeighbourMean(*saved_, vertex, onFeature);
                vertex->invalidateConnectivity(false, false);
            }
            if (pass + 1 < iterations)
                for (Vertex* vertex : vertices)
                    saved_->setPoint(vertex, vertex->position);
        }
    } catch (...) {
        clearFilteredEdgeMarks(tessellation_);
        tessellation_.unlockChanges();
        throw;
    }
    clearFilteredEdgeMarks(tessellation_);
    tessellation_.unlockChanges();
}

} // namespace Ormel::Polygonal
