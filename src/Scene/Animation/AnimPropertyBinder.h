#pragma once
// Property binders tie one named property of one entity to the main channel
// of an animation: a simple binder a double property to a simple channel, a
// Matrix4 binder a matrix property (an occurrence's Transform) to a Matrix4
// channel. An animation owns its binders in a linked list; the binders of an
// occurrence's properties are also listed in its AnimationComponent, which
// makes the occurrence "animated".
//
// Every pair of objects that point at each other (binder and animation,
// binder and component, binder and channel) clears the other's pointer when
// it dies, whatever order a reset or an undo destroys them in.

#include "Core/Entities/Entity.h"
#include "Core/Memory/DoubleLinkedListElement.h"
#include "Geom/Matrix4.h"
#include "Scene/Animation/AnimChannel.h"
#include "Scene/Components/Component.h"
#include "Scene/Tree/Occurrence.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Scene {

class Animation;
class AnimationComponent;

class AnimPropertyBinder : public Core::Entity, public Core::DoubleLinkedListElement<AnimPropertyBinder> {
public:
    static constexpr std::int32_t typeCode = TypeCode::AnimPropertyBinder;

    explicit AnimPropertyBinder(Unregistered unregistered);
    AnimPropertyBinder(Core::Entity* target, const std::string& propertyName, Animation* animation);
    ~AnimPropertyBinder() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || code == TypeCode::Entity; }
    std::string getTypeName() const override { return "AnimPropertyBinder"; }
    // Target, property name, previous and next binders, animation, channel.
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    // With `detach`, destroys the channel and leaves the animation's list.
    void destroyIfRequested(const DestroyRequest& request) override;

    virtual AnimChannel* getChannel() const = 0;
    // The channel is dying without the binder.
    virtual void forgetChannel() = 0;
    virtual void applyAtTime(AnimationTime time) = 0;
    virtual void applyDefault() = 0;
    virtual void captureDefault() {}
    virtual void premultiplyDefault(const Geom::Matrix4& /*matrix*/) {}
    virtual void invalidateAnimationLength();
    // Same kind and equal main channels; targets are not compared.
    virtual bool isEqual(AnimPropertyBinder* other);
    // 0 simple, 1 Matrix4.
    virtual std::int32_t getKind() const = 0;
    virtual void recordCurrentValue(AnimationTime time) = 0;

    // The bound entity, or null when it is gone or there is none.
    Core::Entity* getTarget() const;
    const std::string& getPropertyName() const { return propertyName_; }
    // A fresh handle on the bound property (unbound without target).
    Core::PropertyHandle getPropertyHandle() const;
    // True when the target is the occurrence holding the AnimationComponent
    // of `occurrence` (found through its prototypes).
    bool targetsOccurrence(const Occurrence* occurrence) const;
    // The target when it is an occurrence.
    static Occurrence* getTargetOccurrence(const AnimPropertyBinder* binder);
    // Binds the property of the same name of `owner`; without owner the
    // binder leaves its animation and is destroyed.
    void retarget(Core::Entity* owner);

    Animation* getAnimation() const { return animation_; }
    void setAnimation(Animation* animation) { animation_ = animation; }
    AnimationComponent* getComponent() const { return component_; }
    void setComponent(AnimationComponent* component) { component_ = component; }

protected:
    // The target, or "the property has not been found".
    Core::Entity* requireTarget() const;
    void setTarget(Core::Entity* target);
    // The bound channel's reference in the stream; read by the subclasses.
    template <class Channel> void readChannel(Core::Serializer& serializer, Channel*& channel);
    void copyBindingTo(AnimPropertyBinder& copy) const;

private:
    class RelinkBinder;

    std::unique_ptr<RelinkBinder> pendingRelink_;
    Core::Entity* target_ = nullptr;
    std::uint32_t targetId_ = 0;
    std::string propertyName_;
    Animation* animation_ = nullptr;
    AnimationComponent* component_ = nullptr;
};

class AnimPropertyBinderSimple : public AnimPropertyBinder {
public:
    static constexpr std::int32_t typeCode = TypeCode::AnimPropertyBinderSimple;

    explicit AnimPropertyBinderSimple(Unregistered unregistered) : AnimPropertyBinder(unregistered) {}
    // Its channel is named after the property, default 0.
    AnimPropertyBinderSimple(Core::Entity* target, const std::string& propertyName, Animation* animation);
    ~AnimPropertyBinderSimple() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || AnimPropertyBinder::isKindOf(code);
    }
    std::string getTypeName() const override { return "AnimPropertyBinderSimple"; }
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;

    AnimChannel* getChannel() const override { return channel_; }
    AnimChannelSimple* getSimpleChannel() const { return channel_; }
    void forgetChannel() override { channel_ = nullptr; }
    void applyAtTime(AnimationTime time) override;
    void applyDefault() override;
    std::int32_t getKind() const override { return 0; }
    void recordCurrentValue(AnimationTime time) override;

private:
    AnimChannelSimple* channel_ = nullptr;
};

class AnimPropertyBinderMatrix4 : public AnimPropertyBinder {
public:
    static constexpr std::int32_t typeCode = TypeCode::AnimPropertyBinderMatrix4;

    explicit AnimPropertyBinderMatrix4(Unregistered unregistered) : AnimPropertyBinder(unregistered) {}
    // Its channel is named after the property, with the property's current
    // matrix as default.
    AnimPropertyBinderMatrix4(Core::Entity* target, const std::string& propertyName, Animation* animation);
    ~AnimPropertyBinderMatrix4() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || AnimPropertyBinder::isKindOf(code);
    }
    std::string getTypeName() const override { return "AnimPropertyBinderMatrix4"; }
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;

    AnimChannel* getChannel() const override { return channel_; }
    AnimChannelMatrix4* getMatrixChannel() const { return channel_; }
    void forgetChannel() override { channel_ = nullptr; }
    void applyAtTime(AnimationTime time) override;
    void applyDefault() override;
    void captureDefault() override;
    void premultiplyDefault(const Geom::Matrix4& matrix) override;
    std::int32_t getKind() const override { return 1; }
    void recordCurrentValue(AnimationTime time) override;
    // Every key becomes matrix times its value (same times, linear keys),
    // then close rotation keys are unwrapped.
    void premultiplyKeyframes(const Geom::Matrix4& matrix);

    Geom::Matrix4 readMatrix() const;
    void writeMatrix(const Geom::Matrix4& matrix);

private:
    AnimChannelMatrix4* channel_ = nullptr;
};

// The binders animating an occurrence (not owned: each belongs to its
// animation).
class AnimationComponent : public Component {
public:
    static constexpr std::int32_t typeCode = TypeCode::AnimationComponent;

    // A binder joined (0) or left (1) the component.
    class AnimationComponentMessage : public Occurrence::ComponentChangeMessage {
    public:
        AnimationComponentMessage(Occurrence* sender, Component* component, std::int32_t change,
                                  AnimPropertyBinder* binder)
            : ComponentChangeMessage(sender, Occurrence::ComponentChanged, component), change(change),
              binder(binder) {}
        std::int32_t getChangeKind() const override { return 2; }
        const std::int32_t change;
        AnimPropertyBinder* const binder;
    };

    explicit AnimationComponent(Unregistered unregistered) : Component(unregistered) {}
    explicit AnimationComponent(Occurrence* owner = nullptr) : Component(owner) {}
    ~AnimationComponent() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || Component::isKindOf(code); }
    bool isTypeName(const std::string& name) const override {
        return name == "AnimationComponent" || Component::isTypeName(name);
    }
    std::string getTypeName() const override { return "AnimationComponent"; }
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    // With `detach`, destroys its binders first.
    void destroyIfRequested(const DestroyRequest& request) override;
    // Its binders follow it to the new owner (or die without one).
    void afterAttach() override;

    const std::vector<AnimPropertyBinder*>& getBinders() const { return binders_; }

    // The component of the binder's target occurrence (a new one when it
    // has none) lists the binder.
    static void attachBinder(AnimPropertyBinder* binder);
    // The binder leaves its occurrence's component, which dies once empty.
    static void detachBinder(AnimPropertyBinder* binder);
    // A new component on `occurrence`; "The occurrence %d already contains
    // a component of type %s" when it holds one.
    static AnimationComponent* addAnimationComponent(Occurrence* occurrence);

private:
    friend class AnimPropertyBinder;
    void forgetBinder(AnimPropertyBinder* binder);
    void sendBinderChange(std::int32_t change, AnimPropertyBinder* binder);

    std::vector<AnimPropertyBinder*> binders_;
};

} // namespace Ormel::Scene
