#include "Polygonal/Attributes/Wedges/WedgeQuadricAttribute.h"

#include "Polygonal/Attributes/CornerStorage/CornerStorage.h"

namespace Ormel::Polygonal {

WedgeQuadricAttribute::WedgeQuadricAttribute(Tessellation* tessellation, const std::string& name)
    : Base("WedgeQuadric", WedgeQuadric()) {
    attach(name, tessellation);
}

WedgeQuadricAttribute::WedgeQuadricAttribute(Unregistered unregistered)
    : Base(unregistered, "WedgeQuadric", WedgeQuadric()) {}

WedgeQuadricAttribute::~WedgeQuadricAttribute() = default;

ORMEL_DESTROYED_DISPATCH(WedgeQuadricAttribute, WedgeQuadricAttribute::Base)

TessellationAttribute* WedgeQuadricAttribute::createEmptyCopy(Tessellation* tessellation) const {
    return new WedgeQuadricAttribute(tessellation, getName());
}

TessellationAttributeStaticMeshPrivate* WedgeQuadricAttribute::createStaticMeshStorage() const {
    return new Twin;
}

void WedgeQuadricAttribute::storeElementValues(Element* element, TessellationAttributeStaticMeshPrivate* twin,
                                               ElementIndexTables& tables) const {
    storeCornerValues<WedgeQuadric, WedgeQuadric>(*this, element, twin, tables,
                                                  [](const WedgeQuadric& value) { return value; });
}

void WedgeQuadricAttribute::attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin,
                                                        Tessellation* tessellation,
                                                        const CreatedElementTables& tables) {
    TessellationAttribute::attachFromStaticMeshStorage(twin, tessellation, tables);
    restoreCornerValues<WedgeQuadric, WedgeQuadric>(*this, twin, tables,
                                                    [](const WedgeQuadric& value) { return value; });
}

} // namespace Ormel::Polygonal
