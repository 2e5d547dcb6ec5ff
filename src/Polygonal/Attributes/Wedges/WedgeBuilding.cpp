// Building the wedges of a tessellation, classifying its texture seams, and
// the per-corner access to the wedge values.

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Flags/TessellationFlagAttribute.h"
#include "Polygonal/Attributes/Wedges/WedgeOperations.h"
#include "Polygonal/Editing/EdgeFilters.h"
#include "Polygonal/Editing/FeatureEdgeMarks.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <cmath>
#include <memory>

namespace Ormel::Polygonal {

namespace {

using WedgeRecord = PolyVertexFieldAttributeTemplate<WedgeQuadric>;

WedgeRecord* findWedgeRecord(const Vertex* vertex) {
    return static_cast<WedgeRecord*>(vertex->findAttributeRecord(TypeCode::WedgeQuadricAttribute, nullptr));
}

std::vector<Edge*> incidentEdgesOf(const Vertex* vertex) {
    std::vector<Edge*> edges;
    for (const Core::LinkedList<Element*>* node = vertex->getIncidentElements(); node != nullptr;
         node = node->next)
        edges.push_back(static_cast<Edge*>(node->value));
    return edges;
}

template <class Visit> void forEachPolygonOf(const Edge* edge, Visit visit) {
    for (const Core::LinkedList<Element*>* node = edge->getIncidentElements(); node != nullptr;
         node = node->next)
        visit(static_cast<Polygon*>(node->value));
}

std::vector<Polygon*> polygonsOfEdge(const Edge* edge) {
    std::vector<Polygon*> polygons;
    for (const Core::LinkedList<Element*>* node = edge->getIncidentElements(); node != nullptr;
         node = node->next)
        polygons.push_back(static_cast<Polygon*>(node->value));
    return polygons;
}

// The walk around `vertex` from the edge's first polygon, across the edges
// at the vertex, until back at the edge or at the end of the fan: the other
// seam edges of the attribute met on the way. `nonManifold` tells whether a
// non-manifold edge stopped it; the walk also stops at the second seam edge.
std::vector<Edge*> walkSeamsAroundVertex(TessellationElementAttribute* attribute, Edge* start, Vertex* vertex,
                                         bool& nonManifold) {
    nonManifold = false;
    std::vector<Edge*> seams;
    Polygon* polygon = start->getFirstPolygon();
    if (polygon == nullptr)
        return seams;
    Edge* edge = polygon->getOtherEdgeAtVertex(start, vertex);
    // A fan has at most as many edges as the vertex.
    std::size_t steps = static_cast<std::size_t>(vertex->incidentElementCount()) + 1;
    while (edge != nullptr && edge != start && steps-- > 0) {
        if (edge->isNonManifold()) {
            nonManifold = true;
            break;
        }
        if (edge->isBoundary())
            break;
        if (attribute->isSeam(edge)) {
            seams.push_back(edge);
            if (seams.size() > 1)
                break;
        }
        polygon = edge->getOtherPolygon(polygon);
        if (polygon == nullptr)
            break;
        edge = polygon->getOtherEdgeAtVertex(edge, vertex);
    }
    return seams;
}

Geom::Point2 unitOrZero(double x, double y) {
    const double length = std::sqrt(x * x + y * y);
    return length < 1e-12 ? Geom::Point2() : Geom::Point2(x / length, y / length);
}

// Seam vertex or seam corner of the track at `vertex`, judged from the seam
// edge `edge` (steps of the wedge build).
void classifySeamAt(SeamTrack& track, Edge* edge, Vertex* vertex) {
    if (vertex->hasProcessFlag(WedgeBits::SeamVertex) &&
        (track.seam == nullptr || track.seam->isFlagged(vertex)))
        return;
    if (vertex->hasProcessFlag(WedgeBits::SeamCorner) &&
        (track.seamCorner == nullptr || track.seamCorner->isFlagged(vertex)))
        return;
    TextureCoordinatesAttribute* uv = track.attribute;
    if (uv == nullptr || !uv->isSeam(edge))
        return;
    if (edge->isNonManifold() || vertex->isNonManifold()) {
        markSeamCornerVertex(track, vertex);
        return;
    }
    bool nonManifold = false;
    const std::vector<Edge*> others = walkSeamsAroundVertex(uv, edge, vertex, nonManifold);
    if (nonManifold || others.size() > 1) {
        markSeamCornerVertex(track, vertex);
        return;
    }
    if (others.empty())
        return;
    Edge* other = others.front();
    bool corner = false;
    for (Polygon* p : polygonsOfEdge(edge)) {
        const UVCoords u0 = uv->getValueOrZero(p, vertex);
        Polygon* match = nullptr;
        for (Polygon* q : polygonsOfEdge(other))
            if (uv->getValueOrZero(q, vertex) == u0) {
                match = q;
                break;
            }
        if (match == nullptr) {
            corner = true;
        } else {
            const UVCoords u1 = uv->getValueOrZero(p, edge->getOtherVertex(vertex));
            const UVCoords u2 = uv->getValueOrZero(match, other->getOtherVertex(vertex));
            if (u1 == u0 || u2 == u0) {
                markSeamVertex(track, vertex);
            } else {
                const Geom::Point2 d1 = unitOrZero(double(u0.u) - u1.u, double(u0.v) - u1.v);
                const Geom::Point2 d2 = unitOrZero(double(u2.u) - u0.u, double(u2.v) - u0.v);
                if (std::fabs(d1.x * d2.x + d1.y * d2.y - 1) > 0.001)
                    corner = true;
                else
                    markSeamVertex(track, vertex);
            }
        }
        if (corner) {
            markSeamCornerVertex(track, vertex);
            return;
        }
    }
}

// Gives every polygon of one wedge around `vertex` the value, walking away
// from `edge` through the first polygon (marks of the build cleared on the
// way).
void spreadWedge(WedgeQuadricAttribute& attribute, Polygon* first, Edge* edge, Vertex* vertex,
                 const WedgeQuadric& value) {
    attribute.setValue(first, vertex, value);
    Polygon* polygon = first;
    Edge* next = polygon->getOtherEdgeAtVertex(edge, vertex);
    while (next != nullptr && !next->hasFlag(Element::FeatureMark) &&
           next->hasProcessFlag(WedgeBits::Unvisited)) {
        next->clearProcessFlag(WedgeBits::Unvisited);
        polygon = next->getOtherPolygon(polygon);
        if (polygon == nullptr || !polygon->hasProcessFlag(WedgeBits::Unvisited))
            break;
        polygon->clearProcessFlag(WedgeBits::Unvisited);
        attribute.setValue(polygon, vertex, value);
        next = polygon->getOtherEdgeAtVertex(next, vertex);
    }
}

} // namespace

WedgeQuadricAttribute* buildWedgeQuadrics(Tessellation& tessellation, NormalAttribute* normals,
                                          SeamTracks& tracks) {
    std::vector<std::unique_ptr<EdgeFilter>> owned;
    if (normals != nullptr)
        owned.push_back(std::make_unique<AttributeEdgeFilter>(normals));
    for (const SeamTrack& track : tracks)
        owned.push_back(std::make_unique<AttributeEdgeFilter>(track.attribute));
    owned.push_back(std::make_unique<CategoryEdgeFilter>(4, 6));
    std::vector<EdgeFilter*> filters;
    for (const auto& filter : owned)
        filters.push_back(filter.get());
    markFilteredEdges(filters, tessellation);
    // One change notification for the whole build, not one per corner.
    MeshChangeGuard batch(tessellation);

    auto* attribute = new WedgeQuadricAttribute(&tessellation, "");
    for (Polygon* polygon = tessellation.getPolygons().first(); polygon != nullptr;
         polygon = polygon->getNext())
        for (std::int32_t i = 0; i < polygon->vertexCount(); ++i)
            polygon->getVertex(i)->setProcessFlag(WedgeBits::Unvisited);

    WedgeQuadric value(0, AttributeQuadric(), {});
    std::int32_t count = 0;
    std::vector<Edge*> edges;
    for (Polygon* polygon = tessellation.getPolygons().first(); polygon != nullptr;
         polygon = polygon->getNext()) {
        for (std::int32_t i = 0; i < polygon->vertexCount(); ++i) {
            Vertex* vertex = polygon->getVertex(i);
            if (!vertex->hasProcessFlag(WedgeBits::Unvisited))
                continue;
            vertex->clearProcessFlag(WedgeBits::Unvisited);
            edges.clear();
            for (const Core::LinkedList<Element*>* node = vertex->getIncidentElements(); node != nullptr;
                 node = node->next)
                edges.push_back(static_cast<Edge*>(node->value));
            bool feature = false;
            for (Edge* edge : edges) {
                edge->setProcessFlag(WedgeBits::Unvisited);
                forEachPolygonOf(edge, [](Polygon* around) { around->setProcessFlag(WedgeBits::Unvisited); });
                feature = feature || edge->hasFlag(Element::FeatureMark);
            }
            if (!feature) {
                // Every polygon around the vertex once, through its edges.
                value.wedgeId = ++count;
                for (Edge* edge : edges) {
                    edge->clearProcessFlag(WedgeBits::Unvisited);
                    forEachPolygonOf(edge, [&](Polygon* around) {
                        if (!around->hasProcessFlag(WedgeBits::Unvisited))
                            return;
                        around->clearProcessFlag(WedgeBits::Unvisited);
                        attribute->setValue(around, vertex, value);
                    });
                }
                continue;
            }
            for (Edge* edge : edges) {
                if (!edge->hasProcessFlag(WedgeBits::Unvisited))
                    continue;
                edge->clearProcessFlag(WedgeBits::Unvisited);
                const bool isFeature = edge->hasFlag(Element::FeatureMark);
                if (!isFeature)
                    value.wedgeId = count + 1;
                for (SeamTrack& track : tracks)
                    classifySeamAt(track, edge, vertex);
                for (Polygon* around : polygonsOfEdge(edge)) {
                    if (!around->hasProcessFlag(WedgeBits::Unvisited))
                        continue;
                    around->clearProcessFlag(WedgeBits::Unvisited);
                    if (isFeature)
                        value.wedgeId = ++count;
                    spreadWedge(*attribute, around, edge, vertex, value);
                }
                // A non-feature edge uses up its identifier even when its
                // polygons were reached before.
                if (!isFeature)
                    ++count;
            }
        }
    }
    clearFilteredEdgeMarks(tessellation);
    return attribute;
}

std::int32_t getWedgeId(const Polygon* polygon, const Vertex* vertex) {
    const WedgeRecord* record = findWedgeRecord(vertex);
    if (record == nullptr)
        return -1;
    if (!record->isInitialized())
        return static_cast<const WedgeQuadricAttribute*>(record->owner)->getDefaultValue().wedgeId;
    return const_cast<WedgeRecord*>(record)->getValue(polygon).wedgeId;
}

WedgeQuadric& getWedgeQuadric(const Polygon* polygon, const Vertex* vertex) {
    WedgeRecord* record = findWedgeRecord(vertex);
    if (record == nullptr)
        throw ExceptionPolygonal("No wedge quadric found on the polygon/vertex", "", "", 0);
    if (!record->isInitialized())
        return const_cast<WedgeQuadric&>(
            static_cast<const WedgeQuadricAttribute*>(record->owner)->getDefaultValue());
    return record->getValue(polygon);
}

void addToWedgeQuadric(const Polygon* polygon, const Vertex* vertex, const AttributeQuadric& quadric,
                       const std::vector<Geom::Point2>& values, Core::Mutex* lock) {
    for (const Core::LinkedList<Element::AttributeRecord*>* node = vertex->getAttributeRecords();
         node != nullptr; node = node->next) {
        TessellationElementAttribute* owner = node->value->getAttribute();
        if (owner == nullptr || !owner->isKindOf(TypeCode::WedgeQuadricAttribute))
            continue;
        auto* record = static_cast<WedgeRecord*>(node->value);
        if (lock != nullptr)
            lock->lock();
        try {
            // Only a stored value: a corner reading the attribute's default
            // must not change the default.
            if (record->isInitialized() && record->hasValue(polygon)) {
                WedgeQuadric& value = record->getValue(polygon);
                value.quadric += quadric;
                if (&value.values != &values)
                    value.values = values;
            }
        } catch (...) {
            if (lock != nullptr)
                lock->unlock();
            throw;
        }
        if (lock != nullptr)
            lock->unlock();
    }
}

Edge* findOtherSeamEdge(TessellationElementAttribute* attribute, Edge* edge, bool secondEnd) {
    Vertex* vertex = secondEnd ? edge->getSecondVertex() : edge->getFirstVertex();
    if (edge->isNonManifold() || vertex->isNonManifold())
        return nullptr;
    bool nonManifold = false;
    const std::vector<Edge*> seams = walkSeamsAroundVertex(attribute, edge, vertex, nonManifold);
    if (nonManifold || seams.size() != 1)
        return nullptr;
    return seams.front();
}

bool findTwoSeamEdges(TessellationElementAttribute* attribute, Vertex* vertex, Edge*& first, Edge*& second) {
    first = nullptr;
    second = nullptr;
    for (Edge* edge : incidentEdgesOf(vertex)) {
        if (!attribute->isSeam(edge))
            continue;
        if (first == nullptr) {
            first = edge;
        } else {
            second = edge;
            return true;
        }
    }
    return false;
}

void removeWedgeQuadrics(Tessellation& tessellation) {
    for (TessellationAttribute* attribute : tessellation.getAttributesOfType(TypeCode::WedgeQuadricAttribute))
        attribute->destroyIfRequested(Core::Entity::deletion);
    for (Vertex* vertex : tessellation.getVertices(TopologyCategoryMask()))
        vertex->clearProcessFlag(WedgeBits::SeamCorner | WedgeBits::SeamVertex);
}

} // namespace Ormel::Polygonal
