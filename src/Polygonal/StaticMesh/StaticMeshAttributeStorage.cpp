#include "Polygonal/StaticMesh/StaticMeshAttributeStorage.h"

#include "Core/Entities/Entity.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Module/TypeCodes.h"

namespace Ormel::Polygonal {

StaticMesh::AttributePrivate* makeStaticMeshStorageOf(Core::Entity& attribute) {
    // The attribute kinds make their twins through their own
    // makeStaticMeshStorage; until a kind is connected here it has none.
    (void)attribute;
    return nullptr;
}

std::unique_ptr<StaticMesh::AttributePrivate> makeStorageForAttributeKind(std::int32_t typeCode) {
    Core::Entity* attribute = Core::createEntity(typeCode, false);
    std::unique_ptr<StaticMesh::AttributePrivate> record;
    if (attribute != nullptr) {
        if (attribute->isKindOf(TypeCode::TessellationAttribute))
            record.reset(makeStaticMeshStorageOf(*attribute));
        // Made without an id: its destruction touches neither the table nor
        // the session.
        attribute->destroyIfRequested(Core::Entity::massDestruction);
    }
    if (record == nullptr)
        throw ExceptionPolygonal("invalid static mesh: unknown attribute type %d", "", "", 0, typeCode);
    return record;
}

} // namespace Ormel::Polygonal
