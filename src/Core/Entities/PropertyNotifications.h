#pragma once
// The two notifications that bracket every change made through the property
// machinery. A registered entity (one whose id is not 0) also reaches the undo
// manager and the session's unsaved-changes flag; any other owner, module
// objects included, only hears its own hooks.

#include <string>

namespace Ormel::Core {

class PropertiesOwner;

// Before the change: the undo manager records the current value (registered
// entities only), then owner.propertyWillChange(name).
void notifyPropertyWillChange(PropertiesOwner& owner, const std::string& name);

// After the change: the undo manager records the new value and the session is
// marked modified (registered entities only), then owner.propertyChanged(name).
void notifyPropertyChanged(PropertiesOwner& owner, const std::string& name);

// For an owner that is an entity: the entity's markModified (a change made
// outside the will-change/changed pair, such as adding a custom property).
// Nothing for other owners.
void markOwnerModified(PropertiesOwner& owner);

} // namespace Ormel::Core
