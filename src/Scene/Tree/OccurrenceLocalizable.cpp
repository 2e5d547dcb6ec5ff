#include "Scene/Tree/OccurrenceLocalizable.h"

#include "Scene/Components/Component.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::Scene {

OccurrenceLocalizable::OccurrenceLocalizable(Occurrence& occurrence)
    : Geom::TransformedLocalizable(occurrence.getTransform(), nullptr), occurrence_(occurrence) {}

void OccurrenceLocalizable::getParts(std::vector<Geom::Localizable*>& parts) const {
    for (Occurrence* child = occurrence_.getFirstChild(); child != nullptr; child = child->getNextSibling())
        parts.push_back(child->getLocalizable());
    if (!occurrence_.hasAnyComponent(true))
        return;
    for (Component* component : occurrence_.listComponents(true))
        if (Geom::Localizable* localizable = component->getComponentLocalizable())
            parts.push_back(localizable->getLocalizable());
}

Core::Entity* OccurrenceLocalizable::asEntity() const {
    return &occurrence_;
}

Occurrence* OccurrenceLocalizable::occurrenceOf(Geom::Localizable* localizable) {
    Core::Entity* entity = localizable != nullptr ? localizable->asEntity() : nullptr;
    if (entity == nullptr || !entity->isKindOf(TypeCode::Occurrence))
        return nullptr;
    return static_cast<Occurrence*>(entity);
}

void OccurrenceLocalizable::followTransform() {
    setMatrix(occurrence_.getTransform());
}

void OccurrenceLocalizable::invalidateUpwards() {
    for (Occurrence* node = &occurrence_; node != nullptr; node = node->getParent())
        if (Geom::Localizable* composite = node->getExistingLocalizable())
            composite->invalidate();
}

void OccurrenceLocalizable::handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) {
    if (emitter != static_cast<Core::Emitter*>(&occurrence_)) {
        Geom::TransformedLocalizable::handleMessage(emitter, message);
        return;
    }
    const auto* typed = dynamic_cast<const Occurrence::Message*>(message);
    if (typed == nullptr)
        return;
    // Tree changes forwarded from a prototype concern its own children; the
    // instance hears of its own copies separately.
    const bool own = typed->sender == &occurrence_;
    switch (typed->getType()) {
    case Occurrence::AfterChildAdded:
        if (own)
            partAdded(static_cast<const Occurrence::TreeChangeMessage*>(typed)->child->getLocalizable());
        break;
    case Occurrence::BeforeChildRemoved:
        if (!own)
            return;
        if (Geom::Localizable* child =
                static_cast<const Occurrence::TreeChangeMessage*>(typed)->child->getExistingLocalizable())
            partRemoved(child);
        break;
    case Occurrence::AfterPropertyChange: {
        const std::string& name = static_cast<const Occurrence::PropertyChangeMessage*>(typed)->propertyName;
        if (name == "Transform") {
            followTransform();
        } else if (name == "Prototype") {
            followTransform();
            dropPartitioning(false);
        } else {
            return;
        }
        break;
    }
    case Occurrence::ComponentAttached:
    case Occurrence::ComponentDetached:
        dropPartitioning(false);
        break;
    case Occurrence::ComponentChanged: {
        // The component's own composite lists its geometry anew.
        Component* component = static_cast<const Occurrence::ComponentChangeMessage*>(typed)->component;
        Geom::Localizable* localizable = component != nullptr ? component->getComponentLocalizable() : nullptr;
        if (localizable == nullptr)
            return;
        if (auto* composite = dynamic_cast<Geom::MetaLocalizable*>(localizable->getLocalizable()))
            composite->dropPartitioning(false);
        break;
    }
    case Occurrence::LinksRebuilt:
        followTransform();
        dropPartitioning(false);
        break;
    default:
        return;
    }
    invalidateUpwards();
}

} // namespace Ormel::Scene
