#pragma once
// The property kind of a patch's material: written as the material's id in
// decimal ("0" for none).

#include "Core/Entities/PropertyHandle.h"

#include <cstdint>
#include <string>

namespace Ormel::Core {
class Serializer;
} // namespace Ormel::Core

namespace Ormel::Mtl {
class Material;
} // namespace Ormel::Mtl

namespace Ormel::Polygonal {

struct MaterialReferenceProperty {
    using Value = Mtl::Material*;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::EntityReference;
    // Material entities.
    static constexpr std::int32_t secondInteger = 11001;

    static std::string toString(const Value& value);
    // Leading blanks and zeros, then a whole decimal id that fits 32 bits; 0
    // is none. An id of no entity, or of one that is no material, is refused.
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

} // namespace Ormel::Polygonal
