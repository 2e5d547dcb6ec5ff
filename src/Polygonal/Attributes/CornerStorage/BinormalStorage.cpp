// Binormals have no array in the static mesh: they travel through a corner
// twin of three doubles per corner.

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/CornerStorage/CornerStorage.h"

namespace Ormel::Polygonal {

TessellationAttributeStaticMeshPrivate* BinormalAttribute::createStaticMeshStorage() const {
    return new CornerStaticMeshPrivate<Geom::Point3>;
}

void BinormalAttribute::storeElementValues(Element* element, TessellationAttributeStaticMeshPrivate* twin,
                                           ElementIndexTables& tables) const {
    storeCornerValues<NormalizedVector3F, Geom::Point3>(*this, element, twin, tables,
                                                        [](const NormalizedVector3F& value) { return value.toPoint3(); });
}

void BinormalAttribute::attachFromStaticMeshStorage(const TessellationAttributeStaticMeshPrivate* twin,
                                                    Tessellation* tessellation, const CreatedElementTables& tables) {
    TessellationAttribute::attachFromStaticMeshStorage(twin, tessellation, tables);
    restoreCornerValues<NormalizedVector3F, Geom::Point3>(
        *this, twin, tables, [](const Geom::Point3& value) { return NormalizedVector3F(value); });
}

} // namespace Ormel::Polygonal
