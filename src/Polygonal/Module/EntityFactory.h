#pragma once
// The Polygonal module's entity factory: a new, unregistered entity (id 0)
// for a type code of the module whose class exists, else null.

#include "Core/Entities/Entity.h"

#include <cstdint>

namespace Ormel::Polygonal {

Core::Entity* createPolygonalEntity(std::int32_t typeCode);

} // namespace Ormel::Polygonal
