#include "Polygonal/Elements/Vertex.h"

#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/ExceptionPolygonal.h"

namespace Ormel::Polygonal {

Vertex::Vertex(const Geom::Point3& position) : position(position) {
    invalidateConnectivity(true, true);
}

Vertex::~Vertex() = default;

ORMEL_DESTROYED_DISPATCH(Vertex, Element)

void Vertex::write(Core::Serializer& serializer) const {
    Element::write(serializer);
    position.serialize(serializer);
    writeIncidentList(serializer);
}

void Vertex::read(Core::Serializer& serializer) {
    Element::read(serializer);
    position.deserialize(serializer);
    readIncidentList(serializer);
}

void Vertex::invalidateConnectivity(bool propagate, bool reset) {
    if (reset)
        setCachedConnectivity(NoIncidence);
    Element::invalidateConnectivity(propagate, reset);
}

void Vertex::replaceSubElement(Element*, Element*) {
    throw ExceptionPolygonal("invalid operation", "", "", 0);
}

void Vertex::removeSubElement(Element*) {
    throw ExceptionPolygonal("invalid operation", "", "", 0);
}

Edge* Vertex::getFirstEdge() const {
    const Core::LinkedList<Element*>* first = getIncidentElements();
    return first != nullptr ? static_cast<Edge*>(first->value) : nullptr;
}

Edge* Vertex::getEdgeTo(const Vertex* other) const {
    if (other == nullptr || other->getIncidentElements() == nullptr)
        return nullptr;
    for (const Core::LinkedList<Element*>* node = getIncidentElements(); node != nullptr; node = node->next) {
        auto* edge = static_cast<Edge*>(node->value);
        if (edge->getFirstVertex() == other || edge->getSecondVertex() == other)
            return edge;
    }
    return nullptr;
}

// The fan walk: starting at an edge, each step crosses the polygon on the
// current edge that is not the previous one and goes on along that
// polygon's other edge at this vertex.
void Vertex::computeConnectivity() {
    if (getIncidentElements() == nullptr && !isFree()) {
        setFlag(DeletedMark);
        return;
    }
    std::int32_t edgeCount = 0;
    std::int32_t manifold = 0;
    std::int32_t boundary = 0;
    std::int32_t nonManifold = 0;
    std::int32_t withoutPolygons = 0;
    for (const Core::LinkedList<Element*>* node = getIncidentElements(); node != nullptr; node = node->next) {
        ++edgeCount;
        switch (node->value->getConnectivity()) {
        case Manifold:
            ++manifold;
            break;
        case Boundary:
            ++boundary;
            break;
        case NonManifold:
            ++nonManifold;
            break;
        default:
            ++withoutPolygons;
            break;
        }
    }
    if (withoutPolygons == edgeCount) {
        setFlag(LineSupportMark);
        setCachedConnectivity(edgeCount == 2 ? Manifold : edgeCount == 1 ? Boundary : NonManifold);
        return;
    }
    clearFlag(LineSupportMark);
    if (withoutPolygons > 0 || nonManifold > 0 || boundary > 2) {
        setCachedConnectivity(NonManifold);
        return;
    }
    if (boundary == 2) {
        setCachedConnectivity(Boundary);
        return;
    }
    if (manifold != edgeCount)
        throw ExceptionPolygonal(
            "Unable to evaluate connectivity on vertex %d (edgeCount=%d borderCount=%d manifoldCount=%d)", "", "", 0,
            static_cast<int>(getId()), edgeCount, boundary, manifold);
    Edge* const start = getFirstEdge();
    Edge* current = start;
    Polygon* previous = nullptr;
    std::int32_t steps = 0;
    do {
        Polygon* polygon = current->getFirstPolygon();
        if (polygon == previous)
            polygon = current->getSecondPolygon();
        if (polygon == nullptr)
            break;
        if (++steps > edgeCount) {
            setCachedConnectivity(NonManifold);
            return;
        }
        current = polygon->getOtherEdgeAtVertex(current, this);
        previous = polygon;
    } while (current != nullptr && current != start);
    setCachedConnectivity(steps == edgeCount ? Manifold : NonManifold);
}

FreeVertex::~FreeVertex() = default;

ORMEL_DESTROYED_DISPATCH(FreeVertex, Vertex)

} // namespace Ormel::Polygonal
