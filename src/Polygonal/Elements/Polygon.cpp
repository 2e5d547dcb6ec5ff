#include "Polygonal/Elements/Polygon.h"

#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Vertex.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

Polygon::~Polygon() = default;

ORMEL_DESTROYED_DISPATCH(Polygon, Element)

void Polygon::write(Core::Serializer& serializer) const {
    Element::write(serializer);
    for (std::int32_t i = 0; i < edgeCount(); ++i)
        serializer.writeEntityRef(edges_[static_cast<std::size_t>(i)]);
}

void Polygon::read(Core::Serializer& serializer) {
    Element::read(serializer);
    for (std::int32_t i = 0; i < edgeCount(); ++i) {
        edges_[static_cast<std::size_t>(i)] = nullptr;
        serializer.readEntityRef(edges_[static_cast<std::size_t>(i)]);
    }
}

void Polygon::replaceSubElement(Element* old, Element* replacement) {
    for (std::int32_t i = 0; i < edgeCount(); ++i)
        if (edges_[static_cast<std::size_t>(i)] == old) {
            edges_[static_cast<std::size_t>(i)] = static_cast<Edge*>(replacement);
            return;
        }
    throw ExceptionPolygonal("element not found", "", "", 0);
}

void Polygon::removeSubElement(Element* old) {
    for (std::int32_t i = 0; i < edgeCount(); ++i)
        if (edges_[static_cast<std::size_t>(i)] == old) {
            edges_[static_cast<std::size_t>(i)] = nullptr;
            return;
        }
    throw ExceptionPolygonal("element not found", "", "", 0);
}

Vertex* Polygon::getVertex(std::int32_t i) const {
    const Edge* edge = edges_[static_cast<std::size_t>(i)];
    if (edge == nullptr)
        return nullptr;
    return runsFromFirstVertex(i) ? edge->getFirstVertex() : edge->getSecondVertex();
}

Element* Polygon::getSubElement(std::int32_t i) const {
    return i >= 0 && i < edgeCount() ? edges_[static_cast<std::size_t>(i)] : nullptr;
}

std::int32_t Polygon::indexOfVertex(const Vertex* vertex) const {
    for (std::int32_t i = 0; i < edgeCount(); ++i)
        if (getVertex(i) == vertex)
            return i;
    throw ExceptionPolygonal("polygon does not contains this vertex", "", "", 0);
}

std::int32_t Polygon::indexOfEdge(const Edge* edge) const {
    for (std::int32_t i = 0; i < edgeCount(); ++i)
        if (edges_[static_cast<std::size_t>(i)] == edge)
            return i;
    throw ExceptionPolygonal("polygon does not contains this edge", "", "", 0);
}

Edge* Polygon::getOtherEdgeAtVertex(const Edge* edge, const Vertex* vertex) const {
    for (std::int32_t i = 0; i < edgeCount(); ++i) {
        Edge* candidate = edges_[static_cast<std::size_t>(i)];
        if (candidate != nullptr && candidate != edge &&
            (candidate->getFirstVertex() == vertex || candidate->getSecondVertex() == vertex))
            return candidate;
    }
    return nullptr;
}

void Polygon::setEdgeSlot(std::int32_t i, Edge* edge, bool runsFromFirst) {
    edges_[static_cast<std::size_t>(i)] = edge;
    const auto bit = static_cast<std::uint8_t>(1u << i);
    if (runsFromFirst)
        setFlag(bit);
    else
        clearFlag(bit);
}

void Polygon::attachEdge(std::int32_t i, Edge* edge, bool runsFromFirst) {
    setEdgeSlot(i, edge, runsFromFirst);
    edge->addIncidentElement(this, false);
}

Edge* Polygon::edgeBetween(Tessellation* mesh, Vertex* from, Vertex* to) {
    if (Edge* existing = from->getEdgeTo(to))
        return existing;
    return Tessellation::createEdge(mesh, from, to);
}

void Polygon::releaseEdges() {
    for (Edge*& edge : edges_)
        if (edge != nullptr) {
            edge->removeIncidentElement(this);
            edge = nullptr;
        }
}

namespace {
void checkCorners(std::initializer_list<Vertex*> corners) {
    for (Vertex* corner : corners)
        if (corner == nullptr)
            throw ExceptionPolygonal("invalid argument", "", "", 0);
    for (auto a = corners.begin(); a != corners.end(); ++a)
        for (auto b = a + 1; b != corners.end(); ++b)
            if (*a == *b)
                throw ExceptionPolygonal("invalid polygon", "", "", 0);
}
} // namespace

Triangle::Triangle(Tessellation* mesh, Vertex* a, Vertex* b, Vertex* c) {
    checkCorners({a, b, c});
    try {
        // Edges of a towards b and towards c, whatever their direction.
        Edge* ab = nullptr;
        Edge* ca = nullptr;
        bool abFromA = true;
        bool caToA = true;
        for (const Core::LinkedList<Element*>* node = a->getIncidentElements(); node != nullptr; node = node->next) {
            auto* edge = static_cast<Edge*>(node->value);
            Vertex* other = edge->getOtherVertex(a);
            if (ab == nullptr && other == b) {
                ab = edge;
                abFromA = edge->getFirstVertex() == a;
            } else if (ca == nullptr && other == c) {
                ca = edge;
                caToA = edge->getFirstVertex() != a;
            }
            if (ab != nullptr && ca != nullptr)
                break;
        }
        if (ab == nullptr)
            ab = Tessellation::createEdge(mesh, a, b);
        attachEdge(0, ab, abFromA);
        if (ca == nullptr)
            ca = Tessellation::createEdge(mesh, c, a);
        attachEdge(2, ca, caToA);
        Edge* bc = b->getEdgeTo(c);
        const bool bcFromB = bc == nullptr || bc->getFirstVertex() == b;
        attachEdge(1, bc != nullptr ? bc : Tessellation::createEdge(mesh, b, c), bcFromB);
    } catch (...) {
        releaseEdges();
        throw;
    }
}

Triangle::~Triangle() = default;

ORMEL_DESTROYED_DISPATCH(Triangle, Polygon)

Quadrangle::Quadrangle(Tessellation* mesh, Vertex* v0, Vertex* v1, Vertex* v2, Vertex* v3) {
    checkCorners({v0, v1, v2, v3});
    const std::array<Vertex*, 4> corners{v0, v1, v2, v3};
    try {
        for (std::int32_t i = 0; i < 4; ++i) {
            Vertex* from = corners[static_cast<std::size_t>(i)];
            Vertex* to = corners[static_cast<std::size_t>((i + 1) % 4)];
            Edge* edge = edgeBetween(mesh, from, to);
            attachEdge(i, edge, edge->getFirstVertex() == from);
        }
    } catch (...) {
        releaseEdges();
        throw;
    }
}

Quadrangle::~Quadrangle() = default;

ORMEL_DESTROYED_DISPATCH(Quadrangle, Polygon)

} // namespace Ormel::Polygonal
