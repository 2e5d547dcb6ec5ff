// What the quadric error does not see: topology, fan size, distance to the
// edge, seams that would slide, UV fold-overs, flipped or flat triangles,
// and normals or texture coordinates that would drift too far.

#include "Geom/Distances.h"
#include "Geom/PolygonMeasures.h"
#include "Geom/Projections.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/EdgeCollapse/CollapseSupport.h"
#include "Polygonal/EdgeCollapse/EdgeContraction.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"

#include <cmath>
#include <functional>
#include <set>

namespace Ormel::Polygonal {

namespace {

constexpr std::int32_t collapseValenceLimit = 32;

// The nearest new triangle found for one end vertex.
struct CheckNearest {
    double best = 1e12;
    Polygon* polygon = nullptr;
    Edge* edge = nullptr;
    bool orientation = false;
    std::int32_t wedgeId = -1;
};

bool orientationIn(const Polygon* polygon, const Edge* edge) {
    return polygon->runsFromFirstVertex(polygon->indexOfEdge(edge));
}

bool violatesLinkCondition(Edge* edge, Vertex* o, Vertex* t) {
    for (const Core::LinkedList<Element*>* node = o->getIncidentElements(); node != nullptr;
         node = node->next) {
        auto* f = static_cast<Edge*>(node->value);
        if (f == edge)
            continue;
        Vertex* w = f->getOtherVertex(o);
        Edge* g = w != nullptr ? w->getEdgeTo(t) : nullptr;
        if (g != nullptr && f->getPolygonSharedWith(g) == nullptr)
            return true;
    }
    return false;
}

Geom::Point3 attributeNormal(NormalAttribute* normals, const Polygon* polygon, const Vertex* vertex) {
    return normals->getValue(polygon, vertex).toPoint3();
}

} // namespace

bool EdgeContraction::isCollapseValid(Edge* edge, NormalAttribute* normals, const SeamTracks& uvChannels,
                                      const Quadric::Vector& optimum, const std::vector<WedgeSlot>& wedges,
                                      const WedgeUVs& newUVs, double maxError2) {
    Vertex* kept = edge->getFirstVertex();
    Vertex* removed = edge->getSecondVertex();
    if (protectTopology) {
        if (kept->isNonManifold() || removed->isNonManifold())
            return false;
        if (kept->isBoundary() && removed->isBoundary() && !edge->isBoundary())
            return false;
        if (violatesLinkCondition(edge, kept, removed) || violatesLinkCondition(edge, removed, kept))
            return false;
    }
    if (kept->incidentElementCount() + removed->incidentElementCount() > collapseValenceLimit)
        return false;
    const Geom::Point3 p(optimum(0), optimum(1), optimum(2));
    // A bound of 0 is zero tolerance; only a negative bound is none.
    if (maxError2 >= 0) {
        Geom::Point3 onEdge;
        Geom::projectOnSegment(onEdge, p, kept->position, removed->position);
        if ((onEdge - p).squaredLength() > maxError2)
            return false;
    }
    const std::map<std::int32_t, std::int32_t> wedgeMap = collapseWedgeMap(wedges);
    // The new texture coordinate of a wedge; false for a wedge outside the
    // collapse or a channel without a value for it.
    auto newUV = [&](std::size_t channel, std::int32_t wedgeId, Geom::Point2& out) {
        const auto found = wedgeMap.find(wedgeId);
        if (found == wedgeMap.end() || channel >= newUVs.size() ||
            static_cast<std::size_t>(found->second) >= newUVs[channel].size())
            return false;
        out = newUVs[channel][static_cast<std::size_t>(found->second)];
        return true;
    };

    if (UVSeamMaxDeviation > 0) {
        for (std::size_t c = 0; c < uvChannels.size(); ++c) {
            const SeamTrack& channel = uvChannels[c];
            const bool seamEdge = channel.attribute->isSeam(edge);
            bool straight = true;
            for (Vertex* s : {kept, removed}) {
                if (!isSeamCornerVertex(channel, s) && !(isSeamVertex(channel, s) && !seamEdge))
                    continue;
                straight = false;
                std::set<std::int32_t> met;
                for (Polygon* polygon : s->getPolygons()) {
                    const std::int32_t w = getWedgeId(polygon, s);
                    Geom::Point2 moved;
                    if (!met.insert(w).second || !newUV(c, w, moved))
                        continue;
                    if ((cornerUV(channel, polygon, s) - moved).length() > 1e-4)
                        return false;
                }
            }
            if (!straight || !seamEdge)
                continue;
            Edge* c0 = continuingSeamEdge(channel, edge, false);
            Edge* c1 = continuingSeamEdge(channel, edge, true);
            if (c0 == nullptr || c1 == nullptr)
                return false;
            for (Polygon* polygon : polygonsAround(edge)) {
                Geom::Point2 a0, a1, u;
                if (!seamFarUV(channel, c1, removed, getWedgeId(polygon, removed), a1) ||
                    !seamFarUV(channel, c0, kept, getWedgeId(polygon, kept), a0))
                    return false;
                if (newUV(c, getWedgeId(polygon, kept), u) &&
                    distanceToUVSegment(u, a0, a1) > UVSeamMaxDeviation)
                    return false;
            }
        }
    }

    std::vector<std::function<bool(Edge*, Polygon*, std::int32_t, Vertex*)>> checks;
    if (forbidUVFoldovers)
        for (std::size_t c = 0; c < uvChannels.size(); ++c)
            checks.emplace_back([&, c](Edge* e, Polygon* q, std::int32_t w, Vertex* s) {
                Geom::Point2 moved;
                if (!newUV(c, w, moved))
                    return true;
                const bool o = orientationIn(q, e);
                const Geom::Point2 a =
                    cornerUV(uvChannels[c], q, o ? e->getFirstVertex() : e->getSecondVertex());
                const Geom::Point2 b =
                    cornerUV(uvChannels[c], q, o ? e->getSecondVertex() : e->getFirstVertex());
                const Geom::Point2 old = cornerUV(uvChannels[c], q, s);
                return Geom::isCounterClockwise2D(a - moved, b - moved) ==
                       Geom::isCounterClockwise2D(a - old, b - old);
            });
    if (protectTopology) {
        checks.emplace_back([&](Edge* e, Polygon* q, std::int32_t, Vertex*) {
            const bool o = orientationIn(q, e);
            Vertex* f = o ? e->getFirstVertex() : e->getSecondVertex();
            Vertex* s = e->getOtherVertex(f);
            Geom::Point3 n;
            Geom::triangleNormal(n, p, f->position, s->position);
            return n.dot(q->getVertexNormal(f, true, 0.7, false)) >= 0 &&
                   n.dot(q->getVertexNormal(s, true, 0.7, false)) >= 0;
        });
        checks.emplace_back([&](Edge* e, Polygon*, std::int32_t, Vertex*) {
            const Geom::Point3 u = e->getFirstVertex()->position - p;
            const Geom::Point3 v = e->getSecondVertex()->position - p;
            if (u.squaredLength() < 1e-12 || v.squaredLength() < 1e-12)
                return false;
            return 1 - std::fabs(u.dot(v)) / (u.length() * v.length()) >= 1e-12;
        });
    }
    CheckNearest nearest[2];
    if (UVMaxDeviation >= 0 || normalMaxDeviation >= 0)
        checks.emplace_back([&](Edge* e, Polygon* q, std::int32_t w, Vertex* s) {
            const bool o = orientationIn(q, e);
            Vertex* a = o ? e->getFirstVertex() : e->getSecondVertex();
            Geom::Point3 c;
            Geom::closestPointOnTriangle(c, s->position, p, a->position, e->getOtherVertex(a)->position);
            const double d = (c - p).squaredLength();
            CheckNearest& slot = nearest[s == kept ? 0 : 1];
            if (d < slot.best)
                slot = {d, q, e, o, w};
            return true;
        });
    if (!checks.empty() &&
        !checkFarEdgesAroundEdge(edge, [&](Edge* e, Polygon* q, std::int32_t w, Vertex* s) {
            if (!q->isTriangle())
                return true;
            for (const auto& check : checks)
                if (!check(e, q, w, s))
                    return false;
            return true;
        }))
        return false;

    for (int end = 0; end < 2; ++end) {
        const CheckNearest& found = nearest[end];
        if (found.polygon == nullptr)
            continue;
        Vertex* s = end == 0 ? kept : removed;
        const auto record = wedgeMap.find(found.wedgeId);
        // A corner outside the collapse's wedges has no new values to test.
        if (record == wedgeMap.end())
            continue;
        const auto r = static_cast<std::size_t>(record->second);
        Vertex* a = found.orientation ? found.edge->getFirstVertex() : found.edge->getSecondVertex();
        Vertex* b = found.edge->getOtherVertex(a);
        double wa = 0, wb = 0;
        Geom::Point3 closest;
        Geom::closestPointOnTriangle(closest, s->position, p, a->position, b->position, &wa, &wb);
        const double wp = 1 - wa - wb;
        if (UVMaxDeviation >= 0)
            for (std::size_t c = 0; c < uvChannels.size() && c < newUVs.size(); ++c) {
                if (r >= newUVs[c].size())
                    continue;
                const Geom::Point2 interpolated = newUVs[c][r] * wp +
                                                  cornerUV(uvChannels[c], found.polygon, a) * wa +
                                                  cornerUV(uvChannels[c], found.polygon, b) * wb;
                if ((interpolated - cornerUV(uvChannels[c], found.polygon, s)).length() > UVMaxDeviation)
                    return false;
            }
        const auto offset = static_cast<Eigen::Index>(3 + 3 * r);
        if (normalMaxDeviation >= 0 && normals != nullptr && offset + 2 < optimum.size()) {
            const Geom::Point3 n(optimum(offset), optimum(offset + 1), optimum(offset + 2));
            const Geom::Point3 m = (n * wp + attributeNormal(normals, found.polygon, a) * wa +
                                    attributeNormal(normals, found.polygon, b) * wb)
                                       .normalized();
            if (attributeNormal(normals, found.polygon, s).dot(m) < std::cos(normalMaxDeviation))
                return false;
        }
    }
    return true;
}

} // namespace Ormel::Polygonal
