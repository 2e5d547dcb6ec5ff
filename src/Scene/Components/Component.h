#pragma once
// Base of everything attached to an occurrence: its geometry (Part), its
// metadata, and later lights, behaviours, variants, animation and joints.
// An occurrence keeps its components in an intrusive list, most recently
// attached first; a prototype's components serve its instances until an
// instance holds its own of that type.

#include "Core/Entities/Entity.h"
#include "Core/Entities/UserProperties.h"
#include "Scene/Module/TypeCodes.h"

#include <cstdint>
#include <string>

namespace Ormel::Geom {
class ITransformable;
class Localizable;
} // namespace Ormel::Geom

namespace Ormel::Scene {

class Occurrence;

class Component : public Core::Entity {
public:
    static constexpr std::int32_t typeCode = TypeCode::Component;

    // A selection of sub-elements of a component (Selection/ComponentSelection.h).
    class Selection;

    // The factory's form, for components about to be read: no id, no owner.
    explicit Component(Unregistered unregistered);
    // A registered component, attached to `owner` when one is given.
    explicit Component(Occurrence* owner = nullptr);
    ~Component() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || code == TypeCode::Entity; }
    bool isTypeName(const std::string& name) const override { return name == "Component" || name == "Entity"; }
    std::string getTypeName() const override { return "Component"; }
    // The owner as an entity reference.
    void write(Core::Serializer& serializer) const override;
    // The owner reference, resolved when the owner is read; the owner's own
    // reader links the component into its list.
    void read(Core::Serializer& serializer) override;
    // With `detach`, leaves the owner.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;
    // Tells the owner and its instances (type 9), when attached.
    void propertyChanged(const std::string& name) override;

    // Called before the component moves to `newOwner`, and after it was
    // attached; nothing here.
    virtual void beforeOwnerChange(Occurrence* newOwner) {}
    virtual void afterAttach() {}
    // The geometry the owner's box covers; none here.
    virtual Geom::Localizable* getComponentLocalizable() { return nullptr; }
    virtual Geom::ITransformable* getComponentTransformable() { return nullptr; }
    // A new, empty selection of the component's sub-elements; null for a
    // component without sub-elements.
    virtual Selection* createSubElementSelection() const { return nullptr; }

    Occurrence* getOccurrence() const { return owner_; }
    // Moves the component to `owner` (null detaches it); nothing for the
    // current owner. One component per type is the caller's business.
    void setOccurrence(Occurrence* owner);

    Component* getNextComponent() const { return next_; }
    Component* getPreviousComponent() const { return previous_; }

    // Sends a whole-component change (no property name) to the owner.
    void notifyComponentChanged();

private:
    friend class Occurrence;
    friend class StructureCheck;
    friend struct PendingLinks;

    Occurrence* owner_ = nullptr;
    Component* previous_ = nullptr;
    Component* next_ = nullptr;
};

// Metadata values as the component's custom properties.
class Metadata : public Component, public Core::UserPropertiesOwner {
public:
    static constexpr std::int32_t typeCode = TypeCode::Metadata;

    explicit Metadata(Unregistered unregistered) : Component(unregistered) {}
    explicit Metadata(Occurrence* owner = nullptr) : Component(owner) {}

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Component::isKindOf(code); }
    bool isTypeName(const std::string& name) const override {
        return name == "Metadata" || Component::isTypeName(name);
    }
    std::string getTypeName() const override { return "Metadata"; }
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    // Empties the values, then the component's step.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;
    const Core::UserPropertiesOwner* getUserPropertiesOwner() const override { return this; }
    Core::UserPropertiesOwner* getUserPropertiesOwner() override { return this; }
    Core::PropertiesOwner* getOwner() override { return this; }
};

// The scripting enumeration of component kinds and the entity type codes.
enum class ComponentType : std::int32_t {
    Part = 0,
    PMI = 1,
    Light = 2,
    VisualBehavior = 3,
    InteractionBehavior = 4,
    Metadata = 5,
    Variant = 6,
    Animation = 7,
    Joint = 8,
    Widget = 9,
};

// Ormel::Exception "Invalid component type" outside the table.
std::int32_t componentTypeCode(ComponentType type);
ComponentType componentTypeOf(std::int32_t typeCode);

} // namespace Ormel::Scene
