// The debugging check that no walk left a mark on an element.

#include "Core/Logging/Log.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

namespace {

struct Mark {
    bool processByte;
    std::uint8_t bit;
    const char* word;
};

// In the order they are tested.
constexpr Mark marks[] = {
    {false, Element::TessellationMark, "Tessellation"}, {false, Element::Tessellation2Mark, "Tessellation2"},
    {false, Element::AttributeMark, "Attribute"},       {true, Element::ProcessMark1, "Process"},
    {true, Element::ProcessMark2, "Process2"},          {true, Element::ProcessMark3, "Process3"},
    {true, Element::ProcessMark4, "Process4"},          {true, Element::ProcessMark5, "Process5"},
    {true, Element::PatchMark, "Patch"},
};

// Logs and answers true when the element carries one of the marks.
bool reportMark(const Element* element, const char* position) {
    if (element == nullptr)
        return false;
    for (const Mark& mark : marks) {
        const bool set = mark.processByte ? element->hasProcessFlag(mark.bit) : element->hasFlag(mark.bit);
        if (set) {
            Core::printInfo("%s flag on %s\n", mark.word, position);
            return true;
        }
    }
    return false;
}

bool reportEdge(const Edge* edge, const char* edgeWord, const char* firstWord, const char* secondWord) {
    return reportMark(edge, edgeWord) || reportMark(edge->getFirstVertex(), firstWord) ||
           reportMark(edge->getSecondVertex(), secondWord);
}

} // namespace

bool Tessellation::checkFlags() const {
    for (const Polygon* polygon = polygons_.first(); polygon != nullptr; polygon = polygon->getNext()) {
        if (reportMark(polygon, "poly"))
            return true;
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            if (polygon->getEdge(i) != nullptr && reportEdge(polygon->getEdge(i), "edge", "edgeVtx1", "edgeVtx2"))
                return true;
    }
    for (const FreeEdge* edge = freeEdges_.first(); edge != nullptr; edge = edge->getNext())
        if (reportEdge(edge, "lineEdge", "lineEdgeVtx1", "lineEdgeVtx2"))
            return true;
    for (const FreeVertex* vertex = freeVertices_.first(); vertex != nullptr; vertex = vertex->getNext())
        if (reportMark(vertex, "vtx"))
            return true;
    return false;
}

} // namespace Ormel::Polygonal
