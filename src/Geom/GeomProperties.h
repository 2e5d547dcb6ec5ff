#pragma once
// Property kinds of the geometric values that module settings and entities
// expose: angles (radians in memory, degrees in text), 4x4 matrices, points
// and vectors.

#include "Core/Entities/PropertyHandle.h"
#include "Core/Entities/PropertyPair.h"
#include "Geom/Matrix4.h"
#include "Geom/Point3.h"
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

// "[x, y, z]" with "%lf" numbers, read back as Point3 reads its text (a
// text it refuses leaves the value as it was); streamed as three doubles.
struct Point3Property {
    using Value = Point3;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::Point3;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

struct Vector3Property : Point3Property {
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::Vector3;
};

using AngleProperty_Virtual_ = Core::VirtualPropertyOf<AngleProperty>;
using AngleProperty_Tool_ = Core::PropertyToolOf<AngleProperty>;
using Matrix4Property_Virtual_ = Core::VirtualPropertyOf<Matrix4Property>;
using Matrix4Property_Tool_ = Core::PropertyToolOf<Matrix4Property>;

} // namespace Ormel::Geom
