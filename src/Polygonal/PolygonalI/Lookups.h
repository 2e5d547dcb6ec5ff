#pragma once
// Resolving the ids that scripts give: the entity of the expected kind or
// ExceptionPolygonal with the kind's message ("invalid tessellation",
// "invalid polygon", "invalid vertex", "invalid edge"); element lists
// become id lists.

#include "Core/CoreI/List.h"
#include "Core/Entities/Entity.h"
#include "Polygonal/ExceptionPolygonal.h"

#include <cstdint>
#include <vector>

namespace Ormel::PolygonalI {

template <class T> T* resolve(std::uint32_t id, const char* message) {
    auto* entity = dynamic_cast<T*>(Core::getEntity(id));
    if (entity == nullptr)
        throw Polygonal::ExceptionPolygonal(message, "", "", 0);
    return entity;
}

template <class Sequence> CoreI::List<std::uint32_t> idsOf(const Sequence& entities) {
    CoreI::List<std::uint32_t> ids;
    ids.allocate(static_cast<std::size_t>(std::size(entities)));
    std::size_t i = 0;
    for (const auto* entity : entities)
        ids[i++] = entity != nullptr ? entity->getId() : 0u;
    return ids;
}

} // namespace Ormel::PolygonalI
