// Marks on whole categories of elements, counts and totals.

#include "Polygonal/Chains/ChainBuilders.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

namespace {

struct Categories {
    bool polygons, edges, vertices, freeEdges, freeVertices;
};

template <class Mark> void markCategories(const Tessellation& mesh, const Categories& c, Mark&& mark) {
    if (!(c.polygons || c.edges || c.vertices || c.freeEdges || c.freeVertices))
        return;
    for (Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        if (c.polygons)
            mark(polygon);
        if (!(c.edges || c.vertices))
            continue;
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
            Edge* edge = polygon->getEdge(i);
            if (edge == nullptr)
                continue;
            if (c.edges)
                mark(edge);
            if (c.vertices) {
                mark(edge->getFirstVertex());
                mark(edge->getSecondVertex());
            }
        }
    }
    if (c.freeEdges || c.edges || c.vertices)
        for (FreeEdge* edge = mesh.getFreeEdges().first(); edge != nullptr; edge = edge->getNext()) {
            if (c.freeEdges || c.edges)
                mark(edge);
            if (c.vertices) {
                mark(edge->getFirstVertex());
                mark(edge->getSecondVertex());
            }
        }
    if (c.freeVertices || c.vertices)
        for (FreeVertex* vertex = mesh.getFreeVertices().first(); vertex != nullptr; vertex = vertex->getNext())
            mark(vertex);
}

} // namespace

void Tessellation::setProcessMarks(bool polygons, bool edges, bool vertices, bool freeEdges, bool freeVertices) {
    markCategories(*this, {polygons, edges, vertices, freeEdges, freeVertices}, [](Element* element) {
        if (element != nullptr)
            element->setProcessFlag(Element::ProcessMark1);
    });
}

void Tessellation::setTessellationMarks(bool polygons, bool edges, bool vertices, bool freeEdges, bool freeVertices) {
    markCategories(*this, {polygons, edges, vertices, freeEdges, freeVertices}, [](Element* element) {
        if (element != nullptr)
            element->setFlag(Element::TessellationMark);
    });
}

void Tessellation::recountVertices() {
    vertexCount_ = 0;
    for (Polygon* polygon = polygons_.first(); polygon != nullptr; polygon = polygon->getNext())
        for (std::int32_t i = 0; i < polygon->vertexCount(); ++i) {
            Vertex* vertex = polygon->getVertex(i);
            if (vertex != nullptr && !vertex->hasProcessFlag(Element::ProcessMark1)) {
                vertex->setProcessFlag(Element::ProcessMark1);
                ++vertexCount_;
            }
        }
    for (Polygon* polygon = polygons_.first(); polygon != nullptr; polygon = polygon->getNext())
        for (std::int32_t i = 0; i < polygon->vertexCount(); ++i)
            if (Vertex* vertex = polygon->getVertex(i))
                vertex->clearProcessFlag(Element::ProcessMark1);
}

double Tessellation::getTotalArea(const Geom::Matrix4* transform) const {
    double total = 0;
    for (const Polygon* polygon = polygons_.first(); polygon != nullptr; polygon = polygon->getNext())
        total += polygon->area(transform);
    return total;
}

void Tessellation::splitNonManifoldVertices() {
    for (Vertex* vertex : getVertices({TopologyDimensionMask::FACE, TopologyConnectivityMask::NONMANIFOLD}))
        vertex->splitNonManifold(nullptr);
}

void Tessellation::getBoundaryChains(std::vector<MeshChain*>& result, MeshChainFactories& factories) {
    const std::vector<MeshChain*> loops =
        buildClosedLoops(getEdges({TopologyDimensionMask::FACE, TopologyConnectivityMask::BOUNDARY}), factories);
    result.insert(result.end(), loops.begin(), loops.end());
}

} // namespace Ormel::Polygonal
