#pragma once
// Entries of the core module that reach entities by identifier: deleting,
// cloning, their types, and the contents of the entity table.

#include "Core/CoreI/CoreTypes.h"

#include <cstdint>

namespace Ormel::CoreI {

// Identifiers without a live entity are skipped.
void deleteEntities(const EntityList& entities);
// Throws "Invalid entity".
std::uint32_t cloneEntity(std::uint32_t entity);
// (type code, live entity count) per type code present, ascending.
IntListList getTypeStats();
// Identifiers of all live entities, ascending.
EntityList getAllEntities();
// Both throw "Invalid entity".
std::int32_t getEntityType(std::uint32_t entity);
String getEntityTypeString(std::uint32_t entity);

} // namespace Ormel::CoreI
