#pragma once
// The property kinds of modifier parameters that the lower modules do not
// provide yet: oriented boxes and image references. Each says once how a
// value is held, printed, parsed and streamed (see
// Core/Entities/PropertyPair.h); points, vectors, angles, matrices, lengths,
// boxes and the UV generation mode use the Geom kinds.

#include "Core/Entities/PropertyHandle.h"
#include "Geom/AABB.h"
#include "Geom/OBB.h"
#include "Geom/GeomProperties.h"
#include "Geom/SettingProperties.h"

#include <cstdint>
#include <string>

namespace Ormel::Core {
class Serializer;
}
namespace Ormel::Mtl {
class ImageRef;
}

namespace Ormel::Algo {

using Geom::Point3Property;
using Geom::Vector3Property;

// Lengths, boxes and the UV generation mode are the geometric kinds that
// module settings use too.
using Geom::AABBProperty;
using Geom::DistanceProperty;
using Tessellate::UVGenerationModeProperty;

// "[[corner],[x],[y],[z]]"; read from exactly four point texts.
struct OBBProperty {
    using Value = Geom::OBB;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::OBB;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

// A reference to an image entity: its id as "%u". The tool prints none as
// "0" and reads 0, or an id without entity, as none; a free-standing value
// prints none as "" and accepts only the id of an existing image. Another
// kind of entity is refused by both.
struct ImageRefProperty {
    using Value = Mtl::ImageRef*;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::EntityReference;
    static constexpr std::int32_t secondInteger = 11003;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static std::string holderToString(const Value& value);
    static bool holderFromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

} // namespace Ormel::Algo
