#pragma once
// A test entity with one integer property, Value, that it also serialises:
// enough to see saves, loads, undo and redo change or restore something.

#include "Core/Entities/Entity.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Entities/PropertyKinds.h"
#include "Core/Entities/PropertyPair.h"
#include "Core/Persistence/Serializer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Core::Testing {

class ValueEntity : public Entity {
public:
    static constexpr std::int32_t typeCode = 12002;
    ORMEL_PROPERTY(Value, IntegerProperty, true, "", "0");

    ValueEntity() = default;
    explicit ValueEntity(Unregistered unregistered) : Entity(unregistered) {}
    std::int32_t getTypeId() const override { return typeCode; }
    std::string getTypeName() const override { return "ValueEntity"; }
    void listProperties(std::vector<PropertyHandle>& list) override {
        Entity::listProperties(list);
        list.push_back(Value_Tool_::handle(this, &value));
    }
    void write(Serializer& serializer) const override {
        Entity::write(serializer);
        serializer.writeInt32(value);
    }
    void read(Serializer& serializer) override {
        Entity::read(serializer);
        serializer.readInt32(value);
    }
    // Through the property, so that the change is notified and recorded.
    void set(std::int32_t newValue) { getProperty("Value").setValueAsString(std::to_string(newValue), true, false); }

    std::int32_t value = 0;
};

} // namespace Ormel::Core::Testing
