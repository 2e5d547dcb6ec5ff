#pragma once
// Animations and the scene's animation library. An animation owns a list of
// property binders (most recently added first) and works on all of them at
// once: apply a time, restore or capture the defaults, compute its length,
// print a report; it also bakes inherited motion into an occurrence's own
// Transform channel and re-expresses it under a new parent.

#include "Core/Entities/Entity.h"
#include "Core/Events/Emitter.h"
#include "Core/Threads/Mutex.h"
#include "Geom/Matrix4.h"
#include "Scene/Animation/AnimPropertyBinder.h"
#include "Scene/Animation/AnimationBasics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Scene {

class Animation : public Core::Entity {
public:
    static constexpr std::int32_t typeCode = TypeCode::Animation;

    explicit Animation(Unregistered unregistered) : Core::Entity(unregistered) {}
    explicit Animation(const std::string& name);
    ~Animation() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || code == TypeCode::Entity; }
    std::string getTypeName() const override { return "Animation"; }
    bool isTypeName(const std::string& name) const override { return name == "Animation"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void write(Core::Serializer& serializer) const override;
    // The length becomes stale; an undo or redo puts the animation back in
    // the scene's library.
    void read(Core::Serializer& serializer) override;
    // Leaves the scene's library; with `detach`, destroys its binders.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    const std::string& getName() const { return name_; }
    const std::string& getGroup() const { return group_; }
    void setName(const std::string& name);
    void setGroup(const std::string& group);

    std::vector<AnimPropertyBinder*> listPropertyBinders() const;
    void addBinder(AnimPropertyBinder* binder);
    bool addBinderIfAbsent(AnimPropertyBinder* binder);
    // Takes the binder out (not destroying it); the animation destroys
    // itself once it has no binder left.
    void removeBinder(AnimPropertyBinder* binder);
    void removeAndDestroyBinder(AnimPropertyBinder* binder);
    // The binder of that entity's property, made when missing: a double
    // property gets a simple binder, a matrix property a Matrix4 binder;
    // other kinds are ExceptionNotYetImplemented "Not yet implemented".
    AnimPropertyBinder* getOrCreateBinder(Core::Entity* target, const std::string& propertyName);
    AnimPropertyBinder* getOrCreateBinder(const Core::PropertyHandle& handle);
    // Takes the binder of that property out of the animation and out of
    // its occurrence's component, and destroys it; false when none.
    bool unlinkProperty(Core::Entity* target, const std::string& propertyName);
    bool unlinkProperty(const Core::PropertyHandle& handle);
    AnimPropertyBinder* findBinder(const Core::Entity* target, const std::string& propertyName) const;
    // The first Matrix4 binder animating the occurrence (through its
    // prototypes' component).
    AnimPropertyBinderMatrix4* getTransformBinder(const Occurrence* occurrence) const;
    bool animatesOccurrence(const Occurrence* occurrence) const;
    AnimationTime getLength();
    void invalidateLength() { lengthCache_.invalidate(); }
    void captureDefaults();
    void applyAtTime(AnimationTime time);
    void applyDefaults();
    bool areDefaultsCaptured() const { return defaultsCaptured_; }
    void debugDump();

    // The product of the local matrices at `time` from `end` (included; the
    // top when null or not an ancestor) down to the occurrence, each from
    // this animation's channel when it animates it, else static.
    Geom::Matrix4 globalMatrixAt(const Occurrence* occurrence, AnimationTime time,
                                 const Occurrence* end) const;
    Keyframe* firstKeyframeAlongChain(const Occurrence* occurrence, const Occurrence* end,
                                      std::int16_t* interpolation = nullptr) const;
    Keyframe* lastKeyframeAlongChain(const Occurrence* occurrence, const Occurrence* end,
                                     std::int16_t* interpolation = nullptr) const;
    // Samples, every `interval` ms from the first to the last key along the
    // chain (both included), the occurrence's motion relative to the parent
    // of `end` into its own Transform channel. An interval of 0 or less is
    // refused.
    void bake(Occurrence* occurrence, AnimationTime interval, const Occurrence* end);
    // Rewrites the occurrence's channel so that its world motion stays the
    // same under `newParent`.
    void move(Occurrence* occurrence, AnimationTime interval, Occurrence* newParent);

    ORMEL_PROPERTY(Name, Ormel::Core::StringProperty, true, "", "\"\"");
    ORMEL_PROPERTY(Group, Ormel::Core::StringProperty, true, "", "\"\"");

private:
    friend class AnimPropertyBinder;
    void unlinkBinder(AnimPropertyBinder* binder);

    std::string name_;
    std::string group_;
    LengthCache lengthCache_;
    AnimPropertyBinder* firstBinder_ = nullptr;
    bool defaultsCaptured_ = false;
};

// The scene's animations, in the order they were added (not owned). Every
// operation holds the library's re-entrant mutex, message included.
class AnimationLibrary : public Core::Emitter {
public:
    class AnimationMessage : public Core::Emitter::IMessage {
    public:
        AnimationMessage(std::int32_t kind, Animation* animation) : kind(kind), animation(animation) {}
        const std::int32_t kind;
        Animation* const animation;
    };
    enum MessageKind : std::int32_t { Added = 0, Removed = 1, Changed = 2, Cleared = 3 };

    // The library of the scene module.
    static AnimationLibrary& scene();

    std::vector<Animation*> getAnimations() const;
    void addAnimation(Animation* animation);
    Animation* createAnimation(const std::string& name, const std::string& group);
    void removeAnimation(Animation* animation);
    void notifyAnimationChanged(Animation* animation);
    // With `destroy`, destroys every animation it holds first.
    void clear(bool destroy);
    void write(Core::Serializer& serializer) const;
    // Replaces the list by the references read (the animations it held are
    // not destroyed); no message.
    void read(Core::Serializer& serializer);

private:
    class ResolveList;

    void send(std::int32_t kind, Animation* animation);

    mutable Core::Mutex mutex_;
    std::vector<Animation*> animations_;
};

// Every animation animating the occurrence or an ancestor up to `end`
// (included), top-most first, each once.
void collectAnimations(const Occurrence* occurrence, std::vector<Animation*>& list, const Occurrence* end);
// Moves the animations of both chains so that the occurrence keeps its world
// motion under `newParent`; a negative interval takes the scene's
// AnimationSampling.
void moveOccurrenceAnimations(Occurrence* occurrence, Occurrence* newParent, std::int32_t interval);
// The occurrence or its nearest ancestor holding an AnimationComponent.
Occurrence* findAnimatedAncestor(Occurrence* occurrence);

// The module factory's part for the animation classes: a new unregistered
// entity of that code, or null.
Core::Entity* createAnimationEntity(std::int32_t typeCode);

} // namespace Ormel::Scene
