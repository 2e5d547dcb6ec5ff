#pragma once
// The property kind of the CAD precision: a distance in millimetres (kind
// code 18) printed with "%lf". Only a finite length above 0 is taken: any
// other number, "nan" and "inf" included, fails with ExceptionCAD and the
// value stays.

#include "Core/Entities/PropertyHandle.h"
#include "Core/Entities/PropertyPair.h"

#include <cstdint>
#include <string>

namespace Ormel::CAD {

struct UnitLengthProperty {
    using Value = double;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::Distance;
    static std::string toString(const Value& value);
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value);
    static void read(Core::Serializer& serializer, Value& value);
};

using UnitLengthProperty_Virtual_ = Core::VirtualPropertyOf<UnitLengthProperty>;
using UnitLengthProperty_Tool_ = Core::PropertyToolOf<UnitLengthProperty>;

} // namespace Ormel::CAD
