// Selections of a tessellation's vertices and edges by topological category.

#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

namespace {

constexpr std::uint8_t visited = Element::TessellationMark;

void markIfSelected(Element* element, const TopologyCategoryMask& mask) {
    if (mask.selects(element->supportCode(), element->getConnectivity()))
        element->setFlag(visited);
}

// Appends the element and clears its mark when it carries one.
template <class T> void takeMarked(T* element, std::vector<T*>& result) {
    if (element != nullptr && element->hasFlag(visited)) {
        element->clearFlag(visited);
        result.push_back(element);
    }
}

// Calls `visit` on every corner vertex, free-edge end and free vertex of the
// collections the mask's dimension bits choose, in walking order.
template <class Visit>
void walkVertices(const Tessellation& mesh, const TopologyCategoryMask& mask, Visit&& visit) {
    if (mask.visitsPolygons())
        for (Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
            for (std::int32_t i = 0; i < polygon->vertexCount(); ++i)
                visit(polygon->getVertex(i));
    if (mask.visitsFreeEdges())
        for (FreeEdge* edge = mesh.getFreeEdges().first(); edge != nullptr; edge = edge->getNext()) {
            visit(edge->getFirstVertex());
            visit(edge->getSecondVertex());
        }
    if (mask.visitsFreeVertices())
        for (FreeVertex* vertex = mesh.getFreeVertices().first(); vertex != nullptr; vertex = vertex->getNext())
            visit(vertex);
}

template <class Visit> void walkEdges(const Tessellation& mesh, const TopologyCategoryMask& mask, Visit&& visit) {
    if (mask.visitsPolygons())
        for (Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
                if (polygon->getEdge(i) != nullptr)
                    visit(polygon->getEdge(i));
    if (mask.visitsFreeEdges())
        for (FreeEdge* edge = mesh.getFreeEdges().first(); edge != nullptr; edge = edge->getNext())
            visit(static_cast<Edge*>(edge));
}

} // namespace

void Tessellation::markEdges(const TopologyCategoryMask& mask) {
    walkEdges(*this, mask, [&](Edge* edge) { markIfSelected(edge, mask); });
}

void Tessellation::markVertices(const TopologyCategoryMask& mask) {
    const bool everyVertex = mask.connectivity == TopologyConnectivityMask::ALL;
    walkVertices(*this, mask, [&](Vertex* vertex) {
        if (vertex == nullptr)
            return;
        if (everyVertex)
            vertex->setFlag(visited);
        else
            markIfSelected(vertex, mask);
    });
}

std::vector<Edge*> Tessellation::getEdges(const TopologyCategoryMask& mask) {
    markEdges(mask);
    std::vector<Edge*> result;
    walkEdges(*this, mask, [&](Edge* edge) { takeMarked(edge, result); });
    return result;
}

std::vector<Vertex*> Tessellation::getVertices(const TopologyCategoryMask& mask) {
    markVertices(mask);
    std::vector<Vertex*> result;
    walkVertices(*this, mask, [&](Vertex* vertex) { takeMarked(vertex, result); });
    return result;
}

void Tessellation::getEdgesAndVertices(std::vector<Edge*>& edges, std::vector<Vertex*>& vertices) {
    const TopologyCategoryMask all;
    markVertices(all);
    markEdges(all);
    walkEdges(*this, all, [&](Edge* edge) {
        if (!edge->hasFlag(visited))
            return;
        edges.push_back(edge);
        takeMarked(edge->getFirstVertex(), vertices);
        takeMarked(edge->getSecondVertex(), vertices);
        edge->clearFlag(visited);
    });
    for (FreeVertex* vertex = freeVertices_.first(); vertex != nullptr; vertex = vertex->getNext())
        takeMarked(static_cast<Vertex*>(vertex), vertices);
}

std::vector<FreeEdge*> Tessellation::getFreeEdgeVector() const {
    std::vector<FreeEdge*> result;
    result.reserve(static_cast<std::size_t>(freeEdgeCount_));
    for (FreeEdge* edge = freeEdges_.first(); edge != nullptr; edge = edge->getNext())
        result.push_back(edge);
    return result;
}

void Tessellation::forEachEdge(std::function<void(Edge*)> function) {
    const TopologyCategoryMask polygonEdges{TopologyDimensionMask::FACE, TopologyConnectivityMask::ALL};
    walkEdges(*this, polygonEdges, [](Edge* edge) { edge->setFlag(visited); });
    try {
        walkEdges(*this, polygonEdges, [&](Edge* edge) {
            if (!edge->hasFlag(visited))
                return;
            function(edge);
            edge->clearFlag(visited);
        });
    } catch (...) {
        // The edges not reached keep no mark: a later selection would take them.
        walkEdges(*this, polygonEdges, [](Edge* edge) { edge->clearFlag(visited); });
        throw;
    }
}

} // namespace Ormel::Polygonal
