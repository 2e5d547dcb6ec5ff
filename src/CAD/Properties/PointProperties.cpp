#include "CAD/Properties/PointProperties.h"

#include "Core/Persistence/Serializer.h"

namespace Ormel::CAD {

std::string Point3Property::toString(const Value& value) {
    return value.toString();
}

bool Point3Property::fromString(const std::string& text, Value& value) {
    Geom::Point3 scratch;
    if (!scratch.fromString(text))
        return false;
    value = scratch;
    return true;
}

void Point3Property::write(Core::Serializer& serializer, const Value& value) {
    value.serialize(serializer);
}

void Point3Property::read(Core::Serializer& serializer, Value& value) {
    value.deserialize(serializer);
}

} // namespace Ormel::CAD
