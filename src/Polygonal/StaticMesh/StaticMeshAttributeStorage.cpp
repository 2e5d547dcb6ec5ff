#include "Polygonal/StaticMesh/StaticMeshAttributeStorage.h"

#include "Core/Entities/Entity.h"
#include "Polygonal/Attributes/Framework/TessellationAttribute.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Module/TypeCodes.h"

namespace Ormel::Polygonal {

StaticMesh::AttributePrivate* makeStaticMeshStorageOf(Core::Entity& attribute) {
    auto* tessellationAttribute = dynamic_cast<TessellationAttribute*>(&attribute);
    return tessellationAttribute == nullptr ? nullptr : tessellationAttribute->makeStaticMeshStorage();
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
