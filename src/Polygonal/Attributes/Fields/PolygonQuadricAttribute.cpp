#include "Polygonal/Attributes/Fields/PolygonQuadricAttribute.h"

#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"

namespace Ormel::Polygonal {

TessellationPolygonQuadricAttribute::TessellationPolygonQuadricAttribute(const std::string& name,
                                                                         Tessellation* tessellation)
    : TessellationPolyFieldAttribute("") {
    attach(name, tessellation);
    if (tessellation != nullptr)
        for (Polygon* polygon = tessellation->getPolygons().first(); polygon != nullptr;
             polygon = polygon->getNext())
            newDefaultRecord(polygon);
}

TessellationPolygonQuadricAttribute::~TessellationPolygonQuadricAttribute() = default;

ORMEL_DESTROYED_DISPATCH(TessellationPolygonQuadricAttribute, TessellationPolyFieldAttribute)

TessellationAttribute*
TessellationPolygonQuadricAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new TessellationPolygonQuadricAttribute(getName(), tessellation);
}

FieldElementAttribute* TessellationPolygonQuadricAttribute::readRecord(Core::Serializer& serializer) {
    Quadric quadric;
    quadric.read(serializer);
    return new QuadricPolyAttribute(this, std::move(quadric));
}

FieldElementAttribute* TessellationPolygonQuadricAttribute::newDefaultRecord(Polygon* polygon) {
    auto* record = new QuadricPolyAttribute(this, Quadric());
    record->attachTo(polygon);
    return record;
}

Quadric* TessellationPolygonQuadricAttribute::getQuadric(const Polygon* polygon) const {
    auto* record = static_cast<QuadricPolyAttribute*>(getRecord(polygon));
    return record != nullptr ? &record->quadric : nullptr;
}

} // namespace Ormel::Polygonal
