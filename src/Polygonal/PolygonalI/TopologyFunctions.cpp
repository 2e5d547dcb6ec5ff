// Reading the topology of a tessellation: its elements by category, the
// neighbourhoods of one element, boundary loops and vertex positions.

#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/PolygonalI/Impl.h"
#include "Polygonal/PolygonalI/Lookups.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/Chains/MeshChainFactories.h"
#include "Polygonal/Topology/TopologyCategoryMask.h"

namespace Ormel::PolygonalI::Impl {

using Polygonal::Edge;
using Polygonal::Polygon;
using Polygonal::Tessellation;
using Polygonal::Vertex;

namespace {

Tessellation* topologyTessellationOf(std::uint32_t id) {
    return resolve<Tessellation>(id, "invalid tessellation");
}
Edge* edgeOf(std::uint32_t id) {
    return resolve<Edge>(id, "invalid edge");
}
Polygon* polygonOf(std::uint32_t id) {
    return resolve<Polygon>(id, "invalid polygon");
}
Vertex* vertexOf(std::uint32_t id) {
    return resolve<Vertex>(id, "invalid vertex");
}

template <class T> std::vector<T*> listed(const Polygonal::ElementList<T>& list) {
    std::vector<T*> elements;
    for (T* element = list.first(); element != nullptr; element = element->getNext())
        elements.push_back(element);
    return elements;
}

Polygonal::TopologyCategoryMask maskOf(const TopologyCategoryMask& category) {
    return {category.dimension, category.connectivity};
}

} // namespace

CoreI::List<std::uint32_t> getEdges(std::uint32_t tessellation, const TopologyCategoryMask& category) {
    return idsOf(topologyTessellationOf(tessellation)->getEdges(maskOf(category)));
}

CoreI::List<std::uint32_t> getVertices(std::uint32_t tessellation, const TopologyCategoryMask& category) {
    return idsOf(topologyTessellationOf(tessellation)->getVertices(maskOf(category)));
}

CoreI::List<std::uint32_t> getPolygons(std::uint32_t tessellation) {
    return idsOf(listed(topologyTessellationOf(tessellation)->getPolygons()));
}

CoreI::List<std::uint32_t> getFreeEdges(std::uint32_t tessellation) {
    return idsOf(listed(topologyTessellationOf(tessellation)->getFreeEdges()));
}

CoreI::List<std::uint32_t> getFreeVertices(std::uint32_t tessellation) {
    return idsOf(listed(topologyTessellationOf(tessellation)->getFreeVertices()));
}

CoreI::List<std::uint32_t> getEdgeVertices(std::uint32_t edge) {
    const Edge* found = edgeOf(edge);
    return idsOf(std::vector<Vertex*>{found->getFirstVertex(), found->getSecondVertex()});
}

CoreI::List<std::uint32_t> getEdgePolygons(std::uint32_t edge) {
    std::vector<Polygon*> polygons;
    for (Polygonal::Element* element : edgeOf(edge)->getIncidentElementVector())
        if (auto* polygon = dynamic_cast<Polygon*>(element))
            polygons.push_back(polygon);
    return idsOf(polygons);
}

CoreI::List<std::uint32_t> getPolygonVertices(std::uint32_t polygon) {
    const Polygon* found = polygonOf(polygon);
    std::vector<Vertex*> corners;
    for (std::int32_t i = 0; i < found->vertexCount(); ++i)
        corners.push_back(found->getVertex(i));
    return idsOf(corners);
}

CoreI::List<std::uint32_t> getPolygonEdges(std::uint32_t polygon) {
    const Polygon* found = polygonOf(polygon);
    std::vector<Edge*> edges;
    for (std::int32_t i = 0; i < found->edgeCount(); ++i)
        edges.push_back(found->getEdge(i));
    return idsOf(edges);
}

CoreI::List<std::uint32_t> getVertexEdges(std::uint32_t vertex) {
    std::vector<Edge*> edges;
    for (Polygonal::Element* element : vertexOf(vertex)->getIncidentElementVector())
        if (auto* edge = dynamic_cast<Edge*>(element))
            edges.push_back(edge);
    return idsOf(edges);
}

CoreI::List<std::uint32_t> getVertexPolygons(std::uint32_t vertex) {
    return idsOf(vertexOf(vertex)->getPolygons());
}

GeomI::Point3 getVertexCoordinates(std::uint32_t vertex) {
    const Geom::Point3& p = vertexOf(vertex)->position;
    return {p.x, p.y, p.z};
}

CoreI::List<CoreI::List<std::uint32_t>> getTessellationBoundaries(std::uint32_t tessellation) {
    Polygonal::MeshChainFactories factories;
    std::vector<Polygonal::MeshChain*> chains;
    topologyTessellationOf(tessellation)->getBoundaryChains(chains, factories);
    CoreI::List<CoreI::List<std::uint32_t>> loops;
    loops.allocate(chains.size());
    for (std::size_t i = 0; i < chains.size(); ++i) {
        std::vector<Polygonal::Edge*> edges;
        for (const Polygonal::OrientedEdge& edge : chains[i]->getEdges(true))
            edges.push_back(edge.edge);
        loops[i] = idsOf(edges);
    }
    return loops;
}

GeomI::Vector3 getNormal(std::uint32_t polygon, std::uint32_t vertex) {
    Polygon* found = polygonOf(polygon);
    // The stored normal first; the walk round the vertex stops at edges
    // sharper than 0.7 radians; corners weigh by angle only.
    const Geom::Point3 normal = found->getVertexNormal(vertexOf(vertex), true, 0.7, false);
    return {normal.x, normal.y, normal.z};
}

} // namespace Ormel::PolygonalI::Impl
