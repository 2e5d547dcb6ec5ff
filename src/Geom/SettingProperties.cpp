#include "Geom/SettingProperties.h"

#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"
#include "Geom/Units.h"

#include <array>

namespace Ormel::Geom {

std::string DistanceProperty::toString(const Value& value) {
    return Distance{value}.toString();
}

bool DistanceProperty::fromString(const std::string& text, Value& value) {
    Distance distance{value};
    if (!distance.fromString(text))
        return false;
    value = distance.value;
    return true;
}

void DistanceProperty::write(Core::Serializer& serializer, const Value& value) {
    serializer.writeDouble(value);
}

void DistanceProperty::read(Core::Serializer& serializer, Value& value) {
    serializer.readDouble(value);
}

AABBProperty::Value AABBProperty::zeroValue() {
    return AABB::fromPoints({});
}

std::string AABBProperty::toString(const Value& value) {
    return value.toString();
}

bool AABBProperty::fromString(const std::string& text, Value& value) {
    return value.fromString(text);
}

void AABBProperty::write(Core::Serializer& serializer, const Value& value) {
    value.low.serialize(serializer);
    value.high.serialize(serializer);
}

void AABBProperty::read(Core::Serializer& serializer, Value& value) {
    value.low.deserialize(serializer);
    value.high.deserialize(serializer);
}

} // namespace Ormel::Geom

namespace Ormel::Tessellate {

namespace {
constexpr std::array<const char*, 3> uvGenerationModeTexts = {"NoUV", "FastUV", "UniformUV"};
}

std::string UVGenerationModeProperty::toString(const Value& value) {
    if (value < 0 || static_cast<std::size_t>(value) >= uvGenerationModeTexts.size())
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    return uvGenerationModeTexts[static_cast<std::size_t>(value)];
}

bool UVGenerationModeProperty::fromString(const std::string& text, Value& value) {
    for (std::size_t index = 0; index < uvGenerationModeTexts.size(); ++index)
        if (text == uvGenerationModeTexts[index]) {
            value = static_cast<Value>(index);
            return true;
        }
    return false;
}

void UVGenerationModeProperty::write(Core::Serializer& serializer, const Value& value) {
    serializer.writeInt32(value);
}

void UVGenerationModeProperty::read(Core::Serializer& serializer, Value& value) {
    serializer.readInt32(value);
}

} // namespace Ormel::Tessellate
