#include "Polygonal/Attributes/Fields/TessellationEdgeFieldAttribute.h"

#include "Polygonal/Elements/Edge.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

void TessellationEdgeFieldAttribute::FieldEdgeAttribute::attachTo(Element* element) {
    element->addElementAttribute(this);
}

bool TessellationEdgeFieldAttribute::FieldEdgeAttribute::adoptLoaded(Element* element) {
    return element->dimension() == 1;
}

TessellationEdgeFieldAttribute::~TessellationEdgeFieldAttribute() = default;

void TessellationEdgeFieldAttribute::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<TessellationEdgeFieldAttribute, Core::Entity>::notifyDestroyed(this);
    // Without detach (a session reset) the edges may be gone already.
    if (request.detach)
        clearRecords();
    TessellationFieldAttribute::destroyIfRequested(request);
}

ORMEL_DESTROYED_LISTENERS(TessellationEdgeFieldAttribute)

FieldElementAttribute* TessellationEdgeFieldAttribute::newElementRecord(Element* element) {
    if (element == nullptr || element->dimension() != 1)
        throw ExceptionPolygonal("the given element must be an edge", "", "", 0);
    return newDefaultRecord(static_cast<Edge*>(element));
}

std::vector<Edge*> TessellationEdgeFieldAttribute::collectEdges() const {
    std::vector<Edge*> edges;
    if (getTessellation() == nullptr)
        return edges;
    getTessellation()->forEachEdge([&edges](Edge* edge) { edges.push_back(edge); });
    for (FreeEdge* edge = getTessellation()->getFreeEdges().first(); edge != nullptr; edge = edge->getNext())
        edges.push_back(edge);
    return edges;
}

void TessellationEdgeFieldAttribute::clearRecords() {
    for (Edge* edge : collectEdges())
        if (ElementAttribute* record = edge->getElementAttribute(this))
            edge->removeElementAttribute(record, false);
}

void TessellationEdgeFieldAttribute::writeRecords(Core::Serializer& serializer) const {
    std::vector<std::pair<const Element*, const FieldElementAttribute*>> records;
    for (Edge* edge : collectEdges())
        if (const FieldElementAttribute* record = getRecord(edge))
            records.emplace_back(edge, record);
    writeRecordBlock(serializer, records);
}

} // namespace Ormel::Polygonal
