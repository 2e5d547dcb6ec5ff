#pragma once
// Property kinds of the geometric values that module settings and entities
// expose: angles (radians in memory, degrees in text) and 4x4 matrices.

#include "Core/Entities/PropertyHandle.h"
#include "Core/Entities/PropertyPair.h"
#include "Geom/Matrix4.h"
#include "Geom/Units.h"

#include <cstdint>
#include <string>

namespace Ormel::Geom {

// Printed in degrees with "%lf"; read as degrees. Streamed as the double in
// radians.
struct AngleProperty {
    using Value = Angle;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::Angle;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

// "[[a, b, c, d], ...]" row by row; streamed as 16 doubles row by row.
struct Matrix4Property {
    using Value = Matrix4;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::Matrix4;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

using AngleProperty_Virtual_ = Core::VirtualPropertyOf<AngleProperty>;
using AngleProperty_Tool_ = Core::PropertyToolOf<AngleProperty>;
using Matrix4Property_Virtual_ = Core::VirtualPropertyOf<Matrix4Property>;
using Matrix4Property_Tool_ = Core::PropertyToolOf<Matrix4Property>;

} // namespace Ormel::Geom
