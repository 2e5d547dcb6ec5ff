#pragma once
// The property kind of curve-valued properties (a reference to an entity of
// kind 3001). The value knows the entity that holds it: writing a property of
// an owner moves the owner's referencer link from the old curve to the new
// one, so that the new curve cannot be destroyed under its user; a detached
// value (no owner) is a plain pointer.
//
// Text: leading blanks and leading zeros are skipped (010 is 10, never an
// octal 8), the rest must be a decimal entity id and nothing else. For an
// owner's property 0 and an id of no entity give no curve; for a detached
// value they fail. An entity that is not a curve always fails, and so does a
// curve whose own references lead back to the owner.

#include "Core/Entities/PropertyHandle.h"
#include "Core/Entities/PropertyPair.h"

#include <cstdint>
#include <string>

namespace Ormel::CAD {

class CADEntity;
class Curve;

struct CurveLink {
    Curve* curve = nullptr;
    CADEntity* owner = nullptr;
};

struct CurveReferenceProperty {
    using Value = CurveLink;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::EntityReference;
    static constexpr std::int32_t secondInteger = 3001;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

// Points the owner's link at `curve`, moving the owner's referencer node;
// false (nothing changed) when the curve's references lead back to the owner.
bool relinkCurve(CurveLink& link, Curve* curve);

} // namespace Ormel::CAD
