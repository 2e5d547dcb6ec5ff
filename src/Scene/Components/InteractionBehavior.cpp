#include "Scene/Components/InteractionBehavior.h"

#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/Occurrence.h"
#include "Scene/Tree/OccurrenceLocalizable.h"

namespace Ormel::Scene {

bool ConstraintProperty::fromString(const std::string& text, Value& value) {
    // A refused text leaves the value as it was.
    Geom::Constraint parsed = value;
    if (!parsed.fromString(text))
        return false;
    value = parsed;
    return true;
}

void InteractionBehavior::write(Core::Serializer& serializer) const {
    Component::write(serializer);
    constraint.serialize(serializer);
    serializer.writeBool(grabbable);
    responsiveToLaser.write(serializer);
}

void InteractionBehavior::read(Core::Serializer& serializer) {
    Component::read(serializer);
    constraint.deserialize(serializer);
    serializer.readBool(grabbable);
    responsiveToLaser.read(serializer);
    if (responsiveToLaser.code > Core::InheritableBool::Inherited)
        throw ExceptionCore("invalid interaction behaviour value %u", "", "", 0,
                            static_cast<unsigned>(responsiveToLaser.code));
}

Core::Entity* InteractionBehavior::clone(Core::CloneMap&) const {
    auto* copy = new InteractionBehavior();
    copy->constraint = constraint;
    copy->grabbable = grabbable;
    copy->responsiveToLaser = responsiveToLaser;
    return copy;
}

void InteractionBehavior::listProperties(std::vector<Core::PropertyHandle>& list) {
    Component::listProperties(list);
    list.push_back(Constraint_Tool_::handle(this, &constraint));
    list.push_back(Grabbable_Tool_::handle(this, &grabbable));
    list.push_back(ResponsiveToLaser_Tool_::handle(this, &responsiveToLaser));
}

void InteractionBehavior::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<InteractionBehavior, Core::Entity>::notifyDestroyed(this);
    Component::destroyIfRequested(request);
}

void InteractionBehavior::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<InteractionBehavior, Core::Entity>::addListener(listener);
}

void InteractionBehavior::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<InteractionBehavior, Core::Entity>::removeListener(listener);
}

// ------------------------------------------------ filter

InteractionBehavior::InteractionLocalizableFilter::InteractionLocalizableFilter(bool onlyGrabbable,
                                                                                bool onlyPickable, bool visible)
    : onlyGrabbable_(onlyGrabbable), onlyPickable_(onlyPickable), visible_(visible) {
    if (onlyGrabbable && onlyPickable)
        throw Exception("need to choose onlyGrabbable or OnlyPickable", "", "", 0);
}

bool InteractionBehavior::InteractionLocalizableFilter::enter(Geom::Localizable* localizable) {
    Occurrence* occurrence = OccurrenceLocalizable::occurrenceOf(localizable);
    if (occurrence == nullptr) {
        if (entered_.empty())
            return true;
        const bool visible = visibilityStack_.empty() || visibilityStack_.back();
        return visible == visible_ && (!onlyGrabbable_ || grabbableDepth_ > 0) &&
               (!onlyPickable_ || responsiveStack_.empty() || responsiveStack_.back());
    }
    if (occurrence->getParent() == nullptr) {
        OrmelScene* scene = OrmelScene::existingInstance();
        if (scene == nullptr || (occurrence != scene->getRoot() && !scene->isExtraRoot(occurrence)))
            return false;
    }
    Pushed pushed;
    // The occurrence's own value, else its prototypes'.
    const Core::InheritableBool visibility = occurrence->getVisible();
    if (visibility.code != Core::InheritableBool::Inherited) {
        visibilityStack_.push_back(visibility.code == Core::InheritableBool::True);
        pushed.visibility = true;
    }
    auto* behavior =
        dynamic_cast<InteractionBehavior*>(occurrence->getComponent(TypeCode::InteractionBehavior, true));
    if (behavior != nullptr && onlyGrabbable_ && behavior->grabbable) {
        ++grabbableDepth_;
        pushed.grabbable = true;
    }
    if (behavior != nullptr && onlyPickable_ &&
        behavior->responsiveToLaser.code != Core::InheritableBool::Inherited) {
        responsiveStack_.push_back(behavior->responsiveToLaser.code == Core::InheritableBool::True);
        pushed.responsive = true;
    }
    entered_.push_back(pushed);
    return true;
}

void InteractionBehavior::InteractionLocalizableFilter::leave(Geom::Localizable* localizable) {
    if (OccurrenceLocalizable::occurrenceOf(localizable) == nullptr || entered_.empty())
        return;
    const Pushed pushed = entered_.back();
    entered_.pop_back();
    if (pushed.visibility)
        visibilityStack_.pop_back();
    if (pushed.grabbable)
        --grabbableDepth_;
    if (pushed.responsive)
        responsiveStack_.pop_back();
}

} // namespace Ormel::Scene
