#pragma once
// A consistency check of a whole tessellation, run after every topological
// test: counters equal what the lists and walks find, every incidence is
// seen from both sides, every reachable element is the mesh's own, alive
// and free of temporary marks.

#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

namespace Ormel::Polygonal::Testing {

inline bool lists(const Element* owner, const Element* element) {
    for (const Core::LinkedList<Element*>* node = owner->getIncidentElements(); node != nullptr; node = node->next)
        if (node->value == element)
            return true;
    return false;
}

// Empty when the tessellation is consistent; otherwise one line per fault.
inline std::string checkTessellation(const Tessellation& mesh) {
    std::ostringstream faults;
    std::set<const Vertex*> vertices;
    std::set<const Edge*> edges;
    auto checkElement = [&](const Element* element, const char* what) {
        if (element->getOwnMesh() != &mesh)
            faults << what << " of another mesh\n";
        if (element->isDeleted())
            faults << "deleted " << what << " reachable\n";
        if ((element->getFlags() & 0xE0) != 0 && element->dimension() != 2)
            faults << "temporary mark left on " << what << "\n";
        if ((element->getProcessFlags() & 0x3F) != 0)
            faults << "process mark left on " << what << "\n";
    };
    auto checkEdge = [&](const Edge* edge) {
        if (!edges.insert(edge).second)
            return;
        checkElement(edge, "edge");
        for (const Vertex* vertex : {edge->getFirstVertex(), edge->getSecondVertex()}) {
            if (vertex == nullptr) {
                faults << "edge without vertex\n";
                continue;
            }
            if (!lists(vertex, edge))
                faults << "vertex does not list its edge\n";
            if (vertices.insert(vertex).second)
                checkElement(vertex, "vertex");
        }
        for (const Core::LinkedList<Element*>* node = edge->getIncidentElements(); node != nullptr;
             node = node->next) {
            const auto* polygon = static_cast<const Polygon*>(node->value);
            bool found = false;
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
                found = found || polygon->getEdge(i) == edge;
            if (!found)
                faults << "edge lists a polygon that does not use it\n";
        }
    };
    std::int32_t triangles = 0;
    std::int32_t quadrangles = 0;
    std::set<const Polygon*> polygons;
    for (const Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        if (!polygons.insert(polygon).second) {
            faults << "polygon listed twice\n";
            break;
        }
        checkElement(polygon, "polygon");
        (polygon->isTriangle() ? triangles : quadrangles) += 1;
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
            const Edge* edge = polygon->getEdge(i);
            if (edge == nullptr) {
                faults << "polygon with an empty edge slot\n";
                continue;
            }
            if (!lists(edge, polygon))
                faults << "edge does not list its polygon\n";
            const std::int32_t next = (i + 1) % polygon->edgeCount();
            if (polygon->getEdge(next) != nullptr) {
                const Vertex* end = polygon->runsFromFirstVertex(i) ? edge->getSecondVertex() : edge->getFirstVertex();
                if (end != polygon->getVertex(next))
                    faults << "polygon edges do not form a cycle\n";
            }
            checkEdge(edge);
        }
    }
    std::int32_t freeEdges = 0;
    for (const FreeEdge* edge = mesh.getFreeEdges().first(); edge != nullptr; edge = edge->getNext()) {
        ++freeEdges;
        checkEdge(edge);
    }
    std::int32_t freeVertices = 0;
    for (const FreeVertex* vertex = mesh.getFreeVertices().first(); vertex != nullptr; vertex = vertex->getNext()) {
        ++freeVertices;
        if (vertices.insert(vertex).second)
            checkElement(vertex, "free vertex");
    }
    for (const Vertex* vertex : vertices)
        for (const Core::LinkedList<Element*>* node = vertex->getIncidentElements(); node != nullptr;
             node = node->next)
            if (edges.count(static_cast<const Edge*>(node->value)) == 0)
                faults << "vertex lists an edge the mesh does not reach\n";
    const auto plainVertices = std::count_if(vertices.begin(), vertices.end(), [](const Vertex* v) { return !v->isFree(); });
    const auto plainEdges = std::count_if(edges.begin(), edges.end(), [](const Edge* e) { return !e->isFree(); });
    if (triangles != mesh.triangleCount() || quadrangles != mesh.quadrangleCount())
        faults << "polygon counters " << mesh.triangleCount() << "/" << mesh.quadrangleCount() << " for "
               << triangles << "/" << quadrangles << " listed\n";
    if (freeEdges != mesh.lineSegmentCount() || freeVertices != mesh.freeVertexCount())
        faults << "free element counters differ from the lists\n";
    if (plainVertices != mesh.vertexCount())
        faults << "vertexCount " << mesh.vertexCount() << " for " << plainVertices << " reachable\n";
    if (plainEdges != mesh.edgeCount())
        faults << "edgeCount " << mesh.edgeCount() << " for " << plainEdges << " reachable\n";
    return faults.str();
}

} // namespace Ormel::Polygonal::Testing
