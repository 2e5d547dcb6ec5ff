#include "Polygonal/EdgeSwaps/EdgeSwapper.h"

#include "Polygonal/EdgeSwaps/TriangleShape.h"
#include "Polygonal/Editing/EdgeFilters.h"
#include "Polygonal/Editing/FeatureEdgeMarks.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <cmath>

namespace Ormel::Polygonal {

namespace {
constexpr double edgeSwapMaxBendChange = 10 * M_PI / 180;
}

EdgeSwapper::EdgeSwapper(Tessellation& tessellation) : tessellation_(tessellation) {
    filters_.push_back(new AttributesEdgeFilter());
    markFilteredEdges(filters_, tessellation_);
}

EdgeSwapper::~EdgeSwapper() {
    clearFilteredEdgeMarks(tessellation_);
    for (EdgeFilter* filter : filters_)
        delete filter;
}

std::int32_t EdgeSwapper::run(std::int32_t maxIterations) {
    const MeshChangeGuard batch(tessellation_);
    std::int32_t passes = 0;
    for (;;) {
        if (maxIterations >= 0 && passes >= maxIterations)
            break;
        ++passes;
        bool swapped = false;
        const std::vector<Edge*> edges =
            tessellation_.getEdges({TopologyDimensionMask::ALL, TopologyConnectivityMask::ALL});
        for (Edge* edge : edges)
            if (shouldSwap(*edge)) {
                edge->swap(true);
                swapped = true;
            }
        if (!swapped)
            break;
    }
    return passes;
}

bool EdgeSwapper::shouldSwap(Edge& edge) const {
    if (!edge.isManifold() || edge.hasFlag(Element::FeatureMark))
        return false;
    Polygon* first = edge.getPolygonWithOrientation(true);
    Polygon* second = edge.getPolygonWithOrientation(false);
    if (first == nullptr || second == nullptr || first == second || !first->isTriangle() || !second->isTriangle())
        return false;
    Vertex* c1Vertex = first->getOppositeVertex(first->indexOfEdge(&edge));
    Vertex* c2Vertex = second->getOppositeVertex(second->indexOfEdge(&edge));
    // Opposite corners already joined (around a vertex of valence 3): the
    // swap would duplicate that edge.
    if (c1Vertex == c2Vertex || c1Vertex->getEdgeTo(c2Vertex) != nullptr)
        return false;
    const Geom::Point3& a = edge.getSecondVertex()->position;
    const Geom::Point3& b = edge.getFirstVertex()->position;
    const Geom::Point3& c1 = c1Vertex->position;
    const Geom::Point3& c2 = c2Vertex->position;

    const double before = std::min(triangleQuality(a, c1, b), triangleQuality(b, c2, a));
    const double after = std::min(triangleQuality(a, c1, c2), triangleQuality(c1, b, c2));

    const double bendBefore =
        signedAngleAbout(triangleNormal(a, c1, b), triangleNormal(b, c2, a), (a - b).normalized());
    const double bendAfter =
        signedAngleAbout(triangleNormal(a, c1, c2), triangleNormal(c1, b, c2), (c2 - c1).normalized());
    if (std::fabs(bendBefore - bendAfter) > edgeSwapMaxBendChange)
        return false;
    return after > before;
}

} // namespace Ormel::Polygonal
