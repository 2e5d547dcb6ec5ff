#include "Geom/GeomProperties.h"

#include "Core/Persistence/Serializer.h"

namespace Ormel::Geom {

std::string AngleProperty::toString(const Value& value) {
    return value.toString();
}

bool AngleProperty::fromString(const std::string& text, Value& value) {
    return value.fromString(text);
}

void AngleProperty::write(Core::Serializer& serializer, const Value& value) {
    serializer.writeDouble(value.value);
}

void AngleProperty::read(Core::Serializer& serializer, Value& value) {
    serializer.readDouble(value.value);
}

std::string Matrix4Property::toString(const Value& value) {
    return value.toString();
}

bool Matrix4Property::fromString(const std::string& text, Value& value) {
    return value.fromString(text);
}

void Matrix4Property::write(Core::Serializer& serializer, const Value& value) {
    value.serialize(serializer);
}

void Matrix4Property::read(Core::Serializer& serializer, Value& value) {
    value.deserialize(serializer);
}

std::string Point3Property::toString(const Value& value) {
    return value.toString();
}

bool Point3Property::fromString(const std::string& text, Value& value) {
    Point3 scratch;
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

} // namespace Ormel::Geom
