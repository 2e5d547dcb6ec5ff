#pragma once
// Where a static mesh gets the storage record of an attribute kind when it
// reads a holder: the kind's attribute is made through the entity factory,
// asked for its compact twin and dropped.

#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <cstdint>
#include <memory>

namespace Ormel::Core {
class Entity;
}

namespace Ormel::Polygonal {

// The compact twin of one tessellation attribute (an entity that is a kind
// of 4009), fresh and empty; null while the kind has none.
StaticMesh::AttributePrivate* makeStaticMeshStorageOf(Core::Entity& attribute);

// The empty record of the kind `typeCode`. ExceptionPolygonal "invalid
// static mesh: unknown attribute type %d" when the factory makes nothing of
// that code, when what it makes is not a tessellation attribute, or when the
// attribute has no compact twin.
std::unique_ptr<StaticMesh::AttributePrivate> makeStorageForAttributeKind(std::int32_t typeCode);

} // namespace Ormel::Polygonal
