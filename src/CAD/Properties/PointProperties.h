#pragma once
// Property kinds of points and vectors: text "[x, y, z]" with "%lf" numbers,
// read back from a list of exactly three numbers; stored as three doubles.

#include "Core/Entities/PropertyHandle.h"
#include "Core/Entities/PropertyPair.h"
#include "Geom/Point3.h"

#include <cstdint>
#include <string>

namespace Ormel::CAD {

struct Point3Property {
    using Value = Geom::Point3;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::Point3;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

struct Vector3Property : Point3Property {
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::Vector3;
};

} // namespace Ormel::CAD
