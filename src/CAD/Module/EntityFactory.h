#pragma once
// The CAD module's entity factory: a new, unregistered entity (id 0) for a
// type code of the module whose class exists, else null.

#include "Core/Entities/Entity.h"

#include <cstdint>

namespace Ormel::CAD {

Core::Entity* createCADEntity(std::int32_t typeCode);

} // namespace Ormel::CAD
