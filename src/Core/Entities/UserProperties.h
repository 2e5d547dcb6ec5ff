#pragma once
// Custom properties: free-form named values that users and importers attach
// to some owners (occurrences, metadata components, materials). Each one has
// a name, a type code and a value kept as text, whatever the code; it is
// listed before the owner's built-in properties and read and written as text
// like them. A name that a built-in property already uses is stored with the
// prefix "Custom:".

#include "Core/Memory/DoubleLinkedList.h"
#include "Core/Entities/Property.h"
#include "Core/Entities/PropertyHandle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Core {

class PropertiesOwner;
class Serializer;

class UserProperty : public VirtualProperty {
public:
    UserProperty(std::string name, int32_t typeCode, std::string value = std::string(),
                 int32_t secondInteger = 0);

    std::string getName() const override { return name_; }
    // Any text is accepted and stored as it is.
    bool fromString(const std::string& text) override;
    std::string toString() const override { return value_; }
    // Same name, value and type code; the second integer is not copied.
    VirtualProperty* clone() const override;
    // Editable, text-stored and virtual, without tool, group or default.
    PropertyHandle makeHandle(PropertiesOwner* owner) override;
    // Name, value, type code, second integer.
    void write(Serializer& serializer) const override;
    void read(Serializer& serializer) override;

    int32_t getTypeCode() const { return typeCode_; }
    int32_t getSecondInteger() const { return secondInteger_; }
    const std::string& getValue() const { return value_; }

private:
    std::string name_;
    std::string value_;
    int32_t typeCode_;
    int32_t secondInteger_;
};

// The custom properties of one owner, in insertion order. Embedded in (or a
// base of) each owner class that supports them; getOwner gives that owner.
class UserPropertiesOwner {
public:
    UserPropertiesOwner() = default;
    UserPropertiesOwner(const UserPropertiesOwner&) = delete;
    UserPropertiesOwner& operator=(const UserPropertiesOwner&) = delete;

    virtual PropertiesOwner* getOwner() = 0;
    virtual ~UserPropertiesOwner();
    // The oldest stream format version that holds custom properties for this
    // owner class; 0 (every stream) here.
    virtual int32_t getMinimumFormatVersion(Serializer& serializer);

    // The handle of the custom property `name`, created (with an empty value)
    // when missing. A name the owner uses for a custom property gives that
    // property whatever its type code; a name of a built-in property is
    // stored as "Custom:" + name. An existing custom property of the stored
    // name with another type code raises ExceptionCore "the user property
    // '%s' already exists with a different type".
    PropertyHandle addUserProperty(const std::string& name, int32_t typeCode);
    // Deletes the first custom property named `name`; ExceptionCore "cannot
    // remove the user property '%s' because it does not exists" when there is
    // none. Marks the owning entity modified; sends no property notification.
    void removeUserProperty(const std::string& name);
    // The handle of the first custom property named `name`, else unbound.
    PropertyHandle findUserProperty(const std::string& name);
    // Appends one handle per custom property, in list order.
    void listProperties(std::vector<PropertyHandle>& list);
    void clear();
    // Adds each custom property to `destination` (same name and type code)
    // and sets its value, notified.
    void copyTo(UserPropertiesOwner& destination);

    // The count (signed 32-bit), then per property its name, type code and
    // value text; the second integer is not part of the stream.
    void write(Serializer& serializer) const;
    // Adds the properties read, setting their values without undo record or
    // notification. A stream whose format version predates
    // getMinimumFormatVersion holds none: nothing is read.
    void read(Serializer& serializer);

    int32_t getUserPropertyCount() const { return properties_.size(); }

private:
    UserProperty* find(const std::string& name);

    DoubleLinkedList<UserProperty*> properties_;
};

} // namespace Ormel::Core
