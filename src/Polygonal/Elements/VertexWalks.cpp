// Walks around a vertex: its ordered neighbours, the polygons between two of
// its edges, and whether its fan is consistently oriented.

#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"

namespace Ormel::Polygonal {

std::vector<Vertex*> Vertex::getOrderedNeighbours() {
    std::vector<Vertex*> neighbours;
    walkTurning([this, &neighbours](Edge* edge, Polygon* crossed) {
        neighbours.push_back(edge->getOtherVertex(this));
        if (crossed != nullptr && crossed->isQuadrangle())
            neighbours.push_back(crossed->getVertex((crossed->indexOfVertex(this) + 2) % 4));
    });
    return neighbours;
}

bool Vertex::collectPolygonsBetween(Edge* from, Edge* to, std::vector<Polygon*>& polygons) {
    auto atThisVertex = [this](const Edge* edge) {
        return edge != nullptr && (edge->getFirstVertex() == this || edge->getSecondVertex() == this);
    };
    if (!atThisVertex(from) || !atThisVertex(to))
        return false;
    Edge* edge = from;
    std::size_t steps = 0;
    const std::size_t limit = static_cast<std::size_t>(incidentElementCount()) + 1;
    while (edge != to) {
        if (!edge->isBoundary() && !edge->isConsistentlyOriented())
            return false;
        Polygon* leaving = nullptr;
        for (Polygon* polygon : {edge->getFirstPolygon(), edge->getSecondPolygon()})
            if (polygon != nullptr &&
                polygon->runsFromFirstVertex(polygon->indexOfEdge(edge)) == (edge->getFirstVertex() == this))
                leaving = polygon;
        // A walk that goes round without meeting `to` stops too.
        if (leaving == nullptr || ++steps > limit)
            return false;
        polygons.push_back(leaving);
        edge = leaving->getOtherEdgeAtVertex(edge, this);
        if (edge == nullptr)
            return false;
    }
    return true;
}

bool Vertex::isConsistentlyOriented(std::int32_t* edgeCount) {
    if (edgeCount != nullptr)
        *edgeCount = -1;
    std::int32_t count = 0;
    for (const Core::LinkedList<Element*>* node = getIncidentElements(); node != nullptr; node = node->next) {
        auto* edge = static_cast<Edge*>(node->value);
        if (!edge->isBoundary() && !edge->isConsistentlyOriented())
            return false;
        ++count;
    }
    if (edgeCount != nullptr)
        *edgeCount = count;
    return true;
}

} // namespace Ormel::Polygonal
