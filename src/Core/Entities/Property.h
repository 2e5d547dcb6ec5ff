#pragma once
// The two halves of every property. A VirtualProperty is a free-standing
// holder of one value (copies, undo records, custom properties); a
// _PropertyTool is the process-wide converter of one property, which reads
// and prints the owner's own member through its address and builds the
// property's handles.

#include "Core/Entities/PropertyHandle.h"

#include <string>

namespace Ormel::Core {

class PropertiesOwner;
class Serializer;

class Property {
public:
    Property() = default;
    Property(const Property&) = default;
    Property& operator=(const Property&) = default;
    virtual ~Property();
};

class VirtualProperty : public Property {
public:
    ~VirtualProperty() override;

    virtual std::string getName() const = 0;
    // Parses `text` into the held value; false leaves the value unchanged.
    virtual bool fromString(const std::string& text) = 0;
    virtual std::string toString() const = 0;
    // A new property of the same class holding a copy of the value; owned by
    // the caller.
    virtual VirtualProperty* clone() const = 0;
    // The handle of this property for `owner`, marked virtual, whose value
    // address is the held value.
    virtual PropertyHandle makeHandle(PropertiesOwner* owner) = 0;
    // Stream the held value.
    virtual void write(Serializer& serializer) const = 0;
    virtual void read(Serializer& serializer) = 0;
    virtual bool isInheritable() const;
    virtual bool isSet() const;
    virtual void unset();
};

// Every operation takes the value's address and whether that address lies in
// a VirtualProperty. For such a value the operations answer as the holding
// VirtualProperty does (not inheritable, always set, nothing to unset).
class _PropertyTool {
public:
    _PropertyTool() = default;
    _PropertyTool(const _PropertyTool&) = delete;
    _PropertyTool& operator=(const _PropertyTool&) = delete;

    virtual std::string toString(void* value, bool isVirtual) = 0;
    // On success stores the value, then calls valueSet; on failure returns
    // false and leaves the value.
    virtual bool fromString(void* value, const std::string& text, bool isVirtual) = 0;
    // A new VirtualProperty holding a copy of the value; owned by the caller.
    virtual VirtualProperty* makeVirtualProperty(void* value, bool isVirtual) = 0;
    virtual bool isInheritable(void* value, bool isVirtual);
    virtual bool isSet(void* value, bool isVirtual);
    virtual void unset(void* value, bool isVirtual);
    // Called after a new value has been stored.
    virtual void valueSet(void* value, bool isVirtual);
    // The owner whose value is in effect: `owner` here.
    virtual PropertiesOwner* valueOwner(PropertiesOwner* owner, void* value, bool isVirtual);
    // The property's handle for `owner`; the unbound handle without owner.
    virtual PropertyHandle makeHandle(PropertiesOwner* owner, void* value, bool isVirtual) = 0;

    virtual ~_PropertyTool();
};

} // namespace Ormel::Core
