#include "Scene/Animation/AnimPropertyBinder.h"

#include "Core/Entities/CloneMap.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Scene/Animation/Animation.h"
#include "Scene/Module/ExceptionProductStructure.h"
#include "Scene/Module/OrmelScene.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace Ormel::Scene {

namespace {

bool bindsOccurrenceTransform(const Core::Entity* target, const std::string& name) {
    return name == "Transform" && dynamic_cast<const Occurrence*>(target) != nullptr;
}

} // namespace

// -------------------------------------------------------- AnimPropertyBinder

// Links a binder read to its neighbours once every entity of the stream
// exists, and checks what it binds.
class AnimPropertyBinder::RelinkBinder : public Core::AfterDeserializationCallback {
public:
    explicit RelinkBinder(AnimPropertyBinder* binder)
        : Core::AfterDeserializationCallback(0), binder_(binder) {}
    // The neighbours read, until every entity of the stream exists.
    struct {
        AnimPropertyBinder* previous = nullptr;
        AnimPropertyBinder* next = nullptr;
    } links;
    void run() override {
        binder_->setPrevious(links.previous);
        binder_->setNext(links.next);
        Core::Entity* target = binder_->target_;
        binder_->targetId_ = target != nullptr ? target->getId() : 0;
        if (target != nullptr && !bindsOccurrenceTransform(target, binder_->propertyName_) &&
            !target->getProperty(binder_->propertyName_).isBound())
            AnimationLoadCheck::recordFailure("binder " + std::to_string(binder_->getId()) +
                                              " names the missing property \"" + binder_->propertyName_ +
                                              "\"");
        if (binder_->getChannel() == nullptr)
            AnimationLoadCheck::recordFailure("binder " + std::to_string(binder_->getId()) +
                                              " has no channel");
    }

private:
    AnimPropertyBinder* binder_;
};

AnimPropertyBinder::AnimPropertyBinder(Unregistered unregistered) : Core::Entity(unregistered) {}

AnimPropertyBinder::AnimPropertyBinder(Core::Entity* target, const std::string& propertyName,
                                       Animation* animation)
    : propertyName_(propertyName), animation_(animation) {
    setTarget(target);
}

AnimPropertyBinder::~AnimPropertyBinder() {
    pendingRelink_.reset();
    if (animation_ != nullptr)
        animation_->unlinkBinder(this);
    if (component_ != nullptr)
        component_->forgetBinder(this);
}

void AnimPropertyBinder::setTarget(Core::Entity* target) {
    target_ = target;
    targetId_ = target != nullptr ? target->getId() : 0;
}

Core::Entity* AnimPropertyBinder::getTarget() const {
    if (target_ == nullptr)
        return nullptr;
    // A registered target is trusted only while the table still holds it.
    if (targetId_ != 0 && Core::lookupEntity(targetId_) != target_)
        return nullptr;
    return target_;
}

Core::Entity* AnimPropertyBinder::requireTarget() const {
    Core::Entity* target = getTarget();
    if (target == nullptr)
        throw ExceptionCore("the property has not been found", "", "", 0);
    return target;
}

Core::PropertyHandle AnimPropertyBinder::getPropertyHandle() const {
    Core::Entity* target = getTarget();
    return target != nullptr ? target->getProperty(propertyName_) : Core::PropertyHandle();
}

bool AnimPropertyBinder::targetsOccurrence(const Occurrence* occurrence) const {
    if (occurrence == nullptr)
        return false;
    Occurrence* holder = nullptr;
    if (occurrence->getComponent(TypeCode::AnimationComponent, true, &holder) == nullptr)
        return false;
    return holder != nullptr && getTarget() == holder;
}

Occurrence* AnimPropertyBinder::getTargetOccurrence(const AnimPropertyBinder* binder) {
    if (binder == nullptr)
        return nullptr;
    Core::Entity* target = binder->getTarget();
    return target != nullptr && target->isKindOf(TypeCode::Occurrence) ? dynamic_cast<Occurrence*>(target)
                                                                       : nullptr;
}

void AnimPropertyBinder::retarget(Core::Entity* owner) {
    if (target_ == nullptr)
        return;
    if (owner != nullptr) {
        setTarget(owner);
        return;
    }
    setTarget(nullptr);
    if (animation_ != nullptr)
        animation_->removeAndDestroyBinder(this);
    else
        destroyIfRequested(deletion);
}

void AnimPropertyBinder::invalidateAnimationLength() {
    if (animation_ != nullptr)
        animation_->invalidateLength();
}

bool AnimPropertyBinder::isEqual(AnimPropertyBinder* other) {
    if (other == nullptr || other->getKind() != getKind())
        return false;
    AnimChannel* mine = getChannel();
    AnimChannel* theirs = other->getChannel();
    return mine != nullptr && theirs != nullptr && mine->isEqual(theirs);
}

void AnimPropertyBinder::write(Core::Serializer& serializer) const {
    Core::Entity::write(serializer);
    serializer.writeEntityRef(getTarget());
    serializer.writeString(propertyName_);
    serializer.writeEntityRef(getPrevious());
    serializer.writeEntityRef(getNext());
    serializer.writeEntityRef(animation_);
}

void AnimPropertyBinder::read(Core::Serializer& serializer) {
    Core::Entity::read(serializer);
    serializer.readEntityRef(target_);
    targetId_ = 0;
    serializer.readString(propertyName_);
    // The links wait in the binder until its whole record is read: a record
    // that fails drops them with the binder.
    pendingRelink_ = std::make_unique<RelinkBinder>(this);
    serializer.readEntityRef(pendingRelink_->links.previous);
    serializer.readEntityRef(pendingRelink_->links.next);
    serializer.readEntityRef(animation_);
}

template <class Channel>
void AnimPropertyBinder::readChannel(Core::Serializer& serializer, Channel*& channel) {
    serializer.readEntityRef(channel);
    if (pendingRelink_ != nullptr)
        serializer.addAfterDeserializationCallback(pendingRelink_.release());
}

void AnimPropertyBinder::copyBindingTo(AnimPropertyBinder& copy) const {
    copy.setTarget(getTarget());
    copy.propertyName_ = propertyName_;
    copy.animation_ = nullptr;
}

void AnimPropertyBinder::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<AnimPropertyBinder, Core::Entity>::notifyDestroyed(this);
    if (request.detach) {
        if (AnimChannel* channel = getChannel()) {
            forgetChannel();
            channel->setBinder(nullptr);
            channel->destroyIfRequested(deletion);
        }
        if (animation_ != nullptr)
            animation_->removeBinder(this);
    }
    Core::Entity::destroyIfRequested(request);
}

// -------------------------------------------------- AnimPropertyBinderSimple

AnimPropertyBinderSimple::AnimPropertyBinderSimple(Core::Entity* target, const std::string& propertyName,
                                                   Animation* animation)
    : AnimPropertyBinder(target, propertyName, animation),
      channel_(new AnimChannelSimple(propertyName, nullptr, 0)) {
    channel_->setBinder(this);
}

AnimPropertyBinderSimple::~AnimPropertyBinderSimple() {
    if (channel_ != nullptr && channel_->getBinder() == this)
        channel_->setBinder(nullptr);
}

void AnimPropertyBinderSimple::write(Core::Serializer& serializer) const {
    AnimPropertyBinder::write(serializer);
    serializer.writeEntityRef(channel_);
}

void AnimPropertyBinderSimple::read(Core::Serializer& serializer) {
    AnimPropertyBinder::read(serializer);
    readChannel(serializer, channel_);
}

Core::Entity* AnimPropertyBinderSimple::clone(Core::CloneMap& cloneMap) const {
    auto* copy = new AnimPropertyBinderSimple(Unregistered{});
    copyBindingTo(*copy);
    copy->setAnimation(getAnimation());
    copy->channel_ = dynamic_cast<AnimChannelSimple*>(Core::CloneMap::getOrClone(channel_, cloneMap));
    if (copy->channel_ != nullptr)
        copy->channel_->setBinder(copy);
    return copy;
}

void AnimPropertyBinderSimple::applyAtTime(AnimationTime time) {
    requireTarget();
    if (channel_ != nullptr)
        getPropertyHandle().set(channel_->valueAt(time));
}

void AnimPropertyBinderSimple::applyDefault() {
    requireTarget();
    if (channel_ != nullptr)
        getPropertyHandle().set(channel_->getDefault());
}

void AnimPropertyBinderSimple::recordCurrentValue(AnimationTime time) {
    requireTarget();
    if (channel_ != nullptr)
        channel_->recordValue(time, getPropertyHandle().get<double>());
}

// ------------------------------------------------- AnimPropertyBinderMatrix4

AnimPropertyBinderMatrix4::AnimPropertyBinderMatrix4(Core::Entity* target, const std::string& propertyName,
                                                     Animation* animation)
    : AnimPropertyBinder(target, propertyName, animation) {
    channel_ = new AnimChannelMatrix4(propertyName, readMatrix(), nullptr, this);
}

AnimPropertyBinderMatrix4::~AnimPropertyBinderMatrix4() {
    if (channel_ != nullptr && channel_->getBinder() == this)
        channel_->setBinder(nullptr);
}

Geom::Matrix4 AnimPropertyBinderMatrix4::readMatrix() const {
    Core::Entity* target = requireTarget();
    // An occurrence's transform may come from its prototypes (identity when
    // none sets it): its getter knows, a handle may be unbound.
    if (bindsOccurrenceTransform(target, getPropertyName()))
        return static_cast<Occurrence*>(target)->getTransform();
    return getPropertyHandle().get<Geom::Matrix4>();
}

void AnimPropertyBinderMatrix4::writeMatrix(const Geom::Matrix4& matrix) {
    Core::Entity* target = requireTarget();
    if (bindsOccurrenceTransform(target, getPropertyName()))
        static_cast<Occurrence*>(target)->setTransform(matrix);
    else
        getPropertyHandle().set(matrix);
}

void AnimPropertyBinderMatrix4::write(Core::Serializer& serializer) const {
    AnimPropertyBinder::write(serializer);
    serializer.writeEntityRef(channel_);
}

void AnimPropertyBinderMatrix4::read(Core::Serializer& serializer) {
    AnimPropertyBinder::read(serializer);
    readChannel(serializer, channel_);
}

Core::Entity* AnimPropertyBinderMatrix4::clone(Core::CloneMap& cloneMap) const {
    auto* copy = new AnimPropertyBinderMatrix4(Unregistered{});
    copyBindingTo(*copy);
    copy->setAnimation(getAnimation());
    copy->channel_ = dynamic_cast<AnimChannelMatrix4*>(Core::CloneMap::getOrClone(channel_, cloneMap));
    if (copy->channel_ != nullptr)
        copy->channel_->setBinder(copy);
    return copy;
}

void AnimPropertyBinderMatrix4::applyAtTime(AnimationTime time) {
    if (channel_ != nullptr)
        writeMatrix(channel_->matrixAt(time));
}

void AnimPropertyBinderMatrix4::applyDefault() {
    if (channel_ != nullptr)
        writeMatrix(channel_->getDefaultMatrix());
}

void AnimPropertyBinderMatrix4::captureDefault() {
    if (channel_ != nullptr)
        channel_->setDefaultMatrix(readMatrix());
}

void AnimPropertyBinderMatrix4::premultiplyDefault(const Geom::Matrix4& matrix) {
    if (channel_ != nullptr)
        channel_->setDefaultMatrix(matrix * channel_->getDefaultMatrix());
}

void AnimPropertyBinderMatrix4::recordCurrentValue(AnimationTime time) {
    if (channel_ != nullptr)
        channel_->recordValue(time, readMatrix());
}

void AnimPropertyBinderMatrix4::premultiplyKeyframes(const Geom::Matrix4& matrix) {
    if (channel_ == nullptr)
        return;
    std::vector<std::pair<AnimationTime, Geom::Matrix4>> products;
    for (AnimationTime time : channel_->listKeyframeTimes())
        products.emplace_back(time, matrix * channel_->matrixAt(time));
    for (const auto& [time, product] : products) {
        channel_->removeKeyframe(time);
        channel_->addKeyframes(time, product, 1);
    }
    if (AnimChannel* rotation = channel_->getSubChannel("Rotation"))
        rotation->unwrapAngles(300);
}

// -------------------------------------------------------- AnimationComponent

AnimationComponent::~AnimationComponent() {
    for (AnimPropertyBinder* binder : binders_)
        if (binder->getComponent() == this)
            binder->setComponent(nullptr);
}

void AnimationComponent::forgetBinder(AnimPropertyBinder* binder) {
    binders_.erase(std::remove(binders_.begin(), binders_.end(), binder), binders_.end());
}

void AnimationComponent::write(Core::Serializer& serializer) const {
    Component::write(serializer);
    serializer.writeUInt64(binders_.size());
    for (AnimPropertyBinder* binder : binders_)
        serializer.writeEntityRef(binder);
}

namespace {

// Fills the component's list once the binders exist.
class RelinkComponentBinders : public Core::AfterDeserializationCallback {
public:
    explicit RelinkComponentBinders(AnimationComponent* component)
        : Core::AfterDeserializationCallback(0), component(component) {}
    void run() override {
        for (AnimPropertyBinder* binder : binders) {
            if (binder == nullptr) {
                AnimationLoadCheck::recordFailure("a binder of component " +
                                                  std::to_string(component->getId()) + " was not read");
                continue;
            }
            attach(binder);
        }
    }
    std::function<void(AnimPropertyBinder*)> attach;
    AnimationComponent* component;
    std::vector<AnimPropertyBinder*> binders;
};

} // namespace

void AnimationComponent::read(Core::Serializer& serializer) {
    Component::read(serializer);
    for (AnimPropertyBinder* binder : binders_)
        if (binder->getComponent() == this)
            binder->setComponent(nullptr);
    binders_.clear();
    const std::uint64_t count = serializer.readListCount();
    std::vector<std::uint32_t> ids;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint32_t id = 0;
        serializer.readUInt32(id);
        ids.push_back(id);
    }
    auto relink = std::make_unique<RelinkComponentBinders>(this);
    relink->binders.assign(ids.size(), nullptr);
    if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
        for (std::size_t i = 0; i < ids.size(); ++i)
            resolver->resolve(ids[i], relink->binders[i]);
    relink->attach = [this](AnimPropertyBinder* binder) {
        binders_.push_back(binder);
        binder->setComponent(this);
    };
    serializer.addAfterDeserializationCallback(relink.release());
}

Core::Entity* AnimationComponent::clone(Core::CloneMap& cloneMap) const {
    auto* copy = new AnimationComponent();
    for (AnimPropertyBinder* binder : binders_) {
        auto* cloned = dynamic_cast<AnimPropertyBinder*>(Core::CloneMap::getOrClone(binder, cloneMap));
        if (cloned == nullptr)
            continue;
        copy->binders_.push_back(cloned);
        cloned->setComponent(copy);
        if (Animation* animation = cloned->getAnimation())
            animation->addBinderIfAbsent(cloned);
    }
    return copy;
}

void AnimationComponent::destroyIfRequested(const DestroyRequest& request) {
    if (request.detach) {
        std::vector<AnimPropertyBinder*> binders;
        binders.swap(binders_);
        for (AnimPropertyBinder* binder : binders) {
            binder->setComponent(nullptr);
            binder->destroyIfRequested(deletion);
        }
    }
    Component::destroyIfRequested(request);
}

void AnimationComponent::afterAttach() {
    Core::OrmelCore* core = Core::OrmelCore::instance();
    if (core->isResetting() || core->isUndoing() || core->isLoading())
        return;
    const std::vector<AnimPropertyBinder*> binders = binders_;
    for (AnimPropertyBinder* binder : binders)
        binder->retarget(getOccurrence());
}

void AnimationComponent::sendBinderChange(std::int32_t change, AnimPropertyBinder* binder) {
    if (Occurrence* owner = getOccurrence())
        owner->broadcast(new AnimationComponentMessage(owner, this, change, binder));
}

AnimationComponent* AnimationComponent::addAnimationComponent(Occurrence* occurrence) {
    AnimationComponent* component = nullptr;
    {
        SceneWriteLock lock;
        if (Component* existing = occurrence->getComponent(typeCode, false))
            throw ExceptionProductStructure("The occurrence %d already contains a component of type %s", "",
                                            "", 0, static_cast<int>(occurrence->getId()),
                                            existing->getTypeName().c_str());
        component = new AnimationComponent();
    }
    component->setOccurrence(occurrence);
    return component;
}

void AnimationComponent::attachBinder(AnimPropertyBinder* binder) {
    Occurrence* occurrence = AnimPropertyBinder::getTargetOccurrence(binder);
    if (occurrence == nullptr)
        return;
    auto* component = dynamic_cast<AnimationComponent*>(occurrence->getComponent(typeCode, true));
    if (component == nullptr)
        component = addAnimationComponent(occurrence);
    if (std::find(component->binders_.begin(), component->binders_.end(), binder) !=
        component->binders_.end())
        return;
    component->binders_.push_back(binder);
    binder->setComponent(component);
    component->markModified();
    component->sendBinderChange(0, binder);
}

void AnimationComponent::detachBinder(AnimPropertyBinder* binder) {
    AnimationComponent* component = binder->getComponent();
    if (component == nullptr) {
        Occurrence* occurrence = AnimPropertyBinder::getTargetOccurrence(binder);
        component = occurrence != nullptr
                        ? dynamic_cast<AnimationComponent*>(occurrence->getComponent(typeCode, true))
                        : nullptr;
    }
    if (component == nullptr)
        return;
    auto found = std::find(component->binders_.begin(), component->binders_.end(), binder);
    if (found == component->binders_.end())
        return;
    component->binders_.erase(found);
    binder->setComponent(nullptr);
    component->markModified();
    component->sendBinderChange(1, binder);
    if (component->binders_.empty())
        component->destroyIfRequested(deletion);
}

} // namespace Ormel::Scene
