// The wedge side of an edge collapse: the edges a collapse moves, samples
// and the joint quadric of an edge's wedges, merging the wedges of the two
// ends and writing the result back.

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Wedges/WedgeOperations.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <Eigen/Core>

#include <algorithm>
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

// The polygons around the vertex in Vertex::getPolygons order, into a
// reused list.
void collectPolygonsAround(const Vertex* vertex, std::vector<Polygon*>& out) {
    out.clear();
    for (const Core::LinkedList<Element*>* spoke = vertex->getIncidentElements(); spoke != nullptr;
         spoke = spoke->next)
        for (const Core::LinkedList<Element*>* node = spoke->value->getIncidentElements(); node != nullptr;
             node = node->next) {
            auto* polygon = static_cast<Polygon*>(node->value);
            if (std::find(out.begin(), out.end(), polygon) == out.end())
                out.push_back(polygon);
        }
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
    // Wedge identifier -> the last polygon met with it, the second end's
    // polygons first (a small list: an end has a few wedges).
    thread_local std::vector<std::pair<std::int32_t, Polygon*>> byWedge;
    thread_local std::vector<Polygon*> around;
    byWedge.clear();
    for (Vertex* end : {b, a}) {
        collectPolygonsAround(end, around);
        for (Polygon* polygon : around) {
            const std::int32_t id = getWedgeId(polygon, end);
            auto found = std::find_if(byWedge.begin(), byWedge.end(),
                                      [id](const std::pair<std::int32_t, Polygon*>& entry) { return entry.first == id; });
            if (found != byWedge.end())
                found->second = polygon;
            else
                byWedge.emplace_back(id, polygon);
        }
    }
    auto find = [](std::int32_t id) -> Polygon* {
        for (const auto& [wedgeId, polygon] : byWedge)
            if (wedgeId == id)
                return polygon;
        return nullptr;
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
        for (std::vector<Geom::Point2>& channel : sample.channels)
            channel.reserve(slots.size());
        samples.push_back(std::move(sample));
    }
    thread_local std::vector<UVCoords> firstUVs, secondUVs;
    for (const WedgeSlot& slot : slots) {
        Polygon* p1 = find(slot.firstId);
        Polygon* p2 = find(slot.secondId);
        // What the samples blend, read once per slot.
        Polygon* one = p1 != nullptr ? p1 : p2;
        Vertex* oneEnd = p1 != nullptr ? a : b;
        Geom::Point3 n1, n2;
        firstUVs.assign(tracks.size(), UVCoords());
        secondUVs.assign(tracks.size(), UVCoords());
        if (p1 != nullptr && p2 != nullptr) {
            n1 = p1->getVertexNormal(a, true, 0.7, false);
            n2 = p2->getVertexNormal(b, true, 0.7, false);
            for (std::size_t k = 0; k < tracks.size(); ++k) {
                firstUVs[k] = tracks[k].attribute->getValueOrZero(p1, a);
                secondUVs[k] = tracks[k].attribute->getValueOrZero(p2, b);
            }
        } else if (one != nullptr) {
            n1 = one->getVertexNormal(oneEnd, true, 0.7, false) * weight;
            for (std::size_t k = 0; k < tracks.size(); ++k)
                firstUVs[k] = tracks[k].attribute->getValueOrZero(one, oneEnd);
        }
        for (std::size_t s = first; s < samples.size(); ++s) {
            EdgeSample& sample = samples[s];
            const double t = sample.t;
            Geom::Point3 normal;
            if (p1 != nullptr && p2 != nullptr) {
                normal = (n1 * (1 - t) + n2 * t) * weight;
                for (std::size_t k = 0; k < tracks.size(); ++k) {
                    const UVCoords& c1 = firstUVs[k];
                    const UVCoords& c2 = secondUVs[k];
                    sample.channels[k].emplace_back((1 - t) * c1.u + t * c2.u, (1 - t) * c1.v + t * c2.v);
                }
            } else if (one != nullptr) {
                normal = n1;
                for (std::size_t k = 0; k < tracks.size(); ++k)
                    sample.channels[k].emplace_back(firstUVs[k].u, firstUVs[k].v);
            } else {
                for (std::size_t k = 0; k < tracks.size(); ++k)
                    sample.channels[k].emplace_back();
            }
            if (one != nullptr) {
                const auto offset = static_cast<Eigen::Index>(slot.offset);
                if (offset >= 3 && offset + 2 < sample.vector.size()) {
                    sample.vector(offset) = normal.x;
                    sample.vector(offset + 1) = normal.y;
                    sample.vector(offset + 2) = normal.z;
                }
            }
        }
    }
}

namespace {

// One wedge pair across the edge, read in place: its quadric is the sum of
// the two (or the one) stored quadrics.
struct WedgeGroupView {
    const AttributeQuadric* first = nullptr;
    const AttributeQuadric* second = nullptr;
    std::int32_t firstId = -1;
    std::int32_t secondId = -1;
    const Polygon* polygon = nullptr;
    const std::vector<Geom::Point2>* firstValues = nullptr;
    const std::vector<Geom::Point2>* secondValues = nullptr;

    double sum(double AttributeQuadric::*field) const {
        return second != nullptr ? first->*field + second->*field : first->*field;
    }
    double matrix(double QuadricMemOpt::*field) const {
        return second != nullptr ? first->A.*field + second->A.*field : first->A.*field;
    }
    double gradient(std::size_t i, std::size_t k) const {
        return second != nullptr ? first->A.gradients[i][k] + second->A.gradients[i][k]
                                 : first->A.gradients[i][k];
    }
    double vector(std::size_t i) const {
        return second != nullptr ? first->b[i] + second->b[i] : first->b[i];
    }
};

// The wedge values of the vertex's record, in place.
void wedgeValuesInPlace(const Vertex* vertex, std::vector<const WedgeQuadric*>& out) {
    out.clear();
    auto* record = static_cast<PolyVertexFieldAttributeTemplate<WedgeQuadric>*>(
        vertex->findAttributeRecord(TypeCode::WedgeQuadricAttribute, nullptr));
    if (record != nullptr)
        record->forEachValue([&out](WedgeQuadric& value) { out.push_back(&value); });
}

} // namespace

void gatherEdgeWedges(Quadric& result, Tessellation&, const SeamTracks& tracks, Edge* edge,
                      std::vector<WedgeSlot>& slots, double* errorOut) {
    if (errorOut != nullptr)
        *errorOut = 0;
    Vertex* a = edge->getFirstVertex();
    Vertex* b = edge->getSecondVertex();
    thread_local std::vector<std::int32_t> seen;
    thread_local std::vector<WedgeGroupView> groups;
    thread_local std::vector<const WedgeQuadric*> values;
    seen.clear();
    groups.clear();
    auto isSeen = [](std::int32_t id) { return std::find(seen.begin(), seen.end(), id) != seen.end(); };
    std::int64_t dimension = -1;
    for (const Core::LinkedList<Element*>* node = edge->getIncidentElements(); node != nullptr;
         node = node->next) {
        auto* polygon = static_cast<Polygon*>(node->value);
        const WedgeQuadric& g = getWedgeQuadric(polygon, a);
        const WedgeQuadric& h = getWedgeQuadric(polygon, b);
        if (!g.quadric.hasVector() || !h.quadric.hasVector())
            continue;
        dimension = 3 + static_cast<std::int64_t>(g.quadric.gradientCount());
        if (isSeen(g.wedgeId))
            continue;
        seen.push_back(g.wedgeId);
        if (!isSeen(h.wedgeId))
            seen.push_back(h.wedgeId);
        // The sum's own check: both quadrics have one shape.
        if (g.quadric.b.size() != h.quadric.b.size() ||
            g.quadric.A.gradients.size() != h.quadric.A.gradients.size())
            throw ExceptionPolygonal("incompatible matrices", "", "", 0);
        WedgeGroupView group;
        group.first = &g.quadric;
        group.second = &h.quadric;
        group.firstId = g.wedgeId;
        group.secondId = h.wedgeId;
        group.polygon = polygon;
        groups.push_back(group);
    }
    wedgeValuesInPlace(a, values);
    for (const WedgeQuadric* value : values)
        if (value->quadric.hasVector() && !isSeen(value->wedgeId)) {
            WedgeGroupView group;
            group.first = &value->quadric;
            group.firstId = value->wedgeId;
            group.firstValues = &value->values;
            groups.push_back(group);
        }
    const std::size_t groupsAtA = groups.size();
    wedgeValuesInPlace(b, values);
    for (const WedgeQuadric* value : values)
        if (value->quadric.hasVector() && !isSeen(value->wedgeId)) {
            WedgeGroupView group;
            group.first = &value->quadric;
            group.secondId = value->wedgeId;
            group.secondValues = &value->values;
            groups.push_back(group);
        }
    if (dimension < 0) {
        result = Quadric();
        return;
    }

    const auto size = static_cast<Eigen::Index>(3 * groups.size() + 3);
    Quadric::Matrix& m = result.A;
    Quadric::Vector& v = result.b;
    m.setZero(size, size);
    v.setZero(size);
    double constant = 0;
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const WedgeGroupView& group = groups[k];
        const auto offset = static_cast<Eigen::Index>(3 + 3 * k);
        const double block[3][3] = {{group.matrix(&QuadricMemOpt::a11), group.matrix(&QuadricMemOpt::a12),
                                     group.matrix(&QuadricMemOpt::a13)},
                                    {group.matrix(&QuadricMemOpt::a12), group.matrix(&QuadricMemOpt::a22),
                                     group.matrix(&QuadricMemOpt::a23)},
                                    {group.matrix(&QuadricMemOpt::a13), group.matrix(&QuadricMemOpt::a23),
                                     group.matrix(&QuadricMemOpt::a33)}};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                m(row, col) += block[row][col];
        for (std::size_t i = 0; i < 3; ++i)
            v(static_cast<Eigen::Index>(i)) += group.vector(i);
        if (group.first->b.size() > 5) {
            // The dense form's attribute block is alpha times the identity.
            const double alpha = group.matrix(&QuadricMemOpt::alpha);
            for (std::size_t i = 0; i < 3; ++i)
                for (std::size_t j = 0; j < 3; ++j) {
                    const double coupling = group.gradient(j, i);
                    m(static_cast<Eigen::Index>(i), offset + static_cast<Eigen::Index>(j)) += coupling;
                    m(offset + static_cast<Eigen::Index>(j), static_cast<Eigen::Index>(i)) += coupling;
                    m(offset + static_cast<Eigen::Index>(i), offset + static_cast<Eigen::Index>(j)) +=
                        (i == j ? 1.0 : 0.0) * alpha;
                }
            for (std::size_t i = 0; i < 3; ++i)
                v(offset + static_cast<Eigen::Index>(i)) += group.vector(3 + i);
        }
        if (errorOut != nullptr)
            *errorOut += group.sum(&AttributeQuadric::weight);
        constant += group.sum(&AttributeQuadric::c);
        WedgeSlot slot;
        slot.firstId = group.firstId;
        slot.secondId = group.secondId;
        slot.offset = static_cast<std::int32_t>(offset);
        if (group.polygon != nullptr) {
            slot.firstValues = textureValuesAt(tracks, group.polygon, a);
            slot.secondValues = textureValuesAt(tracks, group.polygon, b);
        } else if (k < groupsAtA) {
            slot.firstValues = *group.firstValues;
        } else {
            slot.secondValues = *group.secondValues;
        }
        slots.push_back(std::move(slot));
    }
    result.c = constant;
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
