#include "Polygonal/Editing/FeatureEdgeMarks.h"

#include "Polygonal/Editing/EdgeFilters.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

namespace {

void setMark(Edge* edge, bool on) {
    for (Element* element : {static_cast<Element*>(edge), static_cast<Element*>(edge->getFirstVertex()),
                             static_cast<Element*>(edge->getSecondVertex())}) {
        if (element == nullptr)
            continue;
        if (on)
            element->setFlag(Element::FeatureMark);
        else
            element->clearFlag(Element::FeatureMark);
    }
}

} // namespace

void markFilteredEdges(const std::vector<EdgeFilter*>& filters, Tessellation& tessellation) {
    tessellation.forEachEdge([&filters](Edge* edge) {
        if (edge->hasFlag(Element::FeatureMark))
            return;
        for (EdgeFilter* filter : filters)
            if (filter->accept(*edge)) {
                setMark(edge, true);
                return;
            }
    });
}

void clearFilteredEdgeMarks(Tessellation& tessellation) {
    tessellation.forEachEdge([](Edge* edge) { setMark(edge, false); });
}

} // namespace Ormel::Polygonal
