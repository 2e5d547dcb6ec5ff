#include "Polygonal/EdgeSwaps/EdgeSwapSmoother.h"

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

constexpr std::uint8_t smootherSwappedMark = Element::ProcessMark1;

double smootherAngle(const Geom::Point3& u, const Geom::Point3& v) {
    return std::atan2(u.cross(v).length(), u.dot(v));
}

// The polygon across `edge` from `polygon`, when the edge joins the two
// vertices and is manifold.
Polygon* smootherNeighbour(Vertex* from, Vertex* to, Polygon* polygon) {
    Edge* edge = from->getEdgeTo(to);
    if (edge == nullptr || !edge->isManifold())
        return nullptr;
    return edge->getOtherPolygon(polygon);
}

} // namespace

EdgeSwapSmoother::EdgeSwapSmoother(Tessellation& tessellation, std::int32_t mode, bool lock)
    : tessellation_(tessellation), mode_(mode), lock_(lock) {
    if (lock_) {
        AttributesEdgeFilter seams;
        markFilteredEdges({&seams}, tessellation_);
    }
}

EdgeSwapSmoother::~EdgeSwapSmoother() {
    if (lock_)
        clearFilteredEdgeMarks(tessellation_);
}

double EdgeSwapSmoother::aggregateCost(std::int32_t mode, double a, double b, double c, double d, double e) {
    switch (mode) {
    case SumEvaluation:
        return a + b + c + d + e;
    case MaxEvaluation:
        return std::max({0.0, a, b, c, d, e});
    case AverageEvaluation:
        return (a + b + c + d + e) / 5;
    default:
        return 0;
    }
}

std::int32_t EdgeSwapSmoother::run(std::int32_t maxIterations) {
    const MeshChangeGuard batch(tessellation_);
    std::int32_t sweeps = 0;
    const TopologyCategoryMask all{TopologyDimensionMask::ALL, TopologyConnectivityMask::ALL};
    try {
        while (sweeps < maxIterations) {
            bool swapped = false;
            for (Edge* edge : tessellation_.getEdges(all)) {
                if ((lock_ && edge->hasFlag(Element::FeatureMark)) || edge->hasProcessFlag(smootherSwappedMark))
                    continue;
                if (shouldSwap(*edge)) {
                    edge->swap(true);
                    edge->setProcessFlag(smootherSwappedMark);
                    swapped = true;
                }
            }
            ++sweeps;
            if (!swapped)
                break;
        }
    } catch (...) {
        for (Edge* edge : tessellation_.getEdges(all))
            edge->clearProcessFlag(smootherSwappedMark);
        throw;
    }
    for (Edge* edge : tessellation_.getEdges(all))
        edge->clearProcessFlag(smootherSwappedMark);
    return sweeps;
}

bool EdgeSwapSmoother::shouldSwap(Edge& edge) const {
    if (!edge.isSwappable())
        return false;
    Polygon* t1 = edge.getPolygonWithOrientation(true);
    Polygon* t2 = edge.getPolygonWithOrientation(false);
    if (t1 == nullptr || t2 == nullptr || !t1->isTriangle() || !t2->isTriangle())
        return false;
    Vertex* a = edge.getSecondVertex();
    Vertex* b = edge.getFirstVertex();
    Vertex* c = t1->getOppositeVertex(t1->indexOfEdge(&edge));
    Vertex* d = t2->getOppositeVertex(t2->indexOfEdge(&edge));
    Polygon* n1 = smootherNeighbour(c, b, t1);
    Polygon* n2 = smootherNeighbour(b, d, t2);
    Polygon* n3 = smootherNeighbour(a, c, t1);
    Polygon* n4 = smootherNeighbour(d, a, t2);
    if (n1 == nullptr || n2 == nullptr || n3 == nullptr || n4 == nullptr)
        return false;
    const Geom::Point3 normal1 = t1->computeNormal();
    const Geom::Point3 normal2 = t2->computeNormal();
    const Geom::Point3 s1 = triangleNormal(c->position, b->position, d->position);
    const Geom::Point3 s2 = triangleNormal(a->position, c->position, d->position);
    // A swap that leaves a degenerate triangle gives it no direction to
    // compare: never worth it.
    if (s1.isNull() || s2.isNull())
        return false;
    const Geom::Point3 m1 = n1->computeNormal(), m2 = n2->computeNormal();
    const Geom::Point3 m3 = n3->computeNormal(), m4 = n4->computeNormal();
    const double before = aggregateCost(mode_, smootherAngle(normal1, normal2), smootherAngle(m1, normal1),
                                        smootherAngle(m3, normal1), smootherAngle(m2, normal2),
                                        smootherAngle(m4, normal2));
    const double after = aggregateCost(mode_, smootherAngle(s1, s2), smootherAngle(m1, s1), smootherAngle(m3, s2),
                                       smootherAngle(m2, s1), smootherAngle(m4, s2));
    return after <= before;
}

} // namespace Ormel::Polygonal
