#pragma once
// Entries of the core module that list, read and write the properties of
// entities and module objects, and add or remove custom properties.
// Entities are named by identifier ("invalid entity identifier" when none is
// live), modules by their exact name ("invalid module name '%s'").

#include "Core/CoreI/CoreTypes.h"

#include <cstdint>

namespace Ormel::CoreI {

// Built-in or custom property of that name; false for an unknown name.
bool hasProperty(std::uint32_t entity, const String& propertyName);
// An empty value leaves the property at its default.
void addCustomProperty(std::uint32_t entity, const String& name, const String& value = String());
void removeCustomProperty(std::uint32_t entity, const String& name);
bool supportCustomProperties(std::uint32_t entity);
StringList listProperties(std::uint32_t entity);
String getProperty(std::uint32_t entity, const String& propertyName);
// One text per identifier; defaultValue where the identifier names no live
// entity or the entity lacks the property.
StringList getProperties(const EntityList& entities, const String& propertyName,
                         const String& defaultValue = String());
// The text the property has afterwards.
String setProperty(std::uint32_t entity, const String& propertyName, const String& propertyValue);

StringList listModuleProperties(const String& module);
String getModuleProperty(const String& module, const String& propertyName);
String setModuleProperty(const String& module, const String& propertyName, const String& propertyValue);

} // namespace Ormel::CoreI
