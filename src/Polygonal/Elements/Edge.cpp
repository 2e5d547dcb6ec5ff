#include "Polygonal/Elements/Edge.h"

#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/ExceptionPolygonal.h"

namespace Ormel::Polygonal {

namespace {
Vertex* checkedEnds(Vertex* first, Vertex* second) {
    if (first == second)
        throw ExceptionPolygonal("vertex1 == vertex2", "", "", 0);
    if (first == nullptr)
        throw ExceptionPolygonal("vertex1 == nullptr", "", "", 0);
    if (second == nullptr)
        throw ExceptionPolygonal("vertex2 == nullptr", "", "", 0);
    return first;
}
} // namespace

Edge::Edge(Vertex* first, Vertex* second) : first_(checkedEnds(first, second)), second_(second) {
    first_->addIncidentElement(this, false);
    second_->addIncidentElement(this, false);
}

Edge::~Edge() = default;

ORMEL_DESTROYED_DISPATCH(Edge, Element)

void Edge::write(Core::Serializer& serializer) const {
    Element::write(serializer);
    serializer.writeEntityRef(first_);
    serializer.writeEntityRef(second_);
    writeIncidentList(serializer);
}

void Edge::read(Core::Serializer& serializer) {
    Element::read(serializer);
    first_ = nullptr;
    second_ = nullptr;
    serializer.readEntityRef(first_);
    serializer.readEntityRef(second_);
    readIncidentList(serializer);
}

void Edge::invalidateConnectivity(bool propagate, bool reset) {
    if (reset)
        setCachedConnectivity(NoIncidence);
    Element::invalidateConnectivity(propagate, reset);
    if (reset)
        for (Vertex* vertex : {first_, second_})
            if (vertex != nullptr)
                vertex->invalidateConnectivity(false, true);
}

void Edge::replaceSubElement(Element* old, Element* replacement) {
    if (replacement == nullptr)
        throw ExceptionPolygonal("null element", "", "", 0);
    if (old == first_)
        first_ = static_cast<Vertex*>(replacement);
    else if (old == second_)
        second_ = static_cast<Vertex*>(replacement);
    else
        throw ExceptionPolygonal("unable to replace vertex", "", "", 0);
}

void Edge::removeSubElement(Element* old) {
    if (old == first_)
        first_ = nullptr;
    else if (old == second_)
        second_ = nullptr;
    else
        throw ExceptionPolygonal("element not found", "", "", 0);
}

Element* Edge::getSubElement(std::int32_t i) const {
    return i == 0 ? first_ : i == 1 ? second_ : nullptr;
}

void Edge::computeConnectivity() {
    clearFlag(LineSupportMark);
    switch (incidentElementCount()) {
    case 0:
        setCachedConnectivity(Manifold);
        setFlag(LineSupportMark);
        if (!isFree())
            setFlag(DeletedMark);
        break;
    case 1:
        setCachedConnectivity(Boundary);
        break;
    case 2:
        setCachedConnectivity(Manifold);
        break;
    default:
        setCachedConnectivity(NonManifold);
        break;
    }
}

std::int32_t Edge::supportCode() {
    return getIncidentElements() == nullptr ? 1 : 2;
}

Vertex* Edge::getOtherVertex(const Vertex* vertex) const {
    if (vertex == first_)
        return second_;
    if (vertex == second_)
        return first_;
    return nullptr;
}

Polygon* Edge::getFirstPolygon() const {
    const Core::LinkedList<Element*>* node = getIncidentElements();
    return node != nullptr ? static_cast<Polygon*>(node->value) : nullptr;
}

Polygon* Edge::getSecondPolygon() const {
    const Core::LinkedList<Element*>* node = getIncidentElements();
    return node != nullptr && node->next != nullptr ? static_cast<Polygon*>(node->next->value) : nullptr;
}

Polygon* Edge::getOtherPolygon(const Polygon* polygon) {
    if (getConnectivity() != Manifold)
        return nullptr;
    Polygon* first = getFirstPolygon();
    Polygon* second = getSecondPolygon();
    if (polygon == first)
        return second;
    if (polygon == second)
        return first;
    return nullptr;
}

bool Edge::isConsistentlyOriented() {
    if (getConnectivity() != Manifold)
        return false;
    Polygon* first = getFirstPolygon();
    Polygon* second = getSecondPolygon();
    return first->runsFromFirstVertex(first->indexOfEdge(this)) !=
           second->runsFromFirstVertex(second->indexOfEdge(this));
}

FreeEdge::~FreeEdge() = default;

ORMEL_DESTROYED_DISPATCH(FreeEdge, Edge)

} // namespace Ormel::Polygonal
