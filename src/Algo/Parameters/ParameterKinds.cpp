#include "Algo/Parameters/ParameterKinds.h"

#include "Core/Entities/Entity.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"
#include "Material/Images/ImageRef.h"
#include "Scene/Module/ReferenceProperty.h"

#include <vector>

namespace Ormel::Algo {

namespace {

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
