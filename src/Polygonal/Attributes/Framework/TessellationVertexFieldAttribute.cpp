#include "Polygonal/Attributes/Framework/TessellationVertexFieldAttribute.h"

#include "Core/Persistence/Serializer.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"


namespace Ormel::Polygonal {

void TessellationVertexFieldAttribute::FieldVertexAttribute::attachTo(Element* element) {
    element->addElementAttribute(this);
}

bool TessellationVertexFieldAttribute::FieldVertexAttribute::adoptLoaded(Element* element) {
    return element->dimension() == 0;
}

TessellationVertexFieldAttribute::~TessellationVertexFieldAttribute() = default;

void TessellationVertexFieldAttribute::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<TessellationVertexFieldAttribute, Core::Entity>::notifyDestroyed(this);
    if (request.detach && getTessellation() != nullptr)
        removeAllRecords();
    TessellationFieldAttribute::destroyIfRequested(request);
}

ORMEL_DESTROYED_LISTENERS(TessellationVertexFieldAttribute)

FieldElementAttribute* TessellationVertexFieldAttribute::newElementRecord(Element* element) {
    if (element == nullptr || element->dimension() != 0)
        throw ExceptionPolygonal("the given element must be a vertex", "", "", 0);
    return newVertexRecord(static_cast<Vertex*>(element));
}

void TessellationVertexFieldAttribute::removeAllRecords() {
    if (getTessellation() == nullptr)
        return;
    for (Vertex* vertex : collectTessellationVertices(*getTessellation()))
        if (ElementAttribute* record = vertex->getElementAttribute(this))
            vertex->removeElementAttribute(record, false);
}

void TessellationVertexFieldAttribute::writeRecords(Core::Serializer& serializer) const {
    std::vector<std::pair<const Element*, const FieldElementAttribute*>> records;
    if (getTessellation() != nullptr)
        for (Vertex* vertex : collectTessellationVertices(*getTessellation()))
            if (const FieldElementAttribute* record = getRecord(vertex))
                records.emplace_back(vertex, record);
    writeRecordBlock(serializer, records);
}

std::vector<Vertex*> collectTessellationVertices(const Tessellation& tessellation) {
    // Seen vertices carry the attribute layer's own mark until the walk ends.
    std::vector<Vertex*> vertices;
    vertices.reserve(static_cast<std::size_t>(tessellation.vertexCount() + tessellation.freeVertexCount()));
    auto add = [&](Vertex* vertex) {
        if (vertex != nullptr && !vertex->hasFlag(Element::AttributeMark)) {
            vertex->setFlag(Element::AttributeMark);
            vertices.push_back(vertex);
        }
    };
    for (Polygon* polygon = tessellation.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
        for (std::int32_t i = 0; i < polygon->vertexCount(); ++i)
            add(polygon->getVertex(i));
    for (FreeEdge* edge = tessellation.getFreeEdges().first(); edge != nullptr; edge = edge->getNext()) {
        add(edge->getFirstVertex());
        add(edge->getSecondVertex());
    }
    for (FreeVertex* vertex = tessellation.getFreeVertices().first(); vertex != nullptr; vertex = vertex->getNext())
        add(vertex);
    for (Vertex* vertex : vertices)
        vertex->clearFlag(Element::AttributeMark);
    return vertices;
}

} // namespace Ormel::Polygonal
