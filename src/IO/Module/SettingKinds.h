#pragma once
// The IO module's own enumeration kinds of settings: the FBX file version of
// the FBX writer, and the selection modes of the Alias and point-cloud
// readers. Each is held as an int and streamed as a 32-bit integer.

#include "Core/Entities/PropertyHandle.h"
#include "Core/Entities/PropertyPair.h"

#include <cstdint>
#include <string>

namespace Ormel::Core {
class Serializer;
}

namespace Ormel::IO {

// n from 0 to 9 is the FBX version of the year 2011 + n, printed as that
// year. Parsing upper-cases the text and compares it whole with the ten
// years. Printing a value outside 0..9 is ExceptionShouldNotHappen.
struct FBXFileVersionProperty {
    using Value = std::int32_t;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::FBXFileVersion;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

// 0 "Import by object", 1 "Import by layer", 2 "Import by layer (one part
// by layer)"; parsed whole and case-sensitively. A value outside the table
// (reachable only from a stream) prints as ExceptionShouldNotHappen.
struct AliasImportSelectionModeProperty {
    using Value = std::int32_t;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::AliasImportSelectionMode;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

// 0 "Import point cloud", 1 "Import bounding box only", 2 "Import one
// bounding box by part"; the same rules as the Alias kind.
struct PointCloudImportSelectionModeProperty {
    using Value = std::int32_t;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::PointCloudImportSelectionMode;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

using FBXFileVersionProperty_Virtual_ = Core::VirtualPropertyOf<FBXFileVersionProperty>;
using FBXFileVersionProperty_Tool_ = Core::PropertyToolOf<FBXFileVersionProperty>;
using AliasImportSelectionModeProperty_Virtual_ = Core::VirtualPropertyOf<AliasImportSelectionModeProperty>;
using AliasImportSelectionModeProperty_Tool_ = Core::PropertyToolOf<AliasImportSelectionModeProperty>;
using PointCloudImportSelectionModeProperty_Virtual_ =
    Core::VirtualPropertyOf<PointCloudImportSelectionModeProperty>;
using PointCloudImportSelectionModeProperty_Tool_ = Core::PropertyToolOf<PointCloudImportSelectionModeProperty>;

} // namespace Ormel::IO
