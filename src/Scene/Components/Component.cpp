#include "Scene/Components/Component.h"

#include "Core/Entities/CloneMap.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Exception.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/Occurrence.h"

#include <algorithm>

namespace Ormel::Scene {

Component::Component(Unregistered unregistered) : Core::Entity(unregistered) {}

Component::Component(Occurrence* owner) {
    if (owner != nullptr) {
        owner_ = owner;
        owner->attachComponent(this);
        afterAttach();
        markModified();
    }
}

Component::~Component() = default;

void Component::write(Core::Serializer& serializer) const {
    Core::Entity::write(serializer);
    serializer.writeEntityRef(owner_);
}

void Component::read(Core::Serializer& serializer) {
    Core::Entity::read(serializer);
    serializer.readEntityRef(owner_);
}

void Component::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Component, Core::Entity>::notifyDestroyed(this);
    if (request.detach && owner_ != nullptr) {
        Occurrence* owner = owner_;
        owner->detachComponent(this);
        owner_ = nullptr;
    }
    Core::Entity::destroyIfRequested(request);
}

void Component::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Component, Core::Entity>::addListener(listener);
}

void Component::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Component, Core::Entity>::removeListener(listener);
}

namespace {

// Delivers a component change to the owner and to all its instances, once
// each: instances that hold their own component of that type only hear it
// through the owner's broadcast, which is all they need to know.
void broadcastComponentChange(Occurrence* occurrence, Occurrence::Message* message) {
    occurrence->broadcast(message);
}

} // namespace

void Component::propertyChanged(const std::string& name) {
    if (owner_ == nullptr)
        return;
    if (name.empty())
        broadcastComponentChange(owner_, new Occurrence::ComponentChangeMessage(owner_, Occurrence::ComponentChanged, this));
    else
        broadcastComponentChange(owner_, new Occurrence::ComponentPropertyChange(owner_, this, name));
}

void Component::notifyComponentChanged() {
    propertyChanged("");
}

void Component::setOccurrence(Occurrence* owner) {
    if (owner == owner_)
        return;
    beforeOwnerChange(owner);
    if (owner_ != nullptr)
        owner_->detachComponent(this);
    owner_ = owner;
    if (owner != nullptr)
        owner->attachComponent(this);
    afterAttach();
    markModified();
}

// ------------------------------------------------ the occurrence's side

void Occurrence::attachComponent(Component* component) {
    {
        SceneWriteLock lock;
        component->previous_ = nullptr;
        component->next_ = firstComponent_;
        if (firstComponent_ != nullptr)
            firstComponent_->previous_ = component;
        firstComponent_ = component;
    }
    broadcast(new ComponentChangeMessage(this, ComponentAttached, component));
    markModified();
}

void Occurrence::detachComponent(Component* component) {
    {
        SceneWriteLock lock;
        if (component->previous_ != nullptr)
            component->previous_->next_ = component->next_;
        else if (firstComponent_ == component)
            firstComponent_ = component->next_;
        if (component->next_ != nullptr)
            component->next_->previous_ = component->previous_;
        component->previous_ = nullptr;
        component->next_ = nullptr;
    }
    broadcast(new ComponentChangeMessage(this, ComponentDetached, component));
    markModified();
}

Component* Occurrence::addComponent(std::int32_t code) {
    Component* component = nullptr;
    {
        SceneWriteLock lock;
        if (Component* existing = getComponent(code, false))
            throw ExceptionProductStructure("The occurrence %d already contains a component of type %s", "", "", 0,
                                            static_cast<int>(getId()), existing->getTypeName().c_str());
        Core::Entity* entity = code == TypeCode::Widget ? nullptr : Core::createEntity(code, true);
        component = dynamic_cast<Component*>(entity);
        if (component == nullptr) {
            if (entity != nullptr)
                entity->destroyIfRequested(deletion);
            throw ExceptionProductStructure("Invalid component type %d", "", "", 0, static_cast<int>(code));
        }
    }
    component->setOccurrence(this);
    return component;
}

Component* Occurrence::getComponent(std::int32_t code, bool followPrototypes, Occurrence** holder) const {
    for (const Occurrence* node = this; node != nullptr; node = followPrototypes ? node->prototype_ : nullptr) {
        for (Component* component = node->firstComponent_; component != nullptr; component = component->next_)
            if (component->getTypeId() == code) {
                if (holder != nullptr)
                    *holder = const_cast<Occurrence*>(node);
                return component;
            }
    }
    if (holder != nullptr)
        *holder = nullptr;
    return nullptr;
}

bool Occurrence::hasComponent(std::int32_t code, bool followPrototypes) const {
    return getComponent(code, followPrototypes) != nullptr;
}

bool Occurrence::hasAnyComponent(bool followPrototypes) const {
    for (const Occurrence* node = this; node != nullptr; node = followPrototypes ? node->prototype_ : nullptr)
        if (node->firstComponent_ != nullptr)
            return true;
    return false;
}

std::map<std::int32_t, Component*> Occurrence::getComponentsByType(bool withInherited) const {
    std::map<std::int32_t, Component*> byType;
    for (const Occurrence* node = this; node != nullptr; node = withInherited ? node->prototype_ : nullptr)
        for (Component* component = node->firstComponent_; component != nullptr; component = component->next_)
            byType.emplace(component->getTypeId(), component);
    return byType;
}

std::vector<Component*> Occurrence::listComponents(bool withInherited) const {
    std::vector<Component*> components;
    if (!withInherited) {
        for (Component* component = firstComponent_; component != nullptr; component = component->next_)
            components.push_back(component);
        return components;
    }
    for (const auto& [code, component] : getComponentsByType(true))
        components.push_back(component);
    return components;
}

// ------------------------------------------------ metadata

Core::Entity* Metadata::clone(Core::CloneMap&) const {
    auto* copy = new Metadata();
    const_cast<Metadata*>(this)->copyTo(*copy);
    return copy;
}

void Metadata::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Metadata, Core::Entity>::notifyDestroyed(this);
    UserPropertiesOwner::clear();
    Component::destroyIfRequested(request);
}

void Metadata::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Metadata, Core::Entity>::addListener(listener);
}

void Metadata::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Metadata, Core::Entity>::removeListener(listener);
}

// ------------------------------------------------ component types

namespace {

constexpr std::int32_t componentCodes[] = {
    TypeCode::Part,           TypeCode::PMIComponent,       TypeCode::LightComponent,     TypeCode::VisualBehavior,
    TypeCode::InteractionBehavior, TypeCode::Metadata,      TypeCode::VariantComponent,   TypeCode::AnimationComponent,
    TypeCode::JointComponent, TypeCode::Widget,
};

} // namespace

std::int32_t componentTypeCode(ComponentType type) {
    const auto index = static_cast<std::int32_t>(type);
    if (index < 0 || index >= static_cast<std::int32_t>(std::size(componentCodes)))
        throw Exception("Invalid component type", "", "", 0);
    return componentCodes[index];
}

ComponentType componentTypeOf(std::int32_t code) {
    const auto* found = std::find(std::begin(componentCodes), std::end(componentCodes), code);
    if (found == std::end(componentCodes))
        throw Exception("Invalid component type", "", "", 0);
    return static_cast<ComponentType>(found - std::begin(componentCodes));
}

} // namespace Ormel::Scene
