#include "Scene/Animation/Animation.h"

#include "Core/Entities/EntityReference.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Core/Undo/UndoRedoManager.h"
#include "Scene/Module/OrmelScene.h"

#include <algorithm>

namespace Ormel::Scene {

namespace {

// The kind of the named property of `target`; an occurrence's Transform is
// a matrix even where no occurrence of its prototype chain sets it.
std::int32_t boundPropertyKind(Core::Entity* target, const std::string& name) {
    if (name == "Transform" && dynamic_cast<Occurrence*>(target) != nullptr)
        return Core::PropertyTypeCode::Matrix4;
    const Core::PropertyHandle handle = target->getProperty(name);
    return handle.isBound() ? handle.getTypeCode() : Core::PropertyTypeCode::None;
}

} // namespace

// ----------------------------------------------------------------- Animation

Animation::Animation(const std::string& name) {
    setName(name);
}

Animation::~Animation() {
    // Binders still listed outlive the animation: they forget it.
    for (AnimPropertyBinder* binder = firstBinder_; binder != nullptr;) {
        AnimPropertyBinder* next = binder->getNext();
        binder->setAnimation(nullptr);
        binder->setPrevious(nullptr);
        binder->setNext(nullptr);
        binder = next;
    }
    firstBinder_ = nullptr;
}

void Animation::listProperties(std::vector<Core::PropertyHandle>& list) {
    Core::PropertiesOwner::listProperties(list);
    list.push_back(Name_Tool_::handle(this, &name_));
    list.push_back(Group_Tool_::handle(this, &group_));
}

void Animation::setName(const std::string& name) {
    getProperty("Name").set(name);
}

void Animation::setGroup(const std::string& group) {
    getProperty("Group").set(group);
}

void Animation::write(Core::Serializer& serializer) const {
    Core::Entity::write(serializer);
    serializer.writeString(name_);
    serializer.writeString(group_);
    serializer.writeEntityRef(firstBinder_);
}

void Animation::read(Core::Serializer& serializer) {
    Core::Entity::read(serializer);
    serializer.readString(name_);
    group_.clear();
    if (serializer.readsFormatFrom(AnimationFormat::firstWithGroups))
        serializer.readString(group_);
    serializer.readEntityRef(firstBinder_);
    lengthCache_.invalidate();
    if (Core::OrmelCore::instance()->isUndoing()) {
        const std::vector<Animation*> listed = AnimationLibrary::scene().getAnimations();
        if (std::find(listed.begin(), listed.end(), this) == listed.end())
            AnimationLibrary::scene().addAnimation(this);
    }
}

void Animation::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Animation, Core::Entity>::notifyDestroyed(this);
    if (!Core::OrmelCore::instance()->isResetting())
        AnimationLibrary::scene().removeAnimation(this);
    if (request.detach) {
        std::vector<AnimPropertyBinder*> binders = listPropertyBinders();
        for (AnimPropertyBinder* binder : binders) {
            unlinkBinder(binder);
            binder->setAnimation(nullptr);
            AnimationComponent::detachBinder(binder);
        }
        for (AnimPropertyBinder* binder : binders)
            binder->destroyIfRequested(request);
    }
    Core::Entity::destroyIfRequested(request);
}

void Animation::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Animation, Core::Entity>::addListener(listener);
}

void Animation::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Animation, Core::Entity>::removeListener(listener);
}

std::vector<AnimPropertyBinder*> Animation::listPropertyBinders() const {
    std::vector<AnimPropertyBinder*> binders;
    for (AnimPropertyBinder* binder = firstBinder_; binder != nullptr; binder = binder->getNext())
        binders.push_back(binder);
    return binders;
}

void Animation::addBinder(AnimPropertyBinder* binder) {
    if (firstBinder_ != nullptr) {
        firstBinder_->markModified();
        firstBinder_->setPrevious(binder);
    }
    binder->setPrevious(nullptr);
    binder->setNext(firstBinder_);
    binder->setAnimation(this);
    binder->markModified();
    firstBinder_ = binder;
    lengthCache_.invalidate();
    markModified();
}

bool Animation::addBinderIfAbsent(AnimPropertyBinder* binder) {
    for (AnimPropertyBinder* listed = firstBinder_; listed != nullptr; listed = listed->getNext())
        if (listed == binder)
            return false;
    addBinder(binder);
    return true;
}

void Animation::unlinkBinder(AnimPropertyBinder* binder) {
    bool listed = false;
    for (AnimPropertyBinder* it = firstBinder_; it != nullptr && !listed; it = it->getNext())
        listed = it == binder;
    if (!listed)
        return;
    AnimPropertyBinder* previous = binder->getPrevious();
    AnimPropertyBinder* next = binder->getNext();
    if (previous != nullptr)
        previous->setNext(next);
    else
        firstBinder_ = next;
    if (next != nullptr)
        next->setPrevious(previous);
    binder->setPrevious(nullptr);
    binder->setNext(nullptr);
    lengthCache_.invalidate();
}

void Animation::removeBinder(AnimPropertyBinder* binder) {
    if (firstBinder_ == nullptr)
        return;
    binder->markModified();
    if (binder->getPrevious() != nullptr)
        binder->getPrevious()->markModified();
    if (binder->getNext() != nullptr)
        binder->getNext()->markModified();
    if (binder == firstBinder_)
        markModified();
    unlinkBinder(binder);
    if (binder->getAnimation() == this)
        binder->setAnimation(nullptr);
    if (firstBinder_ == nullptr)
        destroyIfRequested(deletion);
}

void Animation::removeAndDestroyBinder(AnimPropertyBinder* binder) {
    // The animation may die with its last binder: the binder goes first.
    const bool last = firstBinder_ == binder && binder->getNext() == nullptr;
    unlinkBinder(binder);
    binder->setAnimation(nullptr);
    binder->destroyIfRequested(deletion);
    if (last)
        destroyIfRequested(deletion);
}

AnimPropertyBinder* Animation::findBinder(const Core::Entity* target, const std::string& propertyName) const {
    for (AnimPropertyBinder* binder = firstBinder_; binder != nullptr; binder = binder->getNext())
        if (binder->getTarget() == target && binder->getPropertyName() == propertyName)
            return binder;
    return nullptr;
}

AnimPropertyBinder* Animation::getOrCreateBinder(Core::Entity* target, const std::string& propertyName) {
    if (target == nullptr)
        throw ExceptionCore("the property has not been found", "", "", 0);
    if (AnimPropertyBinder* found = findBinder(target, propertyName))
        return found;
    AnimPropertyBinder* binder = nullptr;
    switch (boundPropertyKind(target, propertyName)) {
    case Core::PropertyTypeCode::Double:
        binder = new AnimPropertyBinderSimple(target, propertyName, this);
        break;
    case Core::PropertyTypeCode::Matrix4:
        binder = new AnimPropertyBinderMatrix4(target, propertyName, this);
        break;
    default:
        Core::printDebug("Property not yet recognised (%s)\n", propertyName.c_str());
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    }
    addBinder(binder);
    AnimationComponent::attachBinder(binder);
    return binder;
}

AnimPropertyBinder* Animation::getOrCreateBinder(const Core::PropertyHandle& handle) {
    Core::PropertiesOwner* owner = handle.getOwner();
    return getOrCreateBinder(owner != nullptr ? owner->asEntity() : nullptr, handle.getName());
}

bool Animation::unlinkProperty(Core::Entity* target, const std::string& propertyName) {
    AnimPropertyBinder* binder = findBinder(target, propertyName);
    if (binder == nullptr)
        return false;
    AnimationComponent::detachBinder(binder);
    // Nothing keeps the binder once it has left: destroying it here leaves no
    // binder pointing into an animation that dies with its last binder.
    removeAndDestroyBinder(binder);
    return true;
}

bool Animation::unlinkProperty(const Core::PropertyHandle& handle) {
    Core::PropertiesOwner* owner = handle.getOwner();
    return unlinkProperty(owner != nullptr ? owner->asEntity() : nullptr, handle.getName());
}

AnimPropertyBinderMatrix4* Animation::getTransformBinder(const Occurrence* occurrence) const {
    for (AnimPropertyBinder* binder = firstBinder_; binder != nullptr; binder = binder->getNext())
        if (binder->getKind() == 1 && binder->targetsOccurrence(occurrence))
            return static_cast<AnimPropertyBinderMatrix4*>(binder);
    return nullptr;
}

bool Animation::animatesOccurrence(const Occurrence* occurrence) const {
    for (const Occurrence* node = occurrence; node != nullptr; node = node->getParent())
        if (getTransformBinder(node) != nullptr)
            return true;
    return false;
}

AnimationTime Animation::getLength() {
    return lengthCache_.get([this] {
        AnimationTime length = -1;
        for (AnimPropertyBinder* binder = firstBinder_; binder != nullptr; binder = binder->getNext())
            if (AnimChannel* channel = binder->getChannel())
                length = std::max(length, channel->getLength());
        return length;
    });
}

void Animation::captureDefaults() {
    Core::UndoRedoManager::ThreadDisabler noUndo;
    for (AnimPropertyBinder* binder = firstBinder_; binder != nullptr; binder = binder->getNext())
        binder->captureDefault();
    defaultsCaptured_ = true;
}

void Animation::applyAtTime(AnimationTime time) {
    Core::UndoRedoManager::ThreadDisabler noUndo;
    for (AnimPropertyBinder* binder = firstBinder_; binder != nullptr; binder = binder->getNext())
        binder->applyAtTime(time);
}

void Animation::applyDefaults() {
    Core::UndoRedoManager::ThreadDisabler noUndo;
    for (AnimPropertyBinder* binder = firstBinder_; binder != nullptr; binder = binder->getNext())
        binder->applyDefault();
}

void Animation::debugDump() {
    const AnimationTime length = getLength();
    Core::printInfo("Animation %s (length : %fs)\n", name_.c_str(), static_cast<double>(length) / 1000.0);
    for (AnimPropertyBinder* binder = firstBinder_; binder != nullptr; binder = binder->getNext()) {
        if (Occurrence* occurrence = AnimPropertyBinder::getTargetOccurrence(binder)) {
            Core::printInfo("  Binder on \"%s\" (id:%d) :\n", occurrence->getName().c_str(),
                            static_cast<int>(occurrence->getId()));
        } else {
            Core::Entity* target = binder->getTarget();
            Core::printInfo("  Binder on %s \"%s\" (id:%d) :\n",
                            target != nullptr ? target->getTypeName().c_str() : "nothing",
                            binder->getPropertyName().c_str(),
                            target != nullptr ? static_cast<int>(target->getId()) : 0);
        }
        if (AnimChannel* channel = binder->getChannel())
            channel->dump(2);
    }
}

// ---------------------------------------------------------- AnimationLibrary

AnimationLibrary& AnimationLibrary::scene() {
    // Lives as long as the process: animations may be destroyed during the
    // static teardown.
    static AnimationLibrary* library = new AnimationLibrary();
    return *library;
}

std::vector<Animation*> AnimationLibrary::getAnimations() const {
    Core::ThreadLock lock(mutex_);
    return animations_;
}

void AnimationLibrary::send(std::int32_t kind, Animation* animation) {
    sendMessage(new AnimationMessage(kind, animation));
}

void AnimationLibrary::addAnimation(Animation* animation) {
    Core::ThreadLock lock(mutex_);
    animations_.push_back(animation);
    send(Added, animation);
}

Animation* AnimationLibrary::createAnimation(const std::string& name, const std::string& group) {
    Core::ThreadLock lock(mutex_);
    auto* animation = new Animation(name);
    if (!group.empty())
        animation->setGroup(group);
    animations_.push_back(animation);
    send(Added, animation);
    return animation;
}

void AnimationLibrary::removeAnimation(Animation* animation) {
    Core::ThreadLock lock(mutex_);
    animations_.erase(std::remove(animations_.begin(), animations_.end(), animation), animations_.end());
    send(Removed, animation);
}

void AnimationLibrary::notifyAnimationChanged(Animation* animation) {
    Core::ThreadLock lock(mutex_);
    if (std::find(animations_.begin(), animations_.end(), animation) != animations_.end())
        send(Changed, animation);
}

void AnimationLibrary::clear(bool destroy) {
    Core::ThreadLock lock(mutex_);
    if (destroy) {
        // Each destruction takes its animation out of this list.
        while (!animations_.empty()) {
            Animation* animation = animations_.back();
            animations_.pop_back();
            animation->destroyIfRequested(Core::Entity::deletion);
        }
    }
    animations_.clear();
    send(Cleared, nullptr);
}

void AnimationLibrary::write(Core::Serializer& serializer) const {
    Core::ThreadLock lock(mutex_);
    serializer.writeUInt64(animations_.size());
    for (Animation* animation : animations_)
        serializer.writeEntityRef(animation);
}

// The library's entries, filled in when their animations are read.
class AnimationLibrary::ResolveList : public Core::AfterDeserializationCallback {
public:
    ResolveList(AnimationLibrary* library) : Core::AfterDeserializationCallback(0), library(library) {}
    void run() override {
        Core::ThreadLock lock(library->mutex_);
        for (Animation* animation : animations) {
            if (animation == nullptr)
                AnimationLoadCheck::recordFailure("an animation of the library was not read");
            else
                library->animations_.push_back(animation);
        }
    }
    AnimationLibrary* library;
    std::vector<Animation*> animations;
};

void AnimationLibrary::read(Core::Serializer& serializer) {
    Core::ThreadLock lock(mutex_);
    animations_.clear();
    const std::uint64_t count = serializer.readListCount();
    std::vector<std::uint32_t> ids;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint32_t id = 0;
        serializer.readUInt32(id);
        ids.push_back(id);
    }
    auto pending = std::make_unique<ResolveList>(this);
    pending->animations.assign(ids.size(), nullptr);
    if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
        for (std::size_t i = 0; i < ids.size(); ++i)
            resolver->resolve(ids[i], pending->animations[i]);
    serializer.addAfterDeserializationCallback(pending.release());
}

// ------------------------------------------------------------------ factory

Core::Entity* createAnimationEntity(std::int32_t typeCode) {
    const Core::Entity::Unregistered unregistered;
    switch (typeCode) {
    case TypeCode::Keyframe:
        return new Keyframe(unregistered);
    case TypeCode::AnimCurve:
        return new AnimCurve(unregistered);
    case TypeCode::AnimPropertyBinderSimple:
        return new AnimPropertyBinderSimple(unregistered);
    case TypeCode::AnimPropertyBinderMatrix4:
        return new AnimPropertyBinderMatrix4(unregistered);
    case TypeCode::AnimChannelSimple:
        return new AnimChannelSimple(unregistered);
    case TypeCode::AnimChannelVector3:
        return new AnimChannelVector3(unregistered);
    case TypeCode::AnimChannelMatrix4:
        return new AnimChannelMatrix4(unregistered);
    case TypeCode::Animation:
        return new Animation(unregistered);
    case TypeCode::AnimationComponent:
        return new AnimationComponent(unregistered);
    default:
        return nullptr;
    }
}

} // namespace Ormel::Scene
