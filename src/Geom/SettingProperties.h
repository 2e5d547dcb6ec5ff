#pragma once
// Property kinds of module settings and modifier parameters measured in
// scene units: lengths and axis-aligned boxes, and the UV generation mode of
// a tessellation run (which stays with the geometric kinds until the
// tessellation has a module of its own).

#include "Core/Entities/PropertyHandle.h"
#include "Core/Entities/PropertyPair.h"
#include "Geom/AABB.h"

#include <cstdint>
#include <string>

namespace Ormel::Core {
class Serializer;
}

namespace Ormel::Geom {

// A length in scene units: "%lf"; read as a number, "#INF00" giving 1e12
// by sign. Streamed as a double.
struct DistanceProperty {
    using Value = double;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::Distance;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

// "[[low],[high]]"; read from exactly two point texts. Low then high.
struct AABBProperty {
    using Value = AABB;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::AABB;
    static Value zeroValue();
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

using DistanceProperty_Virtual_ = Core::VirtualPropertyOf<DistanceProperty>;
using DistanceProperty_Tool_ = Core::PropertyToolOf<DistanceProperty>;
using AABBProperty_Virtual_ = Core::VirtualPropertyOf<AABBProperty>;
using AABBProperty_Tool_ = Core::PropertyToolOf<AABBProperty>;

} // namespace Ormel::Geom

namespace Ormel::Tessellate {

// NoUV 0, FastUV 1, UniformUV 2, named exactly (case-sensitive) both ways;
// printing another value is ExceptionShouldNotHappen. Streamed as a 32-bit
// integer.
struct UVGenerationModeProperty {
    using Value = std::int32_t;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::UVGenerationMode;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

using UVGenerationModeProperty_Virtual_ = Core::VirtualPropertyOf<UVGenerationModeProperty>;
using UVGenerationModeProperty_Tool_ = Core::PropertyToolOf<UVGenerationModeProperty>;

} // namespace Ormel::Tessellate
