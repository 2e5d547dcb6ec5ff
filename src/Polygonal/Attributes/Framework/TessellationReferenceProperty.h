#pragma once
// The property kind of a reference to a tessellation: written as the
// tessellation's id in decimal ("0" for none).

#include "Core/Entities/PropertyHandle.h"
#include "Polygonal/Module/TypeCodes.h"

#include <cstdint>
#include <string>

namespace Ormel::Core {
class Serializer;
} // namespace Ormel::Core

namespace Ormel::Polygonal {

class Tessellation;

struct TessellationReferenceProperty {
    using Value = Tessellation*;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::EntityReference;
    // The referenced class.
    static constexpr std::int32_t secondInteger = TypeCode::Tessellation;

    static std::string toString(const Value& value);
    // Leading blanks and zeros are skipped; the rest must be a whole decimal
    // number without overflow. 0 gives none; an id of no entity, or of an
    // entity that is no tessellation, is refused (false, value unchanged).
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

} // namespace Ormel::Polygonal
