#include "Core/Entities/PropertiesOwner.h"

#include "Core/Entities/PropertyNotifications.h"
#include "Core/Entities/UserProperties.h"

namespace Ormel::Core {

PropertiesOwner::~PropertiesOwner() = default;

void PropertiesOwner::listProperties(std::vector<PropertyHandle>& list) {
    if (UserPropertiesOwner* custom = getUserPropertiesOwner())
        custom->listProperties(list);
}

PropertyHandle PropertiesOwner::getProperty(const std::string& name) {
    std::vector<PropertyHandle> list;
    listProperties(list);
    for (const PropertyHandle& handle : list)
        if (handle.getName() == name)
            return handle;
    return PropertyHandle();
}

const PropertiesOwner* PropertiesOwner::getPropertyParent() const {
    return nullptr;
}

PropertiesOwner* PropertiesOwner::getPropertyParent() {
    return nullptr;
}

void PropertiesOwner::beginModification() {}

void PropertiesOwner::endModification() {}

void PropertiesOwner::extensionHook1() {}

void PropertiesOwner::extensionHook2() {}

std::string PropertiesOwner::getOwnerName() const {
    return std::string();
}

const UserPropertiesOwner* PropertiesOwner::getUserPropertiesOwner() const {
    return nullptr;
}

UserPropertiesOwner* PropertiesOwner::getUserPropertiesOwner() {
    return nullptr;
}

Entity* PropertiesOwner::asEntity() {
    return nullptr;
}

bool PropertiesOwner::extensionFlag() const {
    return true;
}

void PropertiesOwner::propertyWillChange(const std::string&) {}

void PropertiesOwner::propertyChanged(const std::string&) {}

void PropertiesOwner::allPropertiesWillChange() {
    std::vector<PropertyHandle> list;
    listProperties(list);
    for (const PropertyHandle& handle : list)
        propertyWillChange(handle.getName());
}

void PropertiesOwner::allPropertiesChanged() {
    std::vector<PropertyHandle> list;
    listProperties(list);
    for (const PropertyHandle& handle : list)
        propertyChanged(handle.getName());
}

void PropertiesOwner::extensionHook3() {}

void PropertiesOwner::extensionHook4() {}

bool PropertiesOwner::hasProperty(const std::string& name) {
    return getProperty(name).isBound();
}

void PropertiesOwner::notifyPropertyWillChange(PropertiesOwner* owner, const std::string& name) {
    Core::notifyPropertyWillChange(*owner, name);
}

void PropertiesOwner::notifyPropertyChanged(PropertiesOwner* owner, const std::string& name) {
    Core::notifyPropertyChanged(*owner, name);
}

} // namespace Ormel::Core
