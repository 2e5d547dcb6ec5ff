// The wedge side of an edge collapse: the edges a collapse moves, samples
// and the joint quadric of an edge's wedges, merging the wedges of the two
// ends and writing the result back.

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Wedges/WedgeOperations.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <Eigen/Core>

#include <set>
#include <utility>

namespace Ormel::Polygonal {

namespace {

std::vector<Polygon*> polygonsOnEdge(const Edge* edge) {
    std::vector<Polygon*> polygons;
    for (const Core::LinkedList<Element*>* node = edge->getIncidentElements(); node != nullptr;
         node = node->next)
        polygons.push_back(static_cast<Polygon*>(node->value));
    return polygons;
}

// The edge of the polygon that touches neither vertex (none when every edge
// does).
Edge* edgeAwayFrom(const Polygon* polygon, const Vertex* a, const Vertex* b) {
    for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
        Edge* edge = polygon->getEdge(i);
        const Vertex* first = edge->getFirstVertex();
        const Vertex* second = edge->getSecondVertex();
        if (first != a && second != a && first != b && second != b)
            return edge;
    }
    return nullptr;
}

bool polygonHasEdge(const Polygon* polygon, const Edge* edge) {
    for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
        if (polygon->getEdge(i) == edge)
            return true;
    return false;
}

std::vector<Geom::Point2> textureValuesAt(const SeamTracks& tracks, const Polygon* polygon,
                                          const Vertex* vertex) {
    std::vector<Geom::Point2> values;
    for (const SeamTrack& track : tracks) {
        const UVCoords uv = track.attribute->getValueOrZero(polygon, vertex);
        values.emplace_back(uv.u, uv.v);
    }
    return values;
}

// The distinct wedge values of the vertex (one per group of its record).
std::vector<WedgeQuadric> wedgeValuesAt(const Vertex* vertex) {
    auto* record = static_cast<PolyVertexFieldAttributeTemplate<WedgeQuadric>*>(
        vertex->findAttributeRecord(TypeCode::WedgeQuadricAttribute, nullptr));
    if (record == nullptr)
        return {};
    return record->getValues();
}

} // namespace

// Around each end V (first, then second): a triangle off the edge gives its
// edge opposite V; a quadrangle off the edge the two edges at the corner
// opposite V; a quadrangle on the edge, from the first end only, its edge
// opposite the collapsing one. Triangles on the edge vanish in the collapse.
bool checkFarEdgesAroundEdge(Edge* edge, const FarEdgeCheck& check) {
    for (Vertex* end : {edge->getFirstVertex(), edge->getSecondVertex()}) {
        const bool firstEnd = end == edge->getFirstVertex();
        for (Polygon* polygon : end->getPolygons()) {
            const std::int32_t id = getWedgeId(polygon, end);
            const bool containsEdge = polygonHasEdge(polygon, edge);
            if (polygon->isTriangle()) {
                if (containsEdge)
                    continue;
                if (Edge* far = edgeAwayFrom(polygon, end, end);
                    far != nullptr && !check(far, polygon, id, end))
                    return false;
            } else if (polygon->isQuadrangle()) {
                if (!containsEdge) {
                    const std::int32_t at = polygon->indexOfVertex(end);
                    const Vertex* opposite = polygon->getVertex((at + 2) % 4);
                    for (Edge* far : {polygon->getOutgoingEdge(opposite), polygon->getIncomingEdge(opposite)})
                        if (far != nullptr && !check(far, polygon, id, end))
                            return false;
                } else if (firstEnd) {
                    Edge* far = edgeAwayFrom(polygon, edge->getFirstVertex(), edge->getSecondVertex());
                    if (far != nullptr && !check(far, polygon, id, end))
                        return false;
                }
            }
        }
    }
    return true;
}

void sampleEdge(Tessellation&, const SeamTracks& tracks, Edge* edge, const std::vector<WedgeSlot>& slots,
                const std::vector<double>& parameters, double weight, std::vector<EdgeSample>& samples) {
    Vertex* a = edge->getFirstVertex();
    Vertex* b = edge->getSecondVertex();
    std::map<std::int32_t, Polygon*> byWedge;
    for (Polygon* polygon : b->getPolygons())
        byWedge[getWedgeId(polygon, b)] = polygon;
    for (Polygon* polygon : a->getPolygons())
        byWedge[getWedgeId(polygon, a)] = polygon;
    auto find = [&byWedge](std::int32_t id) -> Polygon* {
        const auto found = byWedge.find(id);
        return found != byWedge.end() ? found->second : nullptr;
    };

    const std::size_t first = samples.size();
    const auto size = static_cast<Eigen::Index>(3 * slots.size() + 3);
    for (double t : parameters) {
        EdgeSample sample;
        sample.t = t;
        sample.vector = Quadric::Vector::Zero(size);
        const Geom::Point3 at = a->position * (1 - t) + b->position * t;
        sample.vector(0) = at.x;
        sample.vector(1) = at.y;
        sample.vector(2) = at.z;
        sample.channels.resize(tracks.size());
        samples.push_back(std::move(sample));
    }
    for (const WedgeSlot& slot : slots) {
        Polygon* p1 = find(slot.firstId);
        Polygon* p2 = find(slot.secondId);
        for (std::size_t s = first; s < samples.size(); ++s) {
            EdgeSample& sample = samples[s];
            const double t = sample.t;
            Geom::Point3 normal;
            std::vector<Geom::Point2> coordinates(tracks.size());
            if (p1 != nullptr && p2 != nullptr) {
                const Geom::Point3 n1 = p1->getVertexNormal(a, true, 0.7, false);
                const Geom::Point3 n2 = p2->getVertexNormal(b, true, 0.7, false);
                normal = (n1 * (1 - t) + n2 * t) * weight;
                for (std::size_t k = 0; k < tracks.size(); ++k) {
                    const UVCoords c1 = tracks[k].attribute->getValueOrZero(p1, a);
                    const UVCoords c2 = tracks[k].attribute->getValueOrZero(p2, b);
                    coordinates[k] = Geom::Point2((1 - t) * c1.u + t * c2.u, (1 - t) * c1.v + t * c2.v);
                }
            } else if (p1 != nullptr || p2 != nullptr) {
                Polygon* one = p1 != nullptr ? p1 : p2;
                Vertex* end = p1 != nullptr ? a : b;
                normal = one->getVertexNormal(end, true, 0.7, false) * weight;
                for (std::size_t k = 0; k < tracks.size(); ++k) {
                    const UVCoords c = tracks[k].attribute->getValueOrZero(one, end);
                    coordinates[k] = Geom::Point2(c.u, c.v);
                }
            }
            if (p1 != nullptr || p2 != nullptr) {
                const auto offset = static_cast<Eigen::Index>(slot.offset);
                if (offset >= 3 && offset + 2 < sample.vector.size()) {
                    sample.vector(offset) = normal.x;
                    sample.vector(offset + 1) = normal.y;
                    sample.vector(offset + 2) = normal.z;
                }
            }
            for (std::size_t k = 0; k < tracks.size(); ++k)
                sample.channels[k].push_back(coordinates[k]);
        }
    }
}

void gatherEdgeWedges(Quadric& result, Tessellation&, const SeamTracks& tracks, Edge* edge,
                      std::vector<WedgeSlot>& slots, double* errorOut) {
    if (errorOut != nullptr)
        *errorOut = 0;
    Vertex* a = edge->getFirstVertex();
    Vertex* b = edge->getSecondVertex();
    std::set<std::int32_t> seen;
    std::vector<WedgeGroup> groups;
    groups.reserve(4);
    std::int64_t dimension = -1;
    for (Polygon* polygon : polygonsOnEdge(edge)) {
        const WedgeQuadric& g = getWedgeQuadric(polygon, a);
        const WedgeQuadric& h = getWedgeQuadric(polygon, b);
        if (!g.quadric.hasVector() || !h.quadric.hasVector())
            continue;
        dimension = 3 + static_cast<std::int64_t>(g.quadric.gradientCount());
        if (!seen.insert(g.wedgeId).second)
            continue;
        seen.insert(h.wedgeId);
        groups.push_back({g.quadric + h.quadric, g.wedgeId, h.wedgeId, textureValuesAt(tracks, polygon, a),
                          textureValuesAt(tracks, polygon, b)});
    }
    for (const WedgeQuadric& value : wedgeValuesAt(a))
        if (value.quadric.hasVector() && seen.count(value.wedgeId) == 0)
            groups.push_back({value.quadric, value.wedgeId, -1, value.values, {}});
    for (const WedgeQuadric& value : wedgeValuesAt(b))
        if (value.quadric.hasVector() && seen.count(value.wedgeId) == 0)
            groups.push_back({value.quadric, -1, value.wedgeId, {}, value.values});
    if (dimension < 0) {
        result = Quadric();
        return;
    }

    const auto size = static_cast<Eigen::Index>(3 * groups.size() + 3);
    Quadric::Matrix m = Quadric::Matrix::Zero(size, size);
    Quadric::Vector v = Quadric::Vector::Zero(size);
    double constant = 0;
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const WedgeGroup& group = groups[k];
        const auto offset = static_cast<Eigen::Index>(3 + 3 * k);
        const Quadric dense = group.quadric.toQuadric();
        m.topLeftCorner(3, 3) += dense.A.topLeftCorner(3, 3);
        v.head(3) += dense.b.head(3);
        if (dense.b.size() > 5) {
            m.block(0, offset, 3, 3) += dense.A.block(0, 3, 3, 3);
            m.block(offset, 0, 3, 3) += dense.A.block(0, 3, 3, 3).transpose();
            m.block(offset, offset, 3, 3) += dense.A.block(3, 3, 3, 3);
            v.segment(offset, 3) += dense.b.segment(3, 3);
        }
        if (errorOut != nullptr)
            *errorOut += group.quadric.weight;
        constant += group.quadric.c;
        slots.push_back({group.firstId, group.secondId, static_cast<std::int32_t>(offset), group.firstValues,
                         group.secondValues});
    }
    result = Quadric(std::move(m), std::move(v), constant);
}

void mergeWedgeQuadrics(Tessellation&, WedgeQuadricAttribute* attribute, Vertex* removed, Vertex* kept,
                        std::map<std::int32_t, std::int32_t>& idToIndex,
                        const std::vector<std::vector<Geom::Point2>>& newValues) {
    Edge* edge = removed->getEdgeTo(kept);
    if (edge == nullptr || attribute == nullptr)
        return;
    std::vector<std::pair<Polygon*, std::int32_t>> aroundKept;
    for (Polygon* polygon : kept->getPolygons())
        aroundKept.emplace_back(polygon, getWedgeId(polygon, kept));
    // Every pair is read before anything is stored: a store changes the
    // values the later polygons of the edge would read.
    struct Pair {
        Polygon* polygon;
        WedgeQuadric removedValue;
        WedgeQuadric keptValue;
    };
    std::vector<Pair> pairs;
    for (Polygon* polygon : polygonsOnEdge(edge))
        pairs.push_back({polygon, getWedgeQuadric(polygon, removed), getWedgeQuadric(polygon, kept)});
    // Two polygons that share both wedges merge them once.
    std::set<std::pair<std::int32_t, std::int32_t>> merged;
    for (Pair& pair : pairs) {
        WedgeQuadric& c = pair.removedValue;
        const WedgeQuadric& d = pair.keptValue;
        if (!merged.insert({c.wedgeId, d.wedgeId}).second)
            continue;
        if (!newValues.empty()) {
            const std::int32_t index = idToIndex.emplace(d.wedgeId, 0).first->second;
            c.values.clear();
            for (const std::vector<Geom::Point2>& channel : newValues)
                c.values.push_back(index >= 0 && static_cast<std::size_t>(index) < channel.size()
                                       ? channel[static_cast<std::size_t>(index)]
                                       : Geom::Point2());
        }
        c.quadric += d.quadric;
        attribute->setValue(pair.polygon, removed, c);
        for (const auto& [polygon, id] : aroundKept)
            if (id == d.wedgeId)
                attribute->setValue(polygon, kept, c);
    }
}

void applyCollapseResult(Tessellation&, NormalAttribute* normals, const SeamTracks& tracks, Vertex* vertex,
                         const Quadric::Vector& target, const std::vector<WedgeSlot>& slots,
                         const std::vector<std::vector<Geom::Point2>>& newValues) {
    if (target.size() >= 3)
        vertex->position = Geom::Point3(target(0), target(1), target(2));
    vertex->invalidateConnectivity(true, false);
    for (Polygon* polygon : vertex->getPolygons()) {
        const std::int32_t id = getWedgeId(polygon, vertex);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const WedgeSlot& slot = slots[i];
            if (slot.firstId != id && slot.secondId != id)
                continue;
            const auto offset = static_cast<Eigen::Index>(slot.offset);
            if (normals != nullptr && offset >= 0 && offset + 2 < target.size()) {
                const Geom::Point3 normal(target(offset), target(offset + 1), target(offset + 2));
                normals->setValue(polygon, vertex, NormalizedVector3F(normal.normalized()));
            }
            for (std::size_t k = 0; k < tracks.size() && k < newValues.size(); ++k)
                if (newValues[k].size() > i)
                    tracks[k].attribute->setValue(polygon, vertex,
                                                  UVCoords(newValues[k][i].x, newValues[k][i].y));
        }
    }
}

} // namespace Ormel::Polygonal
