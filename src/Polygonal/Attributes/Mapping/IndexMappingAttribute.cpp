#include "Polygonal/Attributes/Mapping/IndexMappingAttribute.h"

#include "Core/Persistence/Serializer.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

using IndexRecord = IndexMappingAttribute::IndexMappingElementAttribute;

FieldElementAttribute* IndexRecord::cloneFor(TessellationFieldAttribute* attribute) const {
    return new IndexMappingElementAttribute(attribute, index);
}

void IndexRecord::write(Core::Serializer& serializer) const {
    serializer.writeInt32(index);
}

IndexMappingAttribute::IndexMappingAttribute(const std::string& name, Tessellation* tessellation) {
    attach(name, tessellation);
}

IndexMappingAttribute::~IndexMappingAttribute() = default;

void IndexMappingAttribute::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<IndexMappingAttribute, Core::Entity>::notifyDestroyed(this);
    if (request.detach && getTessellation() != nullptr)
        removeAllRecords();
    TessellationFieldAttribute::destroyIfRequested(request);
}

ORMEL_DESTROYED_LISTENERS(IndexMappingAttribute)

TessellationAttribute* IndexMappingAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new IndexMappingAttribute(getName(), tessellation);
}

TessellationElementAttribute::ElementAttribute* IndexMappingAttribute::copyRecord(ElementAttribute* record,
                                                                                   Element* element) {
    if (record == nullptr || record->getAttribute() == this)
        return nullptr;
    return TessellationFieldAttribute::copyRecord(record, element);
}

FieldElementAttribute* IndexMappingAttribute::newElementRecord(Element* element) {
    return addIndex(element, -1);
}

FieldElementAttribute* IndexMappingAttribute::readRecord(Core::Serializer& serializer) {
    std::int32_t index = -1;
    serializer.readInt32(index);
    return new IndexRecord(this, index);
}

IndexRecord* IndexMappingAttribute::addIndex(Element* element, std::int32_t index) {
    auto* record = new IndexRecord(this, index);
    element->addElementAttribute(record);
    return record;
}

std::int32_t IndexMappingAttribute::getIndex(const Element* element) const {
    const auto* record = static_cast<const IndexRecord*>(getRecord(element));
    return record != nullptr ? record->index : -1;
}

std::vector<Element*> IndexMappingAttribute::collectElements() const {
    std::vector<Element*> elements;
    const Tessellation* tessellation = getTessellation();
    if (tessellation == nullptr)
        return elements;
    // AttributeMark keeps shared edges and vertices to one visit; it is
    // cleared again below.
    auto visit = [&elements](Element* element) {
        if (element == nullptr || element->hasFlag(Element::AttributeMark))
            return;
        element->setFlag(Element::AttributeMark);
        elements.push_back(element);
    };
    auto visitEdge = [&visit](Edge* edge) {
        visit(edge);
        if (edge != nullptr) {
            visit(edge->getFirstVertex());
            visit(edge->getSecondVertex());
        }
    };
    for (Polygon* polygon = tessellation->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        visit(polygon);
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            visitEdge(polygon->getEdge(i));
    }
    for (FreeEdge* edge = tessellation->getFreeEdges().first(); edge != nullptr; edge = edge->getNext())
        visitEdge(edge);
    for (FreeVertex* vertex = tessellation->getFreeVertices().first(); vertex != nullptr; vertex = vertex->getNext())
        visit(vertex);
    for (Element* element : elements)
        element->clearFlag(Element::AttributeMark);
    return elements;
}

void IndexMappingAttribute::removeAllRecords() {
    for (Element* element : collectElements())
        if (FieldElementAttribute* record = getRecord(element))
            element->removeElementAttribute(record);
}

void IndexMappingAttribute::writeRecords(Core::Serializer& serializer) const {
    std::vector<std::pair<const Element*, const FieldElementAttribute*>> records;
    for (Element* element : collectElements())
        if (const FieldElementAttribute* record = getRecord(element))
            records.emplace_back(element, record);
    writeRecordBlock(serializer, records);
}

} // namespace Ormel::Polygonal
