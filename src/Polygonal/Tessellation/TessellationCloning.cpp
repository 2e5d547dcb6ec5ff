// Copies of a whole tessellation and of single elements: new elements with
// new attributes, nothing shared with the source.

#include "Core/Entities/CloneMap.h"
#include "Polygonal/Attributes/Framework/TessellationAttribute.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

namespace {

void copyRecords(Element* copy, Element* source, const AttributeCounterparts* counterparts) {
    if (counterparts != nullptr)
        copy->copyAttributesFrom(source, *counterparts, false);
    else
        copy->copyAttributesFrom(source, {}, true);
}

// The copy takes the source's values (a failure destroys it) and, with
// `record`, enters the clone map.
template <class T>
T* finishCopy(T* copy, T* source, Core::CloneMap& cloneMap, const AttributeCounterparts* counterparts, bool record) {
    try {
        copyRecords(copy, source, counterparts);
    } catch (...) {
        copy->destroyIfRequested(Core::Entity::deletion);
        throw;
    }
    if (record)
        cloneMap.record(source, copy);
    return copy;
}

// The source's temporary marks, set by nobody here but cleared for every
// element a caller's walk may have left them on.
void clearCloneMarks(const Tessellation& source) {
    constexpr std::uint8_t marks = Element::TessellationMark | Element::Tessellation2Mark;
    auto clearEdge = [](Edge* edge) {
        edge->clearFlag(marks);
        edge->getFirstVertex()->clearFlag(marks);
        edge->getSecondVertex()->clearFlag(marks);
    };
    for (Polygon* polygon = source.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        polygon->clearFlag(marks);
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            clearEdge(polygon->getEdge(i));
    }
    for (FreeEdge* edge = source.getFreeEdges().first(); edge != nullptr; edge = edge->getNext())
        clearEdge(edge);
    for (FreeVertex* vertex = source.getFreeVertices().first(); vertex != nullptr; vertex = vertex->getNext())
        vertex->clearFlag(marks);
}

} // namespace

Tessellation* Tessellation::clone(Core::CloneMap& cloneMap) const {
    auto* copy = new Tessellation();
    try {
        AttributeCounterparts counterparts;
        copyAttributes(copy, this, &counterparts, TypeCode::TessellationAttribute);
        for (Polygon* polygon = polygons_.first(); polygon != nullptr; polygon = polygon->getNext())
            addElement(copy, clonePolygon(polygon, cloneMap, &counterparts, true));
        for (FreeEdge* edge = freeEdges_.first(); edge != nullptr; edge = edge->getNext())
            addElement(copy, cloneEdge(edge, cloneMap, &counterparts, true));
        for (FreeVertex* vertex = freeVertices_.first(); vertex != nullptr; vertex = vertex->getNext())
            addElement(copy, cloneVertex(vertex, cloneMap, &counterparts, true));
    } catch (...) {
        clearCloneMarks(*this);
        copy->destroyIfRequested(Core::Entity::deletion);
        throw;
    }
    clearCloneMarks(*this);
    return copy;
}

void Tessellation::copyAttributes(Tessellation* target, const Tessellation* source,
                                  AttributeCounterparts* counterparts, std::int32_t typeCode) {
    const std::vector<TessellationAttribute*> snapshot = target->getAllAttributes();
    for (TessellationAttribute* attribute : source->getAllAttributes()) {
        if (!attribute->isKindOf(typeCode))
            continue;
        TessellationAttribute* chosen = nullptr;
        if (attribute->isElementAttribute())
            for (TessellationAttribute* candidate : snapshot)
                if (candidate->isCompatibleWith(attribute)) {
                    chosen = candidate;
                    break;
                }
        if (chosen == nullptr)
            chosen = attribute->createEmptyCopy(target);
        if (chosen == nullptr)
            continue;
        if (counterparts != nullptr && attribute->isElementAttribute())
            (*counterparts)[attribute] = chosen;
    }
}

Vertex* Tessellation::cloneVertex(Vertex* vertex, Core::CloneMap& cloneMap, const AttributeCounterparts* counterparts,
                                  bool record) {
    if (auto* known = dynamic_cast<Vertex*>(cloneMap.getClone(vertex)))
        return known;
    Vertex* copy = nullptr;
    if (vertex->isFree())
        copy = new FreeVertex(vertex->position);
    else
        copy = new Vertex(vertex->position);
    return finishCopy(copy, vertex, cloneMap, counterparts, record);
}

Edge* Tessellation::cloneEdge(Edge* edge, Core::CloneMap& cloneMap, const AttributeCounterparts* counterparts,
                              bool record) {
    if (auto* known = dynamic_cast<Edge*>(cloneMap.getClone(edge)))
        return known;
    Vertex* first = cloneVertex(edge->getFirstVertex(), cloneMap, counterparts, true);
    Vertex* second = cloneVertex(edge->getSecondVertex(), cloneMap, counterparts, true);
    Edge* copy = nullptr;
    if (edge->isFree())
        copy = new FreeEdge(first, second);
    else
        copy = new Edge(first, second);
    return finishCopy(copy, edge, cloneMap, counterparts, record);
}

Polygon* Tessellation::clonePolygon(Polygon* polygon, Core::CloneMap& cloneMap,
                                    const AttributeCounterparts* counterparts, bool record) {
    std::vector<Edge*> edges;
    std::vector<std::uint8_t> orientations;
    for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
        edges.push_back(cloneEdge(polygon->getEdge(i), cloneMap, counterparts, true));
        orientations.push_back(polygon->runsFromFirstVertex(i) ? 1 : 0);
    }
    return finishCopy(createPolygonFromEdges(edges, orientations), polygon, cloneMap, counterparts, record);
}

} // namespace Ormel::Polygonal
