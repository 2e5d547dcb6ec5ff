#include "Polygonal/Attributes/Fields/TessellationPolyFieldAttribute.h"

#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

void TessellationPolyFieldAttribute::FieldPolyAttribute::attachTo(Element* element) {
    element->addElementAttribute(this);
}

bool TessellationPolyFieldAttribute::FieldPolyAttribute::adoptLoaded(Element* element) {
    return element->dimension() == 2;
}

TessellationPolyFieldAttribute::~TessellationPolyFieldAttribute() = default;

void TessellationPolyFieldAttribute::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<TessellationPolyFieldAttribute, Core::Entity>::notifyDestroyed(this);
    // Without detach (a session reset) the polygons may be gone already; they
    // drop their records themselves.
    if (request.detach)
        clearRecords();
    TessellationFieldAttribute::destroyIfRequested(request);
}

ORMEL_DESTROYED_LISTENERS(TessellationPolyFieldAttribute)

FieldElementAttribute* TessellationPolyFieldAttribute::newElementRecord(Element* element) {
    if (element == nullptr || element->dimension() != 2)
        throw ExceptionPolygonal("the given element must be a polygon", "", "", 0);
    return newDefaultRecord(static_cast<Polygon*>(element));
}

void TessellationPolyFieldAttribute::clearRecords() {
    if (getTessellation() == nullptr)
        return;
    for (Polygon* polygon = getTessellation()->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
        if (ElementAttribute* record = polygon->getElementAttribute(this))
            polygon->removeElementAttribute(record, false);
}

void TessellationPolyFieldAttribute::writeRecords(Core::Serializer& serializer) const {
    std::vector<std::pair<const Element*, const FieldElementAttribute*>> records;
    if (getTessellation() != nullptr)
        for (Polygon* polygon = getTessellation()->getPolygons().first(); polygon != nullptr;
             polygon = polygon->getNext())
            if (const FieldElementAttribute* record = getRecord(polygon))
                records.emplace_back(polygon, record);
    writeRecordBlock(serializer, records);
}

} // namespace Ormel::Polygonal
