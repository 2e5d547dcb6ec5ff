#include "Core/Entities/PropertyNotifications.h"

#include "Core/Entities/Entity.h"
#include "Core/OrmelCore.h"
#include "Core/Entities/PropertiesOwner.h"

namespace Ormel::Core {

namespace {

// Only entities in the table are undone and make the session unsaved; module
// settings and unregistered (temporary) entities hear their own hooks only.
bool isRegisteredEntity(PropertiesOwner& owner) {
    const Entity* entity = owner.asEntity();
    return entity != nullptr && entity->getId() != 0;
}

} // namespace

void notifyPropertyWillChange(PropertiesOwner& owner, const std::string& name) {
    if (isRegisteredEntity(owner))
        OrmelCore::instance()->getUndoRedoManager().propertyWillChange(&owner, name);
    owner.propertyWillChange(name);
}

void notifyPropertyChanged(PropertiesOwner& owner, const std::string& name) {
    if (isRegisteredEntity(owner)) {
        OrmelCore* core = OrmelCore::instance();
        core->getUndoRedoManager().propertyChanged(&owner, name);
        core->setModified();
    }
    owner.propertyChanged(name);
}

void markOwnerModified(PropertiesOwner& owner) {
    if (Entity* entity = owner.asEntity())
        entity->markModified();
}

} // namespace Ormel::Core
