// Clearing the marks the mesh algorithms leave on elements: one walk over
// the lists, touching only the kinds asked for. Marks are not geometry:
// nothing is locked or reported.

#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

namespace {

struct MarkChoice {
    bool polygons;
    bool edges;
    bool vertices;
    bool freeEdges;
    bool freeVertices;
};

template <class Clear> void clearMarks(const Tessellation& mesh, const MarkChoice& c, Clear clear) {
    if (!c.polygons && !c.edges && !c.vertices && !c.freeEdges && !c.freeVertices)
        return;
    for (Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        if (c.polygons)
            clear(polygon);
        if (!c.edges && !c.vertices)
            continue;
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
            Edge* edge = polygon->getEdge(i);
            if (c.edges)
                clear(edge);
            if (c.vertices) {
                clear(edge->getFirstVertex());
                clear(edge->getSecondVertex());
            }
        }
    }
    if (c.freeEdges || c.edges || c.vertices)
        for (FreeEdge* edge = mesh.getFreeEdges().first(); edge != nullptr; edge = edge->getNext()) {
            if (c.freeEdges || c.edges)
                clear(edge);
            if (c.vertices) {
                clear(edge->getFirstVertex());
                clear(edge->getSecondVertex());
            }
        }
    if (c.freeVertices || c.vertices)
        for (FreeVertex* vertex = mesh.getFreeVertices().first(); vertex != nullptr; vertex = vertex->getNext())
            clear(vertex);
}

void clearFlag(const Tessellation& mesh, const MarkChoice& choice, std::uint8_t flag) {
    clearMarks(mesh, choice, [flag](Element* element) { element->clearFlag(flag); });
}

void clearProcessFlag(const Tessellation& mesh, const MarkChoice& choice, std::uint8_t flag) {
    clearMarks(mesh, choice, [flag](Element* element) { element->clearProcessFlag(flag); });
}

} // namespace

void Tessellation::clearAttributeMarks(bool polygons, bool edges, bool vertices, bool freeEdges, bool freeVertices) {
    clearFlag(*this, {polygons, edges, vertices, freeEdges, freeVertices}, Element::AttributeMark);
}

void Tessellation::clearProcessMarks(bool polygons, bool edges, bool vertices, bool freeEdges, bool freeVertices) {
    clearProcessFlag(*this, {polygons, edges, vertices, freeEdges, freeVertices}, Element::ProcessMark1);
}

void Tessellation::clearProcess2Marks(bool polygons, bool edges, bool vertices, bool freeEdges, bool freeVertices) {
    clearProcessFlag(*this, {polygons, edges, vertices, freeEdges, freeVertices}, Element::ProcessMark2);
}

void Tessellation::clearProcess3Marks(bool polygons, bool edges, bool vertices, bool freeEdges, bool freeVertices) {
    clearProcessFlag(*this, {polygons, edges, vertices, freeEdges, freeVertices}, Element::ProcessMark3);
}

void Tessellation::clearProcess4Marks(bool polygons, bool edges, bool vertices, bool freeEdges, bool freeVertices) {
    clearProcessFlag(*this, {polygons, edges, vertices, freeEdges, freeVertices}, Element::ProcessMark4);
}

void Tessellation::clearProcess5Marks(bool polygons, bool edges, bool vertices, bool freeEdges, bool freeVertices) {
    clearProcessFlag(*this, {polygons, edges, vertices, freeEdges, freeVertices}, Element::ProcessMark5);
}

} // namespace Ormel::Polygonal
