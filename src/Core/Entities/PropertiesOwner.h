#pragma once
// Base of every object whose named properties can be listed, read and written
// as text: entities, module objects, modifiers. The owner holds no data of its
// own; each derived class appends the handles of its properties, built over
// its members, after those of its base.

#include "Core/Entities/PropertyHandle.h"

#include <string>
#include <vector>

namespace Ormel::Core {

class Entity;
class UserPropertiesOwner;

class PropertiesOwner {
public:
    PropertiesOwner() = default;
    PropertiesOwner(const PropertiesOwner&) = default;
    PropertiesOwner& operator=(const PropertiesOwner&) = default;
    virtual ~PropertiesOwner();

    // Appends one handle per property. The base appends the custom properties,
    // when the owner has some; derived classes call their base first, then
    // append their own in declaration order.
    virtual void listProperties(std::vector<PropertyHandle>& list);
    // A copy of the first listed handle named exactly `name`; the unbound
    // handle when there is none.
    virtual PropertyHandle getProperty(const std::string& name);
    // The owner from which unset properties take their values; null here.
    virtual const PropertiesOwner* getPropertyParent() const;
    virtual PropertiesOwner* getPropertyParent();
    // Around every direct store into the owner's data by the property
    // machinery; empty here.
    virtual void beginModification();
    virtual void endModification();
    // Spare hooks for owners of other modules; nothing in the Core calls them.
    virtual void extensionHook1();
    virtual void extensionHook2();
    // The name used in messages: an entity's type name, a module's name.
    virtual std::string getOwnerName() const;
    // The container of the owner's custom properties, or null when the owner
    // supports none (the base).
    virtual const UserPropertiesOwner* getUserPropertiesOwner() const;
    virtual UserPropertiesOwner* getUserPropertiesOwner();
    // The owner as an entity, or null (the base).
    virtual Entity* asEntity();
    // A spare flag for owners of other modules, true here; nothing in the
    // Core depends on it.
    virtual bool extensionFlag() const;
    // Told before and after a property of this owner changes; empty here.
    virtual void propertyWillChange(const std::string& name);
    virtual void propertyChanged(const std::string& name);
    // Call propertyWillChange (resp. propertyChanged) with each listed name,
    // in list order; nothing reaches the undo manager.
    virtual void allPropertiesWillChange();
    virtual void allPropertiesChanged();
    // Spare hooks for owners of other modules; nothing in the Core calls them.
    virtual void extensionHook3();
    virtual void extensionHook4();

    // True when getProperty(name) gives a bound handle.
    bool hasProperty(const std::string& name);

    // The change notifications of the property machinery (see
    // PropertyNotifications.h), reachable through the owner class.
    static void notifyPropertyWillChange(PropertiesOwner* owner, const std::string& name);
    static void notifyPropertyChanged(PropertiesOwner* owner, const std::string& name);
};

} // namespace Ormel::Core
