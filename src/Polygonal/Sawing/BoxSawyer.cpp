#include "Polygonal/Sawing/BoxSawyer.h"

#include "Core/Exception.h"
#include "Geom/Distances.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Ormel::Polygonal {

namespace {

struct BoxSawEdgeOrder {
    bool operator()(const Edge* a, const Edge* b) const { return a->getId() < b->getId(); }
};
using BoxSawEdgePoints = std::map<Edge*, std::vector<double>, BoxSawEdgeOrder>;

// Where a point of a polygon or an edge lands: on a vertex, on an edge at a
// parameter (from the edge's first vertex), or nowhere (an interior point).
struct BoxSawSnap {
    Vertex* vertex = nullptr;
    Edge* edge = nullptr;
    double t = 0;
};

BoxSawSnap boxSawSnapPolygonPoint(Polygon* polygon, const Geom::Point3& p, double tolerance) {
    for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
        if (polygon->getVertex(i)->position.distance(p) <= tolerance)
            return {polygon->getVertex(i), nullptr, 0};
    for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
        Edge* edge = polygon->getEdge(i);
        const Geom::Point3 a = edge->getFirstVertex()->position;
        const Geom::Point3 b = edge->getSecondVertex()->position;
        if (Geom::distanceToSegment(p, a, b) > tolerance)
            continue;
        const double squared = (b - a).squaredLength();
        const double t = squared > 0 ? std::clamp((p - a).dot(b - a) / squared, 0.0, 1.0) : 0.0;
        return {nullptr, edge, t};
    }
    return {};
}

Vertex* boxSawSnapEdgePoint(Edge* edge, double t, double tolerance) {
    const Geom::Point3 p = edge->getPoint(t, false);
    if (p.distance(edge->getFirstVertex()->position) <= tolerance)
        return edge->getFirstVertex();
    if (p.distance(edge->getSecondVertex()->position) <= tolerance)
        return edge->getSecondVertex();
    return nullptr;
}

// Sorted parameters of one edge without those whose points lie within the
// tolerance of the last one kept.
std::vector<double> boxSawDistinctParameters(const Edge* edge, std::vector<double> params, double tolerance) {
    std::stable_sort(params.begin(), params.end());
    std::vector<double> kept;
    for (double t : params)
        if (kept.empty() || edge->getPoint(t, false).distance(edge->getPoint(kept.back(), false)) >= tolerance)
            kept.push_back(t);
    return kept;
}

double boxSawLargestMagnitude(const Geom::AABB& box) {
    double largest = 0;
    if (!box.isValid())
        return largest;
    for (const Geom::Point3& corner : {box.low, box.high})
        largest = std::max({largest, std::abs(corner.x), std::abs(corner.y), std::abs(corner.z)});
    return largest;
}

class BoxCut {
public:
    BoxCut(Tessellation& mesh, const Geom::AABB& box, const Geom::Matrix4& toBox) : mesh_(mesh), box_(box), toBox_(toBox) {
        // The fixed tolerances hold for coordinates of magnitude 1; far from
        // the origin they would fall below one ulp.
        // Positions are made in the mesh's coordinates and tested in the
        // box's, so both magnitudes count.
        const Geom::AABB own = mesh.computeAABB();
        const double scale =
            std::max({1.0, boxSawLargestMagnitude(box), boxSawLargestMagnitude(own), boxSawLargestMagnitude(own.transformed(toBox))});
        snap_ = 2e-12 * scale;
        nearSplit_ = 1e-11 * scale;
        nearCrossing_ = 2e-12 * scale;
        insideTolerance_ = 1e-12 * scale;
    }

    void run() {
        pierceByBoxEdges();
        insertInteriorPoints();
        splitAtEdgePoints();
        splitAcrossFaces();
        markInside();
    }

private:
    struct Pending {
        Polygon* polygon;
        std::vector<Geom::Point2> points;
    };

    // A coordinate within the snapping tolerance of a face of the box is
    // put on it: positions made far from the origin land a few ulps off
    // the face they were cut on, and must not cross it again.
    Geom::Point3 inBoxFrame(const Vertex* v) const {
        Geom::Point3 p = toBox_.transformPoint(v->position);
        for (int axis = 0; axis < 3; ++axis)
            for (double face : {box_.low[axis], box_.high[axis]})
                if (std::abs(p[axis] - face) <= snap_)
                    p[axis] = face;
        return p;
    }
    bool inBox(const Geom::Point3& p) const {
        return box_.isValid() && p.x >= box_.low.x - insideTolerance_ && p.x <= box_.high.x + insideTolerance_ &&
               p.y >= box_.low.y - insideTolerance_ && p.y <= box_.high.y + insideTolerance_ &&
               p.z >= box_.low.z - insideTolerance_ && p.z <= box_.high.z + insideTolerance_;
    }
    // A vertex is marked, an edge point recorded; false for an interior point.
    bool settle(const BoxSawSnap& snap) {
        if (snap.vertex != nullptr) {
            Sawyer::mark(snap.vertex);
            return true;
        }
        if (snap.edge != nullptr) {
            edgePoints_[snap.edge].push_back(snap.t);
            return true;
        }
        return false;
    }

    void pierceByBoxEdges() {
        for (Polygon* polygon : mesh_.getPolygonVector()) {
            std::vector<Geom::Point2> params;
            bool found = false;
            if (polygon->isQuadrangle())
                found = box_.quadCrossings(inBoxFrame(polygon->getVertex(0)), inBoxFrame(polygon->getVertex(1)),
                                           inBoxFrame(polygon->getVertex(2)), inBoxFrame(polygon->getVertex(3)), &params);
            else if (polygon->isTriangle())
                found = box_.intersectTriangle(inBoxFrame(polygon->getVertex(0)), inBoxFrame(polygon->getVertex(1)),
                                               inBoxFrame(polygon->getVertex(2)), &params);
            else
                throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
            if (!found || params.empty())
                continue;
            Pending pending{polygon, {}};
            for (const Geom::Point2& uv : params)
                if (!settle(boxSawSnapPolygonPoint(polygon, polygon->pointAt(uv.x, uv.y), snap_)))
                    pending.points.push_back(uv);
            if (!pending.points.empty())
                pending_.push_back(pending);
        }
    }

    void insertInteriorPoints() {
        for (const Pending& entry : pending_) {
            std::vector<Geom::Point3> positions;
            for (const Geom::Point2& uv : entry.points)
                positions.push_back(entry.polygon->pointAt(uv.x, uv.y));
            if (positions.size() == 1) {
                Vertex* inserted = Tessellation::createVertex(&mesh_, positions[0]);
                entry.polygon->splitAtVertex(inserted, nullptr, true);
                Sawyer::mark(inserted);
                continue;
            }
            std::vector<Polygon*> candidates{entry.polygon};
            for (const Geom::Point3& position : positions) {
                if (candidates.empty())
                    break;
                std::size_t chosen = 0;
                if (candidates.size() > 1) {
                    double best = 1e12;
                    bool any = false;
                    for (std::size_t c = 0; c < candidates.size(); ++c) {
                        const double distance = candidates[c]->distanceTo(position);
                        if (distance < best) {
                            best = distance;
                            chosen = c;
                            any = true;
                        }
                    }
                    if (!any)
                        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
                }
                Polygon* candidate = candidates[chosen];
                candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(chosen));
                if (settle(boxSawSnapPolygonPoint(candidate, position, snap_)))
                    continue;
                Vertex* inserted = Tessellation::createVertex(&mesh_, position);
                std::vector<Polygon*> created;
                candidate->splitAtVertex(inserted, &created, true);
                Sawyer::mark(inserted);
                candidates.insert(candidates.end(), created.begin(), created.end());
            }
        }
    }

    void splitAtEdgePoints() {
        for (const auto& [edge, params] : edgePoints_) {
            Edge* current = edge;
            Vertex* end = edge->getSecondVertex();
            double previous = 0;
            bool reversed = false;
            for (double t : boxSawDistinctParameters(edge, params, nearSplit_)) {
                if (current == nullptr || t <= previous || t >= 1)
                    continue;
                const double s = (t - previous) / (1 - previous);
                Vertex* inserted = current->split(reversed ? 1 - s : s, nullptr, false);
                Sawyer::mark(inserted);
                current = inserted->getEdgeTo(end);
                reversed = current != nullptr && current->getSecondVertex() == inserted;
                previous = t;
            }
        }
    }

    void splitAcrossFaces() {
        std::deque<Edge*> work;
        std::unordered_map<const Edge*, std::size_t> lineage;
        for (Edge* edge : mesh_.getEdges({})) {
            lineage[edge] = work.size();
            work.push_back(edge);
        }
        std::vector<int> splits(work.size(), 0);
        std::unordered_set<const Edge*> retired;
        while (!work.empty()) {
            Edge* edge = work.front();
            work.pop_front();
            if (retired.count(edge) != 0)
                continue;
            std::vector<double> params;
            if (!box_.collectSegmentCrossings(inBoxFrame(edge->getFirstVertex()), inBoxFrame(edge->getSecondVertex()),
                                              &params) ||
                params.empty())
                continue;
            std::stable_sort(params.begin(), params.end());
            std::vector<double> kept;
            for (double t : params) {
                if (t < 1e-12) {
                    Sawyer::mark(edge->getFirstVertex());
                } else if (t > 0.999999999999) {
                    Sawyer::mark(edge->getSecondVertex());
                } else if (Vertex* landed = boxSawSnapEdgePoint(edge, t, snap_)) {
                    Sawyer::mark(landed);
                } else {
                    kept.push_back(t);
                }
            }
            kept = boxSawDistinctParameters(edge, kept, nearCrossing_);
            if (kept.empty())
                continue;
            const std::size_t origin = lineage.count(edge) != 0 ? lineage.at(edge) : 0;
            if (splits[origin] >= BoxSawyer::maxSplitsPerEdge)
                continue;
            ++splits[origin];
            retired.insert(edge);
            Vertex* inserted = edge->split(kept[0], nullptr, false);
            Sawyer::mark(inserted);
            for (Element* element : inserted->getIncidentElementVector()) {
                auto* next = static_cast<Edge*>(element);
                retired.erase(next);
                lineage[next] = origin;
                work.push_back(next);
            }
        }
    }

    void markInside() {
        for (Polygon* polygon = mesh_.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
            bool inside = true;
            for (std::int32_t i = 0; i < polygon->edgeCount() && inside; ++i) {
                Vertex* vertex = polygon->getVertex(i);
                inside = Sawyer::isMarked(vertex) || inBox(inBoxFrame(vertex));
            }
            if (inside)
                Sawyer::mark(polygon);
        }
        for (FreeEdge* edge = mesh_.getFreeEdges().first(); edge != nullptr; edge = edge->getNext()) {
            bool inside = true;
            for (Vertex* vertex : {edge->getFirstVertex(), edge->getSecondVertex()})
                if (!Sawyer::isMarked(vertex)) {
                    inside = inBox(inBoxFrame(vertex));
                    break;
                }
            if (inside)
                Sawyer::mark(edge);
        }
    }

    Tessellation& mesh_;
    Geom::AABB box_;
    Geom::Matrix4 toBox_;
    double snap_ = 2e-12;
    double nearSplit_ = 1e-11;
    double nearCrossing_ = 2e-12;
    double insideTolerance_ = 1e-12;
    std::vector<Pending> pending_;
    BoxSawEdgePoints edgePoints_;
};

} // namespace

std::int32_t BoxSawyer::classify(Mesh& mesh, const Geom::Matrix4& transform) {
    Geom::Matrix4 frame;
    const Geom::AABB box = getBox(frame);
    const Geom::AABB meshBox = mesh.getAABB().transformed(frame.inverse() * transform);
    if (box.contains(meshBox))
        return MeshInside;
    return box.intersects(meshBox) ? MeshCrossing : MeshOutside;
}

void BoxSawyer::cut() {
    Geom::Matrix4 frame;
    const Geom::AABB box = getBox(frame);
    BoxCut(*mesh_, box, frame.inverse() * transform_).run();
}

} // namespace Ormel::Polygonal
