#pragma once
// An occurrence property value with its "set" byte. The value comes first, so
// that the property tool, which is handed the value's address, reaches the
// byte; an unset value is taken from the nearest prototype that sets it.

#include "Core/Entities/Property.h"
#include "Core/Entities/PropertyPair.h"

#include <cstddef>
#include <cstdint>

namespace Ormel::Scene {

class Occurrence;

template <class T> struct InheritableValue {
    T value;
    bool set = false;
};

namespace InheritableDetail {
// The occurrence that holds the effective value of the field found at byte
// offset `offset` of `owner` (itself, or the nearest prototype whose byte is
// set); null when none sets it.
Occurrence* holderOf(Occurrence* owner, std::ptrdiff_t offset, bool (*isSet)(const void* field));
std::ptrdiff_t offsetIn(Core::PropertiesOwner* owner, const void* field);
Core::PropertiesOwner* fromOwner(Occurrence* occurrence);
Occurrence* asOccurrence(Core::PropertiesOwner* owner);
// The occurrence's address, from which field offsets are counted.
void* addressOf(Occurrence* occurrence);
} // namespace InheritableDetail

// The tool of an inheritable occurrence property of kind `Kind`, whose unset
// value is `Default()`.
template <class Kind, class Default> class InheritableTool : public Core::PropertyToolOf<Kind> {
public:
    using Value = typename Kind::Value;
    using Cell = InheritableValue<Value>;

    bool isInheritable(void* value, bool isVirtual) override {
        return isVirtual ? Core::PropertyToolOf<Kind>::isInheritable(value, true) : true;
    }
    bool isSet(void* value, bool isVirtual) override {
        return isVirtual ? true : cell(value)->set;
    }
    void unset(void* value, bool isVirtual) override {
        if (isVirtual)
            return;
        cell(value)->value = Default()();
        cell(value)->set = false;
    }
    void valueSet(void* value, bool isVirtual) override {
        if (!isVirtual)
            cell(value)->set = true;
    }
    Core::PropertiesOwner* valueOwner(Core::PropertiesOwner* owner, void* value, bool isVirtual) override {
        if (isVirtual)
            return owner;
        Occurrence* occurrence = InheritableDetail::asOccurrence(owner);
        if (occurrence == nullptr)
            return owner;
        return InheritableDetail::fromOwner(
            InheritableDetail::holderOf(occurrence, InheritableDetail::offsetIn(owner, value), &cellIsSet));
    }

    // A handle on the effective value: the field of the occurrence that
    // holds it; unbound when no occurrence of the chain sets the property.
    Core::PropertyHandle makeDirectHandle(Core::PropertiesOwner* owner, void* value,
                                          const Core::PropertyDescription& description) override {
        Occurrence* occurrence = InheritableDetail::asOccurrence(owner);
        if (occurrence == nullptr)
            return Core::PropertyHandle::makeDirect(owner, value, this, description);
        const std::ptrdiff_t offset = InheritableDetail::offsetIn(owner, value);
        Occurrence* holder = InheritableDetail::holderOf(occurrence, offset, &cellIsSet);
        if (holder == nullptr)
            return Core::PropertyHandle();
        Core::PropertiesOwner* holderOwner = InheritableDetail::fromOwner(holder);
        void* field = reinterpret_cast<char*>(InheritableDetail::addressOf(holder)) + offset;
        return Core::PropertyHandle::makeDirect(holderOwner, field, this, description);
    }

private:
    static Cell* cell(void* value) { return reinterpret_cast<Cell*>(value); }
    static bool cellIsSet(const void* field) { return reinterpret_cast<const Cell*>(field)->set; }
};

} // namespace Ormel::Scene
