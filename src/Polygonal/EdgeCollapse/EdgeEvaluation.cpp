// Pricing one edge collapse: the minimiser of the edge's joint quadric and
// three points along the edge compete, each multiplied by its penalty; the
// winner is cached on the edge.

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Geom/Distances.h"
#include "Geom/ExceptionGeom.h"
#include "Geom/Projections.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Wedges/EdgeQuadricAttribute.h"
#include "Polygonal/EdgeCollapse/EdgeNeighbourhood.h"
#include "Polygonal/EdgeCollapse/QuadricEvaluator.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

namespace {

using EdgeRecord = TessellationEdgeQuadricAttribute::EdgeQuadricAttribute;

EdgeRecord* edgeRecordOf(const Edge* edge) {
    return static_cast<EdgeRecord*>(
        edge->findAttributeRecord(TypeCode::TessellationEdgeQuadricAttribute, nullptr));
}

bool polygonContainsEdge(const Polygon* polygon, const Edge* edge) {
    for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
        if (polygon->getEdge(i) == edge)
            return true;
    return false;
}

// Collapsing the edge would leave a valence-3 manifold vertex opposite it
// with two edges.
bool leavesTwoEdgeVertex(const Edge* edge) {
    for (const Core::LinkedList<Element*>* node = edge->getIncidentElements(); node != nullptr;
         node = node->next) {
        auto* polygon = static_cast<Polygon*>(node->value);
        if (!polygon->isTriangle())
            continue;
        Vertex* opposite = polygon->getOppositeVertex(polygon->indexOfEdge(edge));
        if (opposite->getConnectivity() == Element::Manifold && opposite->incidentElementCount() == 3)
            return true;
    }
    return false;
}

} // namespace

bool QuadricEvaluator::isEdgeQueued(const Edge* edge) {
    const EdgeRecord* record = edgeRecordOf(edge);
    return record != nullptr && record->flag;
}

bool QuadricEvaluator::invalidateEdge(Edge* edge) {
    bool was = false;
    for (const Element::AttributeRecordNode* node = edge->getAttributeRecords(); node != nullptr;
         node = node->next) {
        const TessellationElementAttribute* owner = node->value->getAttribute();
        if (owner == nullptr || !owner->isKindOf(TypeCode::TessellationEdgeQuadricAttribute))
            continue;
        auto* record = static_cast<EdgeRecord*>(node->value);
        was = was || record->flag;
        record->flag = false;
        record->cost = -1;
        record->slots.clear();
    }
    return was;
}

namespace {

// What one thread reuses from one evaluation to the next.
struct EdgeEvaluationScratch {
    EdgeNeighbourhood around;
    WedgeIndex wedgeIndex;
    Quadric q;
    std::vector<EdgeSample> candidates;
};

EdgeEvaluationScratch& edgeEvaluationScratch() {
    thread_local EdgeEvaluationScratch scratch;
    return scratch;
}

// The minimiser (t = -1) when q has one, then the edge points t = 0, 0.5
// and 1, with their quadric errors: the first `count` of the pool, whose
// storage is reused.
void neighbourhoodCandidates(const QuadricEvaluator& evaluator, const SeamTracks& uvChannels,
                             const EdgeNeighbourhood& around, const Quadric& q,
                             const std::vector<WedgeSlot>& slots, std::vector<EdgeSample>& pool,
                             std::size_t& count) {
    if (pool.size() < 4)
        pool.resize(4);
    count = 0;
    EdgeSample& minimiser = pool[0];
    double minimum = -1;
    bool solved = false;
    if (q.A.rows() > 3 && q.A.bottomRightCorner(q.A.rows() - 3, q.A.cols() - 3).isZero(0)) {
        // Without normals the wedges carry no attribute terms: only the
        // position is solved for.
        const Quadric position(q.A.topLeftCorner(3, 3), q.b.head(3), q.c);
        Quadric::Vector x;
        if (position.findOptimum(x, &minimum)) {
            minimiser.vector.setZero(q.A.rows());
            minimiser.vector.head(3) = x;
            solved = true;
        }
    } else {
        solved = q.findOptimum(minimiser.vector, &minimum);
    }
    if (solved) {
        minimiser.t = -1;
        minimiser.error = minimum;
        const Geom::Point3 p(minimiser.vector(0), minimiser.vector(1), minimiser.vector(2));
        placeNeighbourhoodUVs(around, uvChannels, slots, p, minimiser.channels);
        count = 1;
    }
    const std::size_t firstPoint = count;
    sampleNeighbourhood(around, uvChannels, slots, evaluator.normalWeight, &pool[firstPoint]);
    count += 3;
    for (std::size_t k = firstPoint; k < count; ++k)
        pool[k].error = q.evaluate(pool[k].vector);
}

} // namespace

std::vector<EdgeSample> QuadricEvaluator::collapseCandidates(Tessellation&, const SeamTracks& uvChannels,
                                                             Edge* edge, const Quadric& q,
                                                             const std::vector<WedgeSlot>& slots) const {
    EdgeNeighbourhood around;
    around.gather(edge, uvChannels);
    std::vector<EdgeSample> pool;
    std::size_t count = 0;
    neighbourhoodCandidates(*this, uvChannels, around, q, slots, pool, count);
    pool.resize(count);
    return pool;
}

bool QuadricEvaluator::evaluateEdge(Tessellation& tessellation, const SeamTracks& uvChannels, Edge* edge,
                                    double* cost, Quadric::Vector* vector, std::vector<WedgeSlot>* wedges,
                                    WedgeUVs* uvs, double maxError2) {
    EdgeRecord* record = edgeRecordOf(edge);
    if (record == nullptr)
        return false;
    if (!record->flag) {
        EdgeEvaluationScratch& scratch = edgeEvaluationScratch();
        Quadric& q = scratch.q;
        std::vector<WedgeSlot> slots;
        double qWeight = 0;
        gatherEdgeWedges(q, tessellation, uvChannels, edge, slots, &qWeight);
        if (!q.isValid()) {
            if (cost != nullptr)
                *cost = blockedCost;
            return false;
        }
        EdgeNeighbourhood& around = scratch.around;
        around.gather(edge, uvChannels);
        std::size_t count = 0;
        neighbourhoodCandidates(*this, uvChannels, around, q, slots, scratch.candidates, count);
        scratch.wedgeIndex.assign(slots);
        const double areaFactor = getAreaFactor(&tessellation);
        double best = 2e12;
        EdgeSample* chosen = nullptr;
        for (std::size_t k = 0; k < count; ++k) {
            EdgeSample& candidate = scratch.candidates[k];
            // A bound of 0 is zero tolerance; only a negative bound is none.
            if (maxError2 >= 0) {
                if (qWeight < 1e-11)
                    Core::printDebug("qWeight = %g, should not happen\n", qWeight);
                if (candidate.error / qWeight > maxError2 || std::isnan(candidate.error / qWeight))
                    continue;
            }
            if (chosen != nullptr && candidate.error > best)
                continue;
            candidate.error *= neighbourhoodPenalty(*this, around, uvChannels, candidate.vector, slots,
                                                    scratch.wedgeIndex, candidate.channels, areaFactor);
            if (chosen == nullptr || candidate.error < best) {
                chosen = &candidate;
                best = candidate.error;
            }
        }
        if (chosen == nullptr) {
            if (cost != nullptr)
                *cost = blockedCost;
            return false;
        }
        double chosenCost = chosen->error;
        if (leavesTwoEdgeVertex(edge))
            chosenCost += topologyPenalty;
        record->slots = std::move(slots);
        // Copied: the candidates keep their storage for the next edge.
        record->values = chosen->channels;
        record->target = chosen->vector;
        record->cost = chosenCost;
        record->flag = true;
    }
    if (cost != nullptr)
        *cost = record->cost;
    if (vector != nullptr)
        *vector = record->target;
    if (wedges != nullptr)
        *wedges = record->slots;
    if (uvs != nullptr)
        *uvs = record->values;
    return record->flag;
}

Geom::Point2 QuadricEvaluator::placeCandidateUV(const SeamTrack& channel, Edge* edge,
                                                const Geom::Point3& position, std::int32_t idA,
                                                std::int32_t idB, const Geom::Point2& uvA,
                                                const Geom::Point2& uvB) const {
    Vertex* a = edge->getFirstVertex();
    Vertex* b = edge->getSecondVertex();
    Polygon* nearest = nullptr;
    double best = 1e12;
    auto consider = [&](Polygon* polygon) {
        if (!polygon->isTriangle())
            return;
        Geom::Point3 closest;
        Geom::closestPointOnTriangle(closest, position, polygon->getVertex(0)->position,
                                     polygon->getVertex(1)->position, polygon->getVertex(2)->position);
        const double d = (closest - position).squaredLength();
        if (d < best) {
            best = d;
            nearest = polygon;
        }
    };
    for (Polygon* polygon : a->getPolygons())
        if (getWedgeId(polygon, a) == idA)
            consider(polygon);
    for (Polygon* polygon : b->getPolygons())
        if (getWedgeId(polygon, b) == idB && !polygonContainsEdge(polygon, edge))
            consider(polygon);
    if (nearest != nullptr) {
        const Geom::Point3& p0 = nearest->getVertex(0)->position;
        const Geom::Point3& p1 = nearest->getVertex(1)->position;
        const Geom::Point3& p2 = nearest->getVertex(2)->position;
        double u = 0, v = 0;
        Geom::Point3 projected;
        try {
            Geom::projectOnTrianglePlane(projected, position, p0, p1, p2, &u, &v);
        } catch (const Geom::ExceptionGeom&) {
            Geom::closestPointOnTriangle(projected, position, p0, p1, p2, &u, &v);
        }
        const UVCoords c0 = channel.attribute->getValueOrZero(nearest, nearest->getVertex(0));
        const UVCoords c1 = channel.attribute->getValueOrZero(nearest, nearest->getVertex(1));
        const UVCoords c2 = channel.attribute->getValueOrZero(nearest, nearest->getVertex(2));
        const double w0 = 1 - u - v;
        return {w0 * c0.u + u * c1.u + v * c2.u, w0 * c0.v + u * c1.v + v * c2.v};
    }
    if (idB == -1)
        return uvA;
    if (idA == -1)
        return uvB;
    Geom::Point3 onLine;
    double s = 0;
    Geom::projectOnLine(onLine, position, a->position, b->position, &s);
    return {(1 - s) * uvA.x + s * uvB.x, (1 - s) * uvA.y + s * uvB.y};
}

} // namespace Ormel::Polygonal
