#pragma once
// The property kinds of the Core. Each kind says once how a value of its
// properties is held and written as text (see PropertyPair.h); the
// `<Kind>_Virtual_` and `<Kind>_Tool_` names are the bases of the pairs.

#include "Core/Utilities/Color.h"
#include "Core/Utilities/Date.h"
#include "Core/Entities/PropertyPair.h"
#include "Core/Entities/PropertyValues.h"

#include <cstdint>
#include <string>

namespace Ormel::Core {

class Serializer;

// The text in double quotes with backslash escapes.
struct StringProperty {
    using Value = std::string;
    static constexpr int32_t typeCode = PropertyTypeCode::String;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Serializer& serializer, const Value& value);
    static void read(Serializer& serializer, Value& value);
};

// Printed "%d", read by the engine's integer parser.
struct IntegerProperty {
    using Value = int32_t;
    static constexpr int32_t typeCode = PropertyTypeCode::Integer;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Serializer& serializer, const Value& value);
    static void read(Serializer& serializer, Value& value);
};

// "[value, minimum, maximum]".
struct BoundedIntegerProperty {
    using Value = BoundedInteger;
    static constexpr int32_t typeCode = PropertyTypeCode::BoundedInteger;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Serializer& serializer, const Value& value);
    static void read(Serializer& serializer, Value& value);
};

// Printed "%u", read by the engine's integer parser (so up to 2^31 - 1).
struct IdentifierProperty {
    using Value = uint32_t;
    static constexpr int32_t typeCode = PropertyTypeCode::Identifier;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Serializer& serializer, const Value& value);
    static void read(Serializer& serializer, Value& value);
};

// "True" or "False"; read by the boolean parser.
struct BooleanProperty {
    using Value = bool;
    static constexpr int32_t typeCode = PropertyTypeCode::Boolean;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Serializer& serializer, const Value& value);
    static void read(Serializer& serializer, Value& value);
};

// "True", "False" or "Inherited".
struct InheritableBoolProperty {
    using Value = InheritableBool;
    static constexpr int32_t typeCode = PropertyTypeCode::InheritableBool;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Serializer& serializer, const Value& value);
    static void read(Serializer& serializer, Value& value);
};

// Printed "%lf", read by the number parser.
struct DoubleProperty {
    using Value = double;
    static constexpr int32_t typeCode = PropertyTypeCode::Double;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Serializer& serializer, const Value& value);
    static void read(Serializer& serializer, Value& value);
};

// A coefficient: written as a double.
struct CoeffProperty {
    using Value = double;
    static constexpr int32_t typeCode = PropertyTypeCode::Coeff;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Serializer& serializer, const Value& value);
    static void read(Serializer& serializer, Value& value);
};

// "[r, g, b]", each component "%lf"; read back from a list of exactly three
// numbers. Streamed as three doubles.
struct ColorProperty {
    using Value = CoreI::Color;
    static constexpr int32_t typeCode = PropertyTypeCode::Color;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Serializer& serializer, const Value& value);
    static void read(Serializer& serializer, Value& value);
};

// "[r, g, b, a]"; read back from a list of exactly four numbers.
struct ColorAlphaProperty {
    using Value = CoreI::ColorAlpha;
    static constexpr int32_t typeCode = PropertyTypeCode::ColorAlpha;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Serializer& serializer, const Value& value);
    static void read(Serializer& serializer, Value& value);
};

// "YYYY-MM-DD", empty for an unset date; streamed as three signed 32-bit
// integers, year first.
struct DateProperty {
    using Value = Date;
    static constexpr int32_t typeCode = PropertyTypeCode::Date;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Serializer& serializer, const Value& value);
    static void read(Serializer& serializer, Value& value);
};

// Paths are written as strings.
struct FilePathProperty {
    using Value = std::string;
    static constexpr int32_t typeCode = PropertyTypeCode::FilePath;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Serializer& serializer, const Value& value);
    static void read(Serializer& serializer, Value& value);
};

struct DirectoryPathProperty {
    using Value = std::string;
    static constexpr int32_t typeCode = PropertyTypeCode::DirectoryPath;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Serializer& serializer, const Value& value);
    static void read(Serializer& serializer, Value& value);
};

using StringProperty_Virtual_ = VirtualPropertyOf<StringProperty>;
using StringProperty_Tool_ = PropertyToolOf<StringProperty>;
using IntegerProperty_Virtual_ = VirtualPropertyOf<IntegerProperty>;
using IntegerProperty_Tool_ = PropertyToolOf<IntegerProperty>;
using BoundedIntegerProperty_Virtual_ = VirtualPropertyOf<BoundedIntegerProperty>;
using BoundedIntegerProperty_Tool_ = PropertyToolOf<BoundedIntegerProperty>;
using IdentifierProperty_Virtual_ = VirtualPropertyOf<IdentifierProperty>;
using IdentifierProperty_Tool_ = PropertyToolOf<IdentifierProperty>;
using BooleanProperty_Virtual_ = VirtualPropertyOf<BooleanProperty>;
using BooleanProperty_Tool_ = PropertyToolOf<BooleanProperty>;
using InheritableBoolProperty_Virtual_ = VirtualPropertyOf<InheritableBoolProperty>;
using InheritableBoolProperty_Tool_ = PropertyToolOf<InheritableBoolProperty>;
using DoubleProperty_Virtual_ = VirtualPropertyOf<DoubleProperty>;
using DoubleProperty_Tool_ = PropertyToolOf<DoubleProperty>;
using CoeffProperty_Virtual_ = VirtualPropertyOf<CoeffProperty>;
using CoeffProperty_Tool_ = PropertyToolOf<CoeffProperty>;
using ColorProperty_Virtual_ = VirtualPropertyOf<ColorProperty>;
using ColorProperty_Tool_ = PropertyToolOf<ColorProperty>;
using ColorAlphaProperty_Virtual_ = VirtualPropertyOf<ColorAlphaProperty>;
using ColorAlphaProperty_Tool_ = PropertyToolOf<ColorAlphaProperty>;
using DateProperty_Virtual_ = VirtualPropertyOf<DateProperty>;
using DateProperty_Tool_ = PropertyToolOf<DateProperty>;
using FilePathProperty_Virtual_ = VirtualPropertyOf<FilePathProperty>;
using FilePathProperty_Tool_ = PropertyToolOf<FilePathProperty>;
using DirectoryPathProperty_Virtual_ = VirtualPropertyOf<DirectoryPathProperty>;
using DirectoryPathProperty_Tool_ = PropertyToolOf<DirectoryPathProperty>;

} // namespace Ormel::Core
