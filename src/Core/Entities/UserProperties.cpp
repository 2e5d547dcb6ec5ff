#include "Core/Entities/UserProperties.h"

#include "Core/Exception.h"
#include "Core/Entities/PropertiesOwner.h"
#include "Core/Entities/PropertyNotifications.h"
#include "Core/Persistence/Serializer.h"

#include <utility>

namespace Ormel::Core {

UserProperty::UserProperty(std::string name, int32_t typeCode, std::string value, int32_t secondInteger)
    : name_(std::move(name)), value_(std::move(value)), typeCode_(typeCode), secondInteger_(secondInteger) {}

bool UserProperty::fromString(const std::string& text) {
    if (&text != &value_)
        value_ = text;
    return true;
}

VirtualProperty* UserProperty::clone() const {
    return new UserProperty(name_, typeCode_, value_, 0);
}

PropertyHandle UserProperty::makeHandle(PropertiesOwner* owner) {
    PropertyDescription description;
    description.name = name_;
    description.typeCode = typeCode_;
    description.secondInteger = secondInteger_;
    description.editable = true;
    return PropertyHandle::makeVirtual(owner, &value_, this, nullptr, description, true);
}

void UserProperty::write(Serializer& serializer) const {
    serializer.writeString(name_).writeString(value_).writeInt32(typeCode_).writeInt32(secondInteger_);
}

void UserProperty::read(Serializer& serializer) {
    serializer.readString(name_).readString(value_).readInt32(typeCode_).readInt32(secondInteger_);
}

UserPropertiesOwner::~UserPropertiesOwner() {
    clear();
}

int32_t UserPropertiesOwner::getMinimumFormatVersion(Serializer&) {
    return 0;
}

PropertyHandle UserPropertiesOwner::addUserProperty(const std::string& name, int32_t typeCode) {
    std::string storedName = name;
    PropertiesOwner* owner = getOwner();
    if (owner != nullptr && owner->hasProperty(name)) {
        PropertyHandle existing = owner->getProperty(name);
        if (existing.isTextStored())
            return existing;
        storedName = "Custom:" + name;
    }
    if (UserProperty* found = find(storedName)) {
        if (found->getTypeCode() != typeCode)
            throw ExceptionCore("the user property '%s' already exists with a different type", "", "", 0,
                                storedName.c_str());
        return found->makeHandle(owner);
    }
    auto* property = new UserProperty(storedName, typeCode);
    try {
        properties_.pushBack(property);
    } catch (...) {
        delete property;
        throw;
    }
    if (owner != nullptr)
        markOwnerModified(*owner);
    return property->makeHandle(owner);
}

void UserPropertiesOwner::removeUserProperty(const std::string& name) {
    for (auto it = properties_.begin(); it != properties_.end(); ++it) {
        if ((*it)->getName() != name)
            continue;
        delete *it;
        properties_.erase(it);
        if (PropertiesOwner* owner = getOwner())
            markOwnerModified(*owner);
        return;
    }
    throw ExceptionCore("cannot remove the user property '%s' because it does not exists", "", "", 0,
                        name.c_str());
}

UserProperty* UserPropertiesOwner::find(const std::string& name) {
    for (UserProperty* property : properties_)
        if (property->getName() == name)
            return property;
    return nullptr;
}

PropertyHandle UserPropertiesOwner::findUserProperty(const std::string& name) {
    if (UserProperty* property = find(name))
        return property->makeHandle(getOwner());
    return PropertyHandle();
}

void UserPropertiesOwner::listProperties(std::vector<PropertyHandle>& list) {
    PropertiesOwner* owner = getOwner();
    for (UserProperty* property : properties_)
        list.push_back(property->makeHandle(owner));
}

void UserPropertiesOwner::clear() {
    for (UserProperty* property : properties_)
        delete property;
    properties_.clear();
}

void UserPropertiesOwner::copyTo(UserPropertiesOwner& destination) {
    for (UserProperty* property : properties_) {
        PropertyHandle handle = destination.addUserProperty(property->getName(), property->getTypeCode());
        handle.setValueAsString(property->getValue(), true, false);
    }
}

void UserPropertiesOwner::write(Serializer& serializer) const {
    serializer.writeInt32(properties_.size());
    for (const UserProperty* property : properties_)
        serializer.writeString(property->getName())
            .writeInt32(property->getTypeCode())
            .writeString(property->getValue());
}

void UserPropertiesOwner::read(Serializer& serializer) {
    if (serializer.hasFormatVersion() && serializer.getFormatVersion() < getMinimumFormatVersion(serializer))
        return;
    int32_t count = 0;
    serializer.readInt32(count);
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        int32_t typeCode = 0;
        std::string value;
        serializer.readString(name).readInt32(typeCode).readString(value);
        addUserProperty(name, typeCode).setValueAsString(value, false, false);
    }
}

} // namespace Ormel::Core
