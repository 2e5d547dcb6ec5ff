#pragma once
// The property kind of mesh-valued properties.

#include "Core/Entities/PropertyHandle.h"
#include "Polygonal/Mesh/Mesh.h"

#include <cstdint>
#include <string>

namespace Ormel::Polygonal {

struct Mesh::Property {
    using Value = Mesh*;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::EntityReference;
    static constexpr std::int32_t secondInteger = TypeCode::Mesh;

    // The mesh's id ("%u"); empty for none.
    static std::string toString(const Value& value);
    // Leading blanks and zeros, then decimal digits and nothing else; empty
    // text (or 0) is none. Refused when the id names an entity that is not a
    // mesh or does not fit 32 bits.
    static bool fromString(const std::string& text, Value& value);
    // An entity reference: the id, resolved once the mesh is read.
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

} // namespace Ormel::Polygonal
