#pragma once
// How an occurrence and the sub-tree below it take part in interaction: the
// movement constraint of a grabbed object, whether it can be grabbed at all,
// and whether it answers the laser (ray) pointer (True, False, or Inherited
// from the nearest ancestor that decides).
//
// Its filter tells the probes which geometry they may report: what lies
// below a grabbable occurrence for grab (sphere) probes, what the nearest
// explicit ResponsiveToLaser does not refuse for laser (ray) probes, and in
// both cases what has the asked visibility.

#include "Core/Entities/PropertyKinds.h"
#include "Core/Entities/PropertyPair.h"
#include "Core/Entities/UserData.h"
#include "Core/Memory/Singleton.h"
#include "Geom/Constraint.h"
#include "Geom/Localizable.h"
#include "Scene/Components/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Scene {

class InteractionBehaviorUserDataManager : public Core::UserDataManager,
                                           public Core::Singleton<InteractionBehaviorUserDataManager> {
public:
    InteractionBehaviorUserDataManager() = default;
};

// The property kind of a movement constraint: its text form, streamed in
// its binary form.
struct ConstraintProperty {
    using Value = Geom::Constraint;
    static constexpr std::int32_t typeCode = Core::PropertyTypeCode::Constraint;
    static std::string toString(const Value& value) { return value.toString(); }
    static bool fromString(const std::string& text, Value& value);
    static void write(Core::Serializer& serializer, const Value& value) { value.serialize(serializer); }
    static void read(Core::Serializer& serializer, Value& value) { value.deserialize(serializer); }
};

class InteractionBehavior : public Component, public Core::UserDataOwner<InteractionBehaviorUserDataManager> {
public:
    static constexpr std::int32_t typeCode = TypeCode::InteractionBehavior;

    class InteractionLocalizableFilter;

    explicit InteractionBehavior(Unregistered unregistered) : Component(unregistered) {}
    explicit InteractionBehavior(Occurrence* owner = nullptr) : Component(owner) {}

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Component::isKindOf(code); }
    bool isTypeName(const std::string& name) const override {
        return name == "InteractionBehavior" || Component::isTypeName(name);
    }
    std::string getTypeName() const override { return "InteractionBehavior"; }
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    // The constraint's binary form, then one byte each for Grabbable and
    // ResponsiveToLaser.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    Geom::Constraint constraint;
    bool grabbable = false;
    Core::InheritableBool responsiveToLaser{Core::InheritableBool::False};

    ORMEL_PROPERTY(Constraint, ConstraintProperty, true, "", Geom::Constraint().toString());
    ORMEL_PROPERTY(Grabbable, Ormel::Core::BooleanProperty, true, "", "False");
    ORMEL_PROPERTY(ResponsiveToLaser, Ormel::Core::InheritableBoolProperty, true, "", "Inherited");
};

// Used by one probe query at a time, in nested enter/leave order. It reports
// nothing itself: it only decides where a query may go. Occurrences are
// entered (a parentless one only when it is the scene's current root or an
// extra root) and settle the state of their branch; geometry below them is
// entered only when that state fits the request. Composites above every
// occurrence (the scene octree) are always entered.
class InteractionBehavior::InteractionLocalizableFilter : public Geom::LocalizableFilter {
public:
    // Exception "need to choose onlyGrabbable or OnlyPickable" for both.
    InteractionLocalizableFilter(bool onlyGrabbable, bool onlyPickable, bool visible);

    bool accept(Geom::Localizable*) override { return false; }
    bool enter(Geom::Localizable* localizable) override;
    void leave(Geom::Localizable* localizable) override;

private:
    // What an entered occurrence changed, undone when it is left.
    struct Pushed {
        bool visibility = false;
        bool grabbable = false;
        bool responsive = false;
    };

    const bool onlyGrabbable_;
    const bool onlyPickable_;
    const bool visible_;
    std::int32_t grabbableDepth_ = 0;
    std::vector<bool> responsiveStack_;
    std::vector<bool> visibilityStack_;
    std::vector<Pushed> entered_;
};

} // namespace Ormel::Scene
