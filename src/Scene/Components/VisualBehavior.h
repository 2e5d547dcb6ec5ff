#pragma once
// The display values of an occurrence: which viewer tools affect it and
// whether it is the centre of an exploded view. Six values are inheritable
// (True, False, Inherited: an Inherited value takes the enclosing one); the
// explode-centre mark is a plain flag.

#include "Core/Entities/PropertyValues.h"
#include "Scene/Components/Component.h"

namespace Ormel::Scene {

class VisualBehavior : public Component {
public:
    static constexpr std::int32_t typeCode = TypeCode::VisualBehavior;

    explicit VisualBehavior(Unregistered unregistered) : Component(unregistered) {}
    explicit VisualBehavior(Occurrence* owner = nullptr) : Component(owner) {}

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Component::isKindOf(code); }
    bool isTypeName(const std::string& name) const override {
        return name == "VisualBehavior" || Component::isTypeName(name);
    }
    std::string getTypeName() const override { return "VisualBehavior"; }
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    // The seven bytes in field order.
    void write(Core::Serializer& serializer) const override;
    // Older streams lack the last bytes (see the cut-off versions), which
    // then keep the values of a new component.
    void read(Core::Serializer& serializer) override;

    // In the component's byte order.
    Core::InheritableBool cuttingPlaneSensitive{Core::InheritableBool::True};
    Core::InheritableBool scaleSensitive{Core::InheritableBool::True};
    Core::InheritableBool explodeViewSensitive{Core::InheritableBool::True};
    bool isExplodeCenter = false;
    Core::InheritableBool xRaySensitive{Core::InheritableBool::True};
    Core::InheritableBool outlined{Core::InheritableBool::False};
    Core::InheritableBool selectionToolSensitive{Core::InheritableBool::Inherited};
};

} // namespace Ormel::Scene
