#pragma once
// The property kind of surface-valued properties (a reference to an entity
// of kind 3019), with the text rules of the curve references: writing an
// owner's property moves the owner's referencer link from the old surface to
// the new one, so the new surface cannot be destroyed under its user.

#include "Core/Entities/PropertyHandle.h"
#include "Core/Entities/PropertyPair.h"

#include <cstdint>
#include <string>

namespace Ormel::CAD {

class CADEntity;
class Surface;

struct SurfaceLink {
    Surface* surface = nullptr;
    CADEntity* owner = nullptr;
};

struct SurfaceReferenceProperty {
    using Value = SurfaceLink;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::EntityReference;
    static constexpr std::int32_t secondInteger = 3019;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

// Points the owner's link at `surface`, moving the owner's referencer node.
void relinkSurface(SurfaceLink& link, Surface* surface);

} // namespace Ormel::CAD
