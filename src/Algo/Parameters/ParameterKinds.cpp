#include "Algo/Parameters/ParameterKinds.h"

#include "Core/Entities/Entity.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"
#include "Geom/Units.h"
#include "Material/Images/ImageRef.h"
#include "Scene/Module/ReferenceProperty.h"

#include <array>
#include <vector>

namespace Ormel::Algo {

namespace {

constexpr std::array<const char*, 3> uvGenerationModeNames = {"NoUV", "FastUV", "UniformUV"};

// The image named by a reference text: false for a bad text or an entity
// of another kind; `known` tells whether an image was found.
bool parseImageText(const std::string& text, Mtl::ImageRef*& image, bool& known) {
    std::uint32_t id = 0;
    if (!Scene::parseReferenceText(text, id))
        return false;
    image = nullptr;
    known = false;
    if (id == 0)
        return true;
    Core::Entity* entity = Core::getEntity(id);
    if (entity == nullptr)
        return true;
    if (!entity->isKindOf(Mtl::ImageRef::typeCode))
        return false;
    image = dynamic_cast<Mtl::ImageRef*>(entity);
    known = image != nullptr;
    return known;
}

} // namespace

std::string DistanceProperty::toString(const Value& value) {
    return Geom::Distance{value}.toString();
}

bool DistanceProperty::fromString(const std::string& text, Value& value) {
    Geom::Distance distance{value};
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
    return Geom::AABB::fromPoints({});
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

std::string OBBProperty::toString(const Value& value) {
    return value.toString();
}

bool OBBProperty::fromString(const std::string& text, Value& value) {
    return value.fromString(text);
}

void OBBProperty::write(Core::Serializer& serializer, const Value& value) {
    for (const Geom::Point3* vector : {&value.corner, &value.xAxis, &value.yAxis, &value.zAxis})
        vector->serialize(serializer);
}

void OBBProperty::read(Core::Serializer& serializer, Value& value) {
    for (Geom::Point3* vector : {&value.corner, &value.xAxis, &value.yAxis, &value.zAxis})
        vector->deserialize(serializer);
}

std::string UVGenerationModeProperty::toString(const Value& value) {
    if (value < 0 || static_cast<std::size_t>(value) >= uvGenerationModeNames.size())
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    return uvGenerationModeNames[static_cast<std::size_t>(value)];
}

bool UVGenerationModeProperty::fromString(const std::string& text, Value& value) {
    for (std::size_t index = 0; index < uvGenerationModeNames.size(); ++index)
        if (text == uvGenerationModeNames[index]) {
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

std::string ImageRefProperty::toString(const Value& value) {
    return std::to_string(value != nullptr ? value->getId() : 0u);
}

bool ImageRefProperty::fromString(const std::string& text, Value& value) {
    Mtl::ImageRef* image = nullptr;
    bool known = false;
    if (!parseImageText(text, image, known))
        return false;
    value = image;
    return true;
}

std::string ImageRefProperty::holderToString(const Value& value) {
    return value != nullptr ? std::to_string(value->getId()) : std::string();
}

bool ImageRefProperty::holderFromString(const std::string& text, Value& value) {
    Mtl::ImageRef* image = nullptr;
    bool known = false;
    if (!parseImageText(text, image, known) || !known)
        return false;
    value = image;
    return true;
}

void ImageRefProperty::write(Core::Serializer& serializer, const Value& value) {
    serializer.writeEntityRef(value);
}

void ImageRefProperty::read(Core::Serializer& serializer, Value& value) {
    serializer.readEntityRef(value);
}

} // namespace Ormel::Algo
