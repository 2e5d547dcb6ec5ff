// How the edits of elements carry attribute values along: corner values
// copied into new polygons, moved between vertices, forgotten by polygons
// that go, turned by reversed polygons; vertex values interpolated along a
// split edge.

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Framework/TessellationPolyVertexFieldAttribute.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <array>

namespace Ormel::Polygonal {

namespace {

using CornerAttribute = TessellationPolyVertexFieldAttribute;

// The corner attributes that have a record on the vertex, in record order
// (taken first: the edits change the list).
std::vector<CornerAttribute*> cornerAttributesOf(const Vertex* vertex) {
    std::vector<CornerAttribute*> attributes;
    if (vertex == nullptr)
        return attributes;
    for (const Element::AttributeRecordNode* node = vertex->getAttributeRecords(); node != nullptr;
         node = node->next)
        if (isCornerField(node->value->getAttribute()))
            if (auto* attribute = dynamic_cast<CornerAttribute*>(node->value->getAttribute()))
                attributes.push_back(attribute);
    return attributes;
}

// The counterpart of the attribute, or the attribute itself when it has
// none and `sameIfMissing`; none otherwise.
CornerAttribute* targetOf(CornerAttribute* attribute, const AttributeCounterparts& counterparts,
                          bool sameIfMissing) {
    const auto found = counterparts.find(attribute);
    if (found != counterparts.end() && found->second != nullptr)
        return dynamic_cast<CornerAttribute*>(found->second);
    return sameIfMissing ? attribute : nullptr;
}

bool hasCorner(const Polygon* polygon, const Vertex* vertex) {
    for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
        if (polygon->getVertex(i) == vertex)
            return true;
    return false;
}

} // namespace

// ------------------------------------------------------------------ polygon

void Polygon::detachFromVertexRecords() {
    // The corners are read from both ends of every edge still in place:
    // when an edge goes first, its slot is empty while the polygon is
    // unlinked, and the corner where it started is still the end of the
    // edge before it.
    std::array<Vertex*, 8> corners{};
    std::size_t count = 0;
    for (std::int32_t i = 0; i < edgeCount(); ++i)
        if (const Edge* edge = getEdge(i))
            for (Vertex* end : {edge->getFirstVertex(), edge->getSecondVertex()})
                if (end != nullptr && std::find(corners.begin(), corners.begin() + count, end) == corners.begin() + count)
                    corners[count++] = end;
    for (std::size_t k = 0; k < count; ++k)
        for (const AttributeRecordNode* node = corners[k]->getAttributeRecords(); node != nullptr; node = node->next)
            if (isCornerField(node->value->getAttribute()))
                if (auto* record = dynamic_cast<FieldPolyVertexAttribute*>(node->value))
                    record->forgetPolygon(this);
}

void Polygon::copyAttributesFrom(Element* source, const AttributeCounterparts& counterparts, bool sameIfMissing) {
    if (source == nullptr)
        throw ExceptionPolygonal("elt must be a polygon", "", "", 0);
    Element::copyAttributesFrom(source, counterparts, sameIfMissing);
    auto* from = static_cast<Polygon*>(source);
    if (from->edgeCount() < edgeCount())
        throw ExceptionPolygonal("the source polygon must have more or equal vertices than destination", "", "", 0);
    for (std::int32_t i = 0; i < edgeCount(); ++i) {
        Vertex* sourceVertex = from->getVertex(i);
        for (CornerAttribute* attribute : cornerAttributesOf(sourceVertex))
            if (CornerAttribute* target = targetOf(attribute, counterparts, sameIfMissing))
                target->copyCornerValueFrom(attribute, from, sourceVertex, this, getVertex(i));
    }
}

void Polygon::copyAttributesFromPolygon(Polygon* source) {
    // The element values only: the corner values go by shared vertex, not
    // by corner index, so the polygons may differ in size.
    Element::copyAttributesFrom(source, {}, true);
    for (std::int32_t i = 0; i < source->edgeCount(); ++i) {
        Vertex* vertex = source->getVertex(i);
        if (!hasCorner(this, vertex))
            continue;
        for (CornerAttribute* attribute : cornerAttributesOf(vertex))
            attribute->copyCornerValueFrom(attribute, source, vertex, this, vertex);
    }
}

void Polygon::copyAttributesForSplit(Polygon* source, Edge* edge, double t, Vertex* created,
                                     const AttributeCounterparts& counterparts) {
    Element::copyAttributesFrom(source, counterparts, true);
    Vertex* first = edge->getFirstVertex();
    Vertex* second = edge->getSecondVertex();
    for (std::int32_t i = 0; i < edgeCount(); ++i) {
        Vertex* corner = getVertex(i);
        Vertex* holder = corner == created ? first : corner;
        for (CornerAttribute* attribute : cornerAttributesOf(holder)) {
            CornerAttribute* target = targetOf(attribute, counterparts, true);
            if (corner == created)
                target->setInterpolatedValue(attribute, source, first, second, t, this, created);
            else
                target->copyCornerValueFrom(attribute, source, corner, this, corner);
        }
    }
}

Geom::Point4 Polygon::tangentAt(double u, double v) const {
    auto* tangents = dynamic_cast<TangentAttribute*>(
        getMesh() != nullptr ? getMesh()->findAttributeOfExactType(TypeCode::TangentAttribute) : nullptr);
    if (tangents == nullptr)
        throw ExceptionPolygonal("the tessellation needs tangent attribute", "", "", 0);
    auto direction = [&](std::int32_t i) { return tangents->getCornerValue(this, i).direction(); };
    Geom::Point3 result;
    if (isTriangle())
        result = direction(0) * (1 - u - v) + direction(1) * u + direction(2) * v;
    else if (u + v < 1)
        result = direction(0) * (1 - u - v) + direction(1) * u + direction(3) * v;
    else
        result = direction(2) * (u + v - 1) + direction(3) * (1 - u) + direction(1) * (1 - v);
    return {result.x, result.y, result.z, tangents->getCornerValue(this, 0).w};
}

Geom::Point3 Polygon::binormalAt(double u, double v) const {
    auto* binormals = dynamic_cast<BinormalAttribute*>(
        getMesh() != nullptr ? getMesh()->findAttributeOfExactType(TypeCode::BinormalAttribute) : nullptr);
    if (binormals == nullptr)
        throw ExceptionPolygonal(isTriangle() ? "the tessellation needs binormals attribute"
                                              : "the tessellation needs binormal attribute",
                                 "", "", 0);
    auto direction = [&](std::int32_t i) { return binormals->getCornerValue(this, i).toPoint3(); };
    if (isTriangle())
        return direction(0) * (1 - u - v) + direction(1) * u + direction(2) * v;
    if (u + v < 1)
        return direction(0) * (1 - u - v) + direction(1) * u + direction(3) * v;
    return direction(2) * (u + v - 1) + direction(3) * (1 - u) + direction(1) * (1 - v);
}

void Polygon::reverseAttributeValues() {
    std::vector<AttributeRecord*> records;
    for (const AttributeRecordNode* node = getAttributeRecords(); node != nullptr; node = node->next)
        records.push_back(node->value);
    for (AttributeRecord* record : records) {
        const TessellationElementAttribute* attribute = record->getAttribute();
        if (attribute != nullptr && attribute->isField())
            if (auto* field = dynamic_cast<FieldElementAttribute*>(record))
                field->polygonReversed();
    }
    for (std::int32_t i = 0; i < edgeCount(); ++i) {
        Vertex* vertex = getVertex(i);
        for (CornerAttribute* attribute : cornerAttributesOf(vertex))
            attribute->invertCornerValue(this, vertex);
    }
}

// ------------------------------------------------------------------- vertex

void Vertex::moveCornerValuesTo(Polygon* polygon, Vertex* to) {
    for (CornerAttribute* attribute : cornerAttributesOf(this))
        attribute->moveCornerValue(polygon, this, to);
}

void Vertex::moveOrCopyRecordsTo(Vertex* copy, const std::vector<Polygon*>& polygons) {
    std::vector<AttributeRecord*> records;
    for (const AttributeRecordNode* node = getAttributeRecords(); node != nullptr; node = node->next)
        records.push_back(node->value);
    for (AttributeRecord* record : records) {
        TessellationElementAttribute* attribute = record->getAttribute();
        if (attribute == nullptr)
            continue;
        if (isCornerField(attribute)) {
            for (Polygon* polygon : polygons)
                static_cast<CornerAttribute*>(attribute)->moveCornerValue(polygon, this, copy);
        } else {
            attribute->copyRecord(record, copy);
        }
    }
}

std::int32_t Vertex::collectCornerRecords(std::vector<AttributeRecord*>& out) const {
    std::int32_t count = 0;
    for (const AttributeRecordNode* node = getAttributeRecords(); node != nullptr; node = node->next)
        if (isCornerField(node->value->getAttribute())) {
            out.push_back(node->value);
            ++count;
        }
    return count;
}

void Vertex::interpolateAttributesAlongEdge(Edge* edge, double t) {
    Vertex* first = edge->getFirstVertex();
    std::vector<TessellationVertexFieldAttribute*> attributes;
    for (const AttributeRecordNode* node = first->getAttributeRecords(); node != nullptr; node = node->next) {
        TessellationElementAttribute* attribute = node->value->getAttribute();
        if (attribute != nullptr && !isCornerField(attribute))
            if (auto* vertexField = dynamic_cast<TessellationVertexFieldAttribute*>(attribute))
                attributes.push_back(vertexField);
    }
    for (TessellationVertexFieldAttribute* attribute : attributes)
        attribute->setInterpolatedVertexValue(this, first, edge->getSecondVertex(), t);
}

void Vertex::invertCornerNormal(Polygon* polygon) {
    Tessellation* mesh = polygon->getMesh();
    auto* normals = dynamic_cast<NormalAttribute*>(
        mesh != nullptr ? mesh->findAttributeOfExactType(TypeCode::NormalAttribute) : nullptr);
    if (normals != nullptr)
        normals->invertCornerValue(polygon, this);
}

} // namespace Ormel::Polygonal
