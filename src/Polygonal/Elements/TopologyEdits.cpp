// Topological edits across elements: replacing and merging edges, the edge
// collapse of Vertex::merge, splitting non-manifold vertices, and reversing
// polygons.

#include "Polygonal/Attributes/Framework/TessellationPolyVertexFieldAttribute.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <deque>

namespace Ormel::Polygonal {

void Edge::replaceVertex(Vertex* old, Vertex* replacement, bool moveCornerValues) {
    if (replacement == nullptr)
        throw ExceptionPolygonal("null vertex", "", "", 0);
    if (old == nullptr || (old != first_ && old != second_))
        throw ExceptionPolygonal("the vertex %d is not a descendant of the edge %d", "", "", 0,
                                 old != nullptr ? static_cast<int>(old->getId()) : 0, static_cast<int>(getId()));
    if (moveCornerValues && old != replacement) {
        std::vector<AttributeRecord*> records;
        old->collectCornerRecords(records);
        for (AttributeRecord* record : records) {
            auto* attribute = static_cast<TessellationPolyVertexFieldAttribute*>(record->getAttribute());
            for (Element* polygon : getIncidentElementVector())
                attribute->moveCornerValue(static_cast<Polygon*>(polygon), old, replacement);
        }
    }
    if (old == first_)
        first_ = replacement;
    else
        second_ = replacement;
    old->removeIncidentElement(this);
    if (old->getIncidentElements() == nullptr)
        old->destroyIfRequested(Core::Entity::deletion);
    replacement->addIncidentElement(this, true);
    invalidateConnectivity(true, true);
}

void Edge::merge(Edge* other, std::vector<Element*>* removed, bool deleteNow) {
    const bool same = other->first_ == first_;
    if (same ? other->second_ != second_ : other->first_ != second_)
        throw ExceptionPolygonal("Invalid operation : edges are not mergeable", "", "", 0);
    for (Element* element : other->getIncidentElementVector()) {
        auto* polygon = static_cast<Polygon*>(element);
        bool hasThis = false;
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            hasThis = hasThis || polygon->getEdge(i) == this;
        if (!hasThis)
            polygon->replaceEdge(polygon->indexOfEdge(other), this, same, true, removed, deleteNow);
    }
}

void Polygon::replaceEdge(std::int32_t i, Edge* replacement, bool sameDirection, bool moveCornerValues,
                          std::vector<Element*>* removed, bool destroyNow) {
    Edge* old = getEdge(i);
    // Edge flags carry over to the new edge.
    std::vector<AttributeRecord*> flags;
    for (const AttributeRecordNode* node = old->getAttributeRecords(); node != nullptr; node = node->next) {
        const TessellationElementAttribute* attribute = node->value->getAttribute();
        if (attribute != nullptr && attribute->isFlag() &&
            attribute->supportKind() == TessellationElementAttribute::EdgeSupport &&
            replacement->getElementAttribute(attribute) == nullptr)
            flags.push_back(node->value);
    }
    for (AttributeRecord* flag : flags)
        flag->getAttribute()->copyRecord(flag, replacement);
    if (moveCornerValues) {
        for (std::int32_t j = 0; j < 2; ++j) {
            Vertex* from = old->getVertex(j);
            Vertex* to = replacement->getVertex(sameDirection ? j : 1 - j);
            if (from == to)
                continue;
            std::vector<AttributeRecord*> records;
            from->collectCornerRecords(records);
            for (AttributeRecord* record : records)
                static_cast<TessellationPolyVertexFieldAttribute*>(record->getAttribute())
                    ->moveCornerValue(this, from, to);
        }
    }
    old->removeIncidentElement(this);
    if (old->getIncidentElements() == nullptr)
        old->remove(removed, destroyNow);
    const bool bit = runsFromFirstVertex(i);
    setEdgeSlot(i, replacement, sameDirection ? bit : !bit);
    replacement->addIncidentElement(this, true);
}

void Polygon::invertOrientation(bool withAttributes) {
    const std::int32_t n = edgeCount();
    for (std::int32_t i = 0; i < n / 2; ++i) {
        const std::int32_t j = n - 1 - i;
        Edge* edgeI = getEdge(i);
        Edge* edgeJ = getEdge(j);
        const bool bitI = runsFromFirstVertex(i);
        const bool bitJ = runsFromFirstVertex(j);
        setEdgeSlot(i, edgeJ, !bitJ);
        setEdgeSlot(j, edgeI, !bitI);
    }
    if (n % 2 == 1)
        setEdgeSlot(n / 2, getEdge(n / 2), !runsFromFirstVertex(n / 2));
    if (withAttributes)
        reverseAttributeValues();
    invalidateConnectivity(true, true);
}

std::vector<std::vector<Edge*>> Vertex::getEdgeFans() {
    std::vector<Edge*> edges;
    for (const Core::LinkedList<Element*>* node = getIncidentElements(); node != nullptr; node = node->next) {
        edges.push_back(static_cast<Edge*>(node->value));
        edges.back()->setFlag(TessellationMark);
    }
    std::vector<std::vector<Edge*>> fans;
    for (Edge* edge : edges) {
        if (!edge->hasFlag(TessellationMark))
            continue;
        edge->clearFlag(TessellationMark);
        std::vector<Edge*>& fan = fans.emplace_back();
        std::deque<Edge*> work{edge};
        while (!work.empty()) {
            Edge* current = work.front();
            work.pop_front();
            fan.push_back(current);
            for (Element* element : current->getIncidentElementVector()) {
                Edge* next = static_cast<Polygon*>(element)->getOtherEdgeAtVertex(current, this);
                if (next != nullptr && next->hasFlag(TessellationMark)) {
                    next->clearFlag(TessellationMark);
                    work.push_back(next);
                }
            }
        }
    }
    return fans;
}

void Vertex::splitNonManifold(std::vector<Vertex*>* created) {
    if (getConnectivity() != NonManifold)
        return;
    const std::vector<std::vector<Edge*>> fans = getEdgeFans();
    for (std::size_t group = 1; group < fans.size(); ++group) {
        Vertex* copy = Tessellation::createVertex(getMesh(), position);
        std::vector<Polygon*> polygons;
        for (Edge* edge : fans[group]) {
            edge->replaceVertex(this, copy, false);
            for (Element* element : edge->getIncidentElementVector())
                if (!element->hasFlag(TessellationMark)) {
                    element->setFlag(TessellationMark);
                    polygons.push_back(static_cast<Polygon*>(element));
                }
        }
        moveOrCopyRecordsTo(copy, polygons);
        for (Polygon* polygon : polygons)
            polygon->clearFlag(TessellationMark);
        if (created != nullptr)
            created->push_back(copy);
    }
}

void Vertex::merge(Vertex* other, std::vector<Element*>* removed, bool deleteNow, bool* degenerate,
                   Core::Mutex* lock) {
    if (degenerate != nullptr)
        *degenerate = false;
    if (other == this)
        return;
    const std::vector<Element*> otherEdges = other->getIncidentElementVector();
    std::vector<Polygon*> toRemove;
    std::vector<Polygon*> kept;
    Edge* joining = getEdgeTo(other);
    if (joining != nullptr) {
        const std::int32_t ownEdges = incidentElementCount();
        bool quadrangleMet = false;
        for (Element* element : joining->getIncidentElementVector()) {
            auto* polygon = static_cast<Polygon*>(element);
            polygon->setFlag(TessellationMark);
            toRemove.push_back(polygon);
            if (polygon->isQuadrangle()) {
                quadrangleMet = true;
                const std::int32_t i = polygon->indexOfVertex(other);
                Triangle* rest =
                    Tessellation::createTriangle(polygon->getMesh(), polygon->getVertex((i + 1) % 4),
                                                 polygon->getVertex((i + 2) % 4), polygon->getVertex((i + 3) % 4));
                rest->copyAttributesFromPolygon(polygon);
            }
        }
        if (degenerate != nullptr && !quadrangleMet && ownEdges == other->incidentElementCount())
            *degenerate = true;
    }
    for (Element* element : otherEdges) {
        auto* edge = static_cast<Edge*>(element);
        Vertex* end = edge->getOtherVertex(other);
        if (end == nullptr || end == this)
            continue;
        for (Element* user : edge->getIncidentElementVector()) {
            auto* polygon = static_cast<Polygon*>(user);
            if (polygon->hasFlag(TessellationMark))
                continue;
            polygon->setFlag(TessellationMark);
            bool hasThis = false;
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
                hasThis = hasThis || polygon->getVertex(i) == this;
            (hasThis ? toRemove : kept).push_back(polygon);
            if (!hasThis)
                other->moveCornerValuesTo(polygon, this);
        }
        Edge* existing = end->getEdgeTo(this);
        edge->replaceVertex(other, this, false);
        if (existing != nullptr)
            existing->merge(edge, removed, deleteNow);
    }
    if (degenerate != nullptr && *degenerate && !kept.empty())
        *degenerate = false;
    for (Polygon* polygon : kept)
        polygon->clearFlag(TessellationMark);
    if (lock != nullptr)
        lock->lock();
    try {
        for (Polygon* polygon : toRemove)
            polygon->remove(removed, deleteNow);
    } catch (...) {
        if (lock != nullptr)
            lock->unlock();
        throw;
    }
    if (lock != nullptr)
        lock->unlock();
}

} // namespace Ormel::Polygonal
