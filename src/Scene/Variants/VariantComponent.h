#pragma once
// The component through which an occurrence takes part in variants. It keeps
// the occurrence's values of the default configuration and one definition
// per variant that has values of its own here; it records the occurrence's
// property changes into the definition they belong to, and writes the
// definition of the new current variant back onto the occurrence when the
// scene switches. Nothing else stores per-variant values: the occurrence
// always holds those of the configuration that is shown.
//
// Recording: while the scene's variant recording is blocked, a change goes
// into every variant's definition and the default one; else, with a current
// variant, into that variant's only; else into the default one, after the
// variants without a value of their own received the old value.

#include "Core/Entities/PropertyValues.h"
#include "Core/Events/Receiver.h"
#include "Scene/Components/Component.h"

#include <map>

namespace Ormel::Scene {

class Variant;
class VariantDefinition;

class VariantComponent : public Component, public Core::SynchronousReceiver {
public:
    static constexpr std::int32_t typeCode = TypeCode::VariantComponent;
    // Keyed in id order, so that files and listings do not depend on
    // addresses.
    using Definitions = std::map<Variant*, VariantDefinition*, Core::EntityIdLess>;

    // Both forms listen to the scene at once; neither has an occurrence.
    explicit VariantComponent(Unregistered unregistered);
    VariantComponent();
    ~VariantComponent() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Component::isKindOf(code); }
    bool isTypeName(const std::string& name) const override {
        return name == "VariantComponent" || Component::isTypeName(name);
    }
    std::string getTypeName() const override { return "VariantComponent"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void write(Core::Serializer& serializer) const override;
    // The references come back once the stream is read: the map is then
    // rebuilt and the component starts listening to its occurrence.
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    // Listens to the occurrence; records the default definition when it
    // has none yet.
    void afterAttach() override;
    // Stops listening to the occurrence it leaves.
    void beforeOwnerChange(Occurrence* newOwner) override;

    void handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) override;
    void detached(Core::Emitter* emitter) override;

    // The variant's definition, made empty when missing.
    VariantDefinition* definitionFor(Variant* variant);
    VariantDefinition* getDefaultDefinition() const { return defaultDefinition_; }
    const Definitions& getDefinitions() const { return definitions_; }
    // `target` gets a copy of what `source` (null: the default
    // configuration) has here, or loses its own when `source` has none.
    void copyVariant(Variant* source, Variant* target);
    // Destroys the variant's definition; the component destroys itself when
    // that was its last one.
    void dropVariant(Variant* variant);

    Core::InheritableBool getVariantSensitive() const { return variantSensitive_; }
    void setVariantSensitive(Core::InheritableBool value);

    // The will-change hook of an occurrence's property: while the scene has
    // variants and recording is not blocked, an occurrence with an id and
    // without a variant component (own or inherited) gets one, which records
    // the default configuration before the change. Never for "Prototype".
    static void attachBeforeChange(Occurrence* occurrence, const std::string& propertyName);

    // Whether the occurrence's values follow the variants: the nearest
    // variant component on it or an ancestor (through prototypes) that says
    // True or False decides; none decides: yes.
    static bool isVariantSensitive(const Occurrence* occurrence);

    ORMEL_PROPERTY(VariantSensitive, Ormel::Core::InheritableBoolProperty, true, "", "Inherited");

private:
    friend class VariantComponentLinks;

    void recordChange(Occurrence* occurrence, const std::string& name);
    void listenTo(Occurrence* occurrence);
    void stopListening();
    void destroyDefinitions();

    Core::InheritableBool variantSensitive_{Core::InheritableBool::Inherited};
    VariantDefinition* defaultDefinition_ = nullptr;
    Definitions definitions_;
    // The occurrence whose emitter the component listens to; cleared when
    // that emitter lets it go (the occurrence may die first in a reset).
    Occurrence* listened_ = nullptr;
};

} // namespace Ormel::Scene
