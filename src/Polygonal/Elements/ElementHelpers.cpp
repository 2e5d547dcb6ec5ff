// Small queries and hand-overs of edges, vertices and polygons.

#include "Core/Exception.h"
#include "Geom/AABB.h"
#include "Geom/Matrix4.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <memory>

namespace Ormel::Polygonal {

Vertex* Edge::getCommonVertex(const Edge* other) const {
    if (first_ == other->first_ || first_ == other->second_)
        return first_;
    if (second_ == other->first_ || second_ == other->second_)
        return second_;
    return nullptr;
}

Polygon* Edge::getPolygonSharedWith(const Edge* other) const {
    for (const Core::LinkedList<Element*>* node = getIncidentElements(); node != nullptr; node = node->next) {
        auto* polygon = static_cast<Polygon*>(node->value);
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            if (polygon->getEdge(i) == other)
                return polygon;
    }
    return nullptr;
}

Polygon* Edge::getPolygonWithOrientation(bool bit) const {
    for (Polygon* polygon : {getFirstPolygon(), getSecondPolygon()})
        if (polygon != nullptr && polygon->runsFromFirstVertex(polygon->indexOfEdge(this)) == bit)
            return polygon;
    return nullptr;
}

Geom::Point3 Edge::getVector(bool fromFirst) const {
    return fromFirst ? second_->position - first_->position : first_->position - second_->position;
}

double Edge::getLength() const {
    return first_->position.distance(second_->position);
}

double Edge::getSquaredLength() const {
    return first_->position.squaredDistance(second_->position);
}

void Element::transferTo(Element* replacement) {
    replacement->incident_ = incident_;
    incident_ = nullptr;
    replacement->records_ = records_;
    records_ = nullptr;
    for (Core::LinkedList<Element*>* node = replacement->incident_; node != nullptr; node = node->next)
        node->value->replaceSubElement(this, replacement);
    replacement->invalidateConnectivity(true, true);
}

Edge* FreeEdge::toEdge() {
    Edge* edge = Tessellation::createEdge(getOwnMesh(), getFirstVertex(), getSecondVertex());
    transferTo(edge);
    destroyIfRequested(Core::Entity::deletion);
    return edge;
}

double Vertex::getAngleSum() {
    if (getConnectivity() != Manifold)
        throw ExceptionPolygonal("the vertex is not manifold", "", "", 0);
    const std::vector<Edge*> edges = getOrderedEdges();
    double sum = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const Vertex* a = edges[i]->getOtherVertex(this);
        const Vertex* b = edges[(i + 1) % edges.size()]->getOtherVertex(this);
        if (a == nullptr || b == nullptr)
            throw ExceptionPolygonal("the 2 edges are not connected to the vertex", "", "", 0);
        sum += Geom::angleBetween(a->position - position, b->position - position);
    }
    return sum;
}

void Polygon::constructFromEdges(const std::vector<Edge*>& edges, const std::vector<std::uint8_t>& orientations) {
    if (static_cast<std::int32_t>(edges.size()) != edgeCount())
        throw ExceptionPolygonal("not enough edges to construct a polygon", "", "", 0);
    if (orientations.size() != edges.size())
        throw ExceptionPolygonal("invalid orientations of edges", "", "", 0);
    setFlags(Element::ConnectivityBits, 0);
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (edges[i] == nullptr || (i > 0 && edges[i] == edges[i - 1])) {
            releaseEdges();
            throw ExceptionPolygonal("invalid polygon", "", "", 0);
        }
        attachEdge(static_cast<std::int32_t>(i), edges[i], orientations[i] != 0);
    }
}

Polygon* createPolygonFromEdges(const std::vector<Edge*>& edges, const std::vector<std::uint8_t>& orientations) {
    if (edges.size() != orientations.size())
        throw ExceptionPolygonal("edges.size() != orientations.size()", "", "", 0);
    std::unique_ptr<Polygon> polygon;
    if (edges.size() == 3)
        polygon.reset(new Triangle(Core::Entity::Unregistered{}));
    else if (edges.size() == 4)
        polygon.reset(new Quadrangle(Core::Entity::Unregistered{}));
    else
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    polygon->constructFromEdges(edges, orientations);
    return polygon.release();
}

Geom::AABB Tessellation::computeBoundingBox(const Geom::Matrix4& matrix) const {
    const bool identity = matrix.isIdentity();
    Geom::AABB box;
    auto add = [&](const Vertex* vertex) {
        if (vertex != nullptr)
            box.addPoint(identity ? vertex->position : matrix.transformPoint(vertex->position));
    };
    for (const Polygon* polygon = polygons_.first(); polygon != nullptr; polygon = polygon->getNext())
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            add(polygon->getVertex(i));
    for (const FreeEdge* edge = freeEdges_.first(); edge != nullptr; edge = edge->getNext()) {
        add(edge->getFirstVertex());
        add(edge->getSecondVertex());
    }
    for (const FreeVertex* vertex = freeVertices_.first(); vertex != nullptr; vertex = vertex->getNext())
        add(vertex);
    return box;
}

} // namespace Ormel::Polygonal
