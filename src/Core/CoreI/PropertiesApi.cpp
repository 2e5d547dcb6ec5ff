#include "Core/CoreI/PropertiesApi.h"

#include "Core/CoreI/ApiEntry.h"
#include "Core/CoreI/PropertyText.h"
#include "Core/Entities/Entity.h"
#include "Core/Exception.h"
#include "Core/Entities/Module.h"
#include "Core/OrmelCore.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Text/TextConversions.h"
#include "Core/Entities/UserProperties.h"

#include <string>
#include <vector>

namespace Ormel::CoreI {

namespace {

Core::Entity& entityForProperties(std::uint32_t id) {
    Core::Entity* entity = Core::getEntity(id);
    if (entity == nullptr)
        throw ExceptionCore("invalid entity identifier", "", "", 0);
    return *entity;
}

Core::UserPropertiesOwner& customPropertiesOf(Core::Entity& entity) {
    Core::UserPropertiesOwner* owner = entity.getUserPropertiesOwner();
    if (owner == nullptr)
        throw ExceptionCore("this entity does not support custom properties", "", "", 0);
    return *owner;
}

Core::Module& moduleForProperties(const String& name) {
    Core::Module* module = Core::OrmelCore::instance()->findModule(name.str());
    if (module == nullptr)
        throw ExceptionCore("invalid module name '%s'", "", "", 0, name.c_str());
    return *module;
}

bool entityHasProperty(Core::Entity& entity, const std::string& name) {
    if (entity.getProperty(name).isBound())
        return true;
    Core::UserPropertiesOwner* custom = entity.getUserPropertiesOwner();
    return custom != nullptr && custom->findUserProperty(name).isBound();
}

StringList propertyNames(Core::PropertiesOwner& owner) {
    std::vector<Core::PropertyHandle> handles;
    owner.listProperties(handles);
    std::vector<std::string> names;
    names.reserve(handles.size());
    for (const Core::PropertyHandle& handle : handles)
        names.push_back(handle.getName());
    return StringList(names);
}

} // namespace

bool hasProperty(std::uint32_t entity, const String& propertyName) {
    return journalledEntry(
        "core", "hasProperty", {},
        [&](Core::InterfaceLogger& journal) {
            journal.addUIntParameter("entity", entity, true)
                .addStringParameter("propertyName", propertyName, false);
        },
        [&] { return entityHasProperty(entityForProperties(entity), propertyName.str()); });
}

void addCustomProperty(std::uint32_t entity, const String& name, const String& value) {
    journalledEntry(
        "core", "addCustomProperty", {},
        [&](Core::InterfaceLogger& journal) {
            journal.addUIntParameter("entity", entity, true)
                .addStringParameter("name", name, false)
                .addStringParameter("value", value, false);
        },
        [&] {
            Core::Entity& owner = entityForProperties(entity);
            Core::PropertyHandle handle =
                customPropertiesOf(owner).addUserProperty(name.str(), Core::PropertyTypeCode::String);
            if (value.view().empty())
                return;
            if (!handle.setValueAsString(Core::quoteEscaped(value), true, false))
                throw ExceptionCore("unable to set property '%s' of %s to value '%s'", "", "", 0,
                                    handle.getName().c_str(), owner.getOwnerName().c_str(), value.c_str());
        });
}

void removeCustomProperty(std::uint32_t entity, const String& name) {
    journalledEntry(
        "core", "removeCustomProperty", {},
        [&](Core::InterfaceLogger& journal) {
            journal.addUIntParameter("entity", entity, true).addStringParameter("name", name, false);
        },
        [&] { customPropertiesOf(entityForProperties(entity)).removeUserProperty(name.str()); });
}

bool supportCustomProperties(std::uint32_t entity) {
    return journalledEntry(
        "core", "supportCustomProperties", {},
        [&](Core::InterfaceLogger& journal) { journal.addUIntParameter("entity", entity, true); },
        [&] { return entityForProperties(entity).getUserPropertiesOwner() != nullptr; });
}

StringList listProperties(std::uint32_t entity) {
    return journalledEntry(
        "core", "listProperties", {},
        [&](Core::InterfaceLogger& journal) { journal.addUIntParameter("entity", entity, true); },
        [&] { return propertyNames(entityForProperties(entity)); });
}

String getProperty(std::uint32_t entity, const String& propertyName) {
    return journalledEntry(
        "core", "getProperty", {},
        [&](Core::InterfaceLogger& journal) {
            journal.addUIntParameter("entity", entity, true)
                .addStringParameter("propertyName", propertyName, false);
        },
        [&] { return String(Core::getPropertyText(entityForProperties(entity), propertyName.str())); });
}

StringList getProperties(const EntityList& entities, const String& propertyName, const String& defaultValue) {
    return journalledEntry(
        "core", "getProperties", {},
        [&](Core::InterfaceLogger& journal) {
            journal.addUIntListParameter("entities", entities, true)
                .addStringParameter("propertyName", propertyName, false)
                .addStringParameter("defaultValue", defaultValue, false);
        },
        [&] {
            const std::string name = propertyName.str();
            std::vector<std::string> values;
            values.reserve(entities.size());
            for (const std::uint32_t id : entities) {
                Core::Entity* entity = Core::getEntity(id);
                if (entity != nullptr && entityHasProperty(*entity, name))
                    values.push_back(Core::getPropertyText(*entity, name));
                else
                    values.push_back(defaultValue.str());
            }
            return StringList(values);
        });
}

String setProperty(std::uint32_t entity, const String& propertyName, const String& propertyValue) {
    return journalledEntry(
        "core", "setProperty", {},
        [&](Core::InterfaceLogger& journal) {
            journal.addUIntParameter("entity", entity, true)
                .addStringParameter("propertyName", propertyName, false)
                .addStringParameter("propertyValue", propertyValue, false);
        },
        [&] {
            return String(Core::setPropertyText(entityForProperties(entity), propertyName.str(), propertyValue.str()));
        });
}

StringList listModuleProperties(const String& module) {
    return journalledEntry(
        "core", "listModuleProperties", {},
        [&](Core::InterfaceLogger& journal) { journal.addStringParameter("module", module, false); },
        [&] { return propertyNames(moduleForProperties(module)); });
}

String getModuleProperty(const String& module, const String& propertyName) {
    return journalledEntry(
        "core", "getModuleProperty", {},
        [&](Core::InterfaceLogger& journal) {
            journal.addStringParameter("module", module, false)
                .addStringParameter("propertyName", propertyName, false);
        },
        [&] { return String(Core::getPropertyText(moduleForProperties(module), propertyName.str())); });
}

String setModuleProperty(const String& module, const String& propertyName, const String& propertyValue) {
    return journalledEntry(
        "core", "setModuleProperty", {},
        [&](Core::InterfaceLogger& journal) {
            journal.addStringParameter("module", module, false)
                .addStringParameter("propertyName", propertyName, false);
            // Keys are never written to a log.
            if (propertyName.view() == "AnalyticsKey" || propertyName.view() == "PluginPackageKey")
                journal.addPasswordParameter("propertyValue", propertyValue);
            else
                journal.addStringParameter("propertyValue", propertyValue, false);
        },
        [&] {
            return String(
                Core::setPropertyText(moduleForProperties(module), propertyName.str(), propertyValue.str()));
        });
}

} // namespace Ormel::CoreI
