#pragma once
// Animation channels: the animated value of one property, or of one part of
// it, as a function of time. A simple channel owns one keyframe curve; a
// Vector3 channel is made of three simple ones ("X", "Y", "Z"); a Matrix4
// channel of three Vector3 ones ("Translation", "Rotation" in radians about
// X, Y and Z, "Scale"), composed as T · Rz · Ry · Rx · diag(S). Only simple
// channels hold keyframes; composed ones ask their sub-channels.

#include "Core/Entities/Entity.h"
#include "Geom/Matrix4.h"
#include "Geom/Point3.h"
#include "Scene/Animation/AnimCurve.h"
#include "Scene/Animation/AnimationBasics.h"
#include "Scene/Module/TypeCodes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Scene {

class AnimChannelSimple;
class AnimPropertyBinder;

class AnimChannel : public Core::Entity {
public:
    static constexpr std::int32_t typeCode = TypeCode::AnimChannel;

    explicit AnimChannel(Unregistered unregistered) : Core::Entity(unregistered) {}
    AnimChannel(const std::string& name, AnimChannel* parent, AnimPropertyBinder* binder);
    ~AnimChannel() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || code == TypeCode::Entity; }
    std::string getTypeName() const override { return "AnimChannel"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    // A Name given through the property is set.
    void propertyChanged(const std::string& name) override;
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;

    virtual bool isSimple() const { return false; }
    virtual AnimChannelSimple* asSimple() { return nullptr; }
    AnimChannelSimple* getSimple() { return asSimple(); }
    // 0 simple, 1 Vector3, 2 Matrix4.
    virtual std::int32_t getKind() const = 0;
    virtual bool hasKeyframes() const;
    // The first sub-channel of that name (byte for byte), else null.
    AnimChannel* getSubChannel(const std::string& name) const;
    virtual std::vector<AnimChannel*> listSubChannels() const { return {}; }
    // Operations that simple channels do and composed ones pass to each
    // sub-channel in order.
    virtual void makeDefaultKeyframe();
    virtual void dump(int level) const;
    virtual void printValueAt(AnimationTime time);
    virtual void printDefault();
    virtual void scaleValues(double factor);
    virtual void insertKeyframeAt(AnimationTime time);
    virtual void removeKeyframe(AnimationTime time);
    virtual void clearKeyframes();
    virtual bool isEqual(AnimChannel* other);
    virtual void decimate(double precision);
    virtual void unwrapAngles(AnimationTime maxGap);
    // The earliest (latest) key of the sub-channels; `interpolation`, when
    // given, is the largest code among the keys of that time.
    virtual Keyframe* firstKeyframe(std::int16_t* interpolation = nullptr);
    virtual Keyframe* lastKeyframe(std::int16_t* interpolation = nullptr);
    virtual Keyframe* keyframeAtOrBefore(AnimationTime time, std::int16_t* interpolation = nullptr);
    virtual Keyframe* keyframeAfter(AnimationTime time, std::int16_t* interpolation = nullptr);
    // The time of the last key, -1 without keys.
    virtual AnimationTime computeLength();

    const std::string& getName() const { return name_; }
    AnimChannel* getParentChannel() const { return parent_; }
    void setParentChannel(AnimChannel* parent) { parent_ = parent; }
    AnimChannel* getMainChannel();
    AnimPropertyBinder* getBinder() const { return binder_; }
    void setBinder(AnimPropertyBinder* binder) { binder_ = binder; }
    AnimPropertyBinder* getMainBinder();
    bool isRecording() const { return recording_; }
    AnimationTime getLength();
    // This channel, its ancestors and the animation become stale.
    void invalidateLength();
    // Records the bound property's current value as keys at `time` in this
    // channel and below it only.
    void addKeyframeFromCurrentPosition(AnimationTime time);
    std::vector<AnimChannel*> listSimpleChannels();
    // The times of every key of the channel, ascending, each once.
    std::vector<AnimationTime> listKeyframeTimes();
    // Adds keys every `period` between consecutive keys, leaving out the
    // last sample of a gap when it falls within `minGap` of the next key.
    void sampleKeyframes(AnimationTime period, AnimationTime minGap);
    void debugDump() const;

    ORMEL_PROPERTY(Name, Ormel::Core::StringProperty, true, "", "\"\"");

protected:
    // The sub-channel slot that held `child` no longer does.
    virtual void forgetSubChannel(AnimChannel* /*child*/) {}

    std::string name_;
    bool nameSet_ = false;
    LengthCache lengthCache_;
    AnimChannel* parent_ = nullptr;
    AnimPropertyBinder* binder_ = nullptr;
    bool recording_ = false;
};

class AnimChannelSimple : public AnimChannel {
public:
    static constexpr std::int32_t typeCode = TypeCode::AnimChannelSimple;

    explicit AnimChannelSimple(Unregistered unregistered) : AnimChannel(unregistered) {}
    AnimChannelSimple(const std::string& name, AnimChannel* parent, double defaultValue);
    ~AnimChannelSimple() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || AnimChannel::isKindOf(code);
    }
    std::string getTypeName() const override { return "AnimChannelSimple"; }
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;
    void destroyIfRequested(const DestroyRequest& request) override;

    bool isSimple() const override { return true; }
    AnimChannelSimple* asSimple() override { return this; }
    std::int32_t getKind() const override { return 0; }
    bool hasKeyframes() const override;
    void makeDefaultKeyframe() override;
    void dump(int level) const override;
    void printValueAt(AnimationTime time) override;
    void printDefault() override;
    void scaleValues(double factor) override;
    void insertKeyframeAt(AnimationTime time) override;
    void removeKeyframe(AnimationTime time) override;
    void clearKeyframes() override;
    bool isEqual(AnimChannel* other) override;
    void decimate(double precision) override;
    void unwrapAngles(AnimationTime maxGap) override;
    Keyframe* firstKeyframe(std::int16_t* interpolation = nullptr) override;
    Keyframe* lastKeyframe(std::int16_t* interpolation = nullptr) override;
    Keyframe* keyframeAtOrBefore(AnimationTime time, std::int16_t* interpolation = nullptr) override;
    Keyframe* keyframeAfter(AnimationTime time, std::int16_t* interpolation = nullptr) override;
    AnimationTime computeLength() override;

    Keyframe* addKeyframe(AnimationTime time, double value, std::int16_t interpolation = 1,
                          Geom::Point3* tangentIn = nullptr, Geom::Point3* tangentOut = nullptr);
    void recordValue(AnimationTime time, double value);
    double valueAt(AnimationTime time);
    double getDefault() const;
    void setDefault(double value);

    AnimCurve* getCurve() const { return curve_; }
    // The curve is going away without the channel.
    void forgetCurve() { curve_ = nullptr; }

private:
    AnimCurve* curve_ = nullptr;
};

// Three sub-channels, owned.
class AnimChannelComposed : public AnimChannel {
public:
    static constexpr std::int32_t typeCode = TypeCode::AnimChannelComposed;

    using AnimChannel::AnimChannel;
    ~AnimChannelComposed() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || AnimChannel::isKindOf(code);
    }
    std::string getTypeName() const override { return "AnimChannelComposed"; }
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    void destroyIfRequested(const DestroyRequest& request) override;

    std::vector<AnimChannel*> listSubChannels() const override;
    void dump(int level) const override;
    bool isEqual(AnimChannel* other) override;

protected:
    // Same kind and, sub-channel by name, the same keys.
    bool hasEqualSubChannels(AnimChannel* other);
    void forgetSubChannel(AnimChannel* child) override;
    void cloneSubChannelsInto(AnimChannelComposed& copy, Core::CloneMap& cloneMap) const;
    // The three sub-channel references, checked to be `Expected` once the
    // stream is read.
    template <class Expected> void readSubChannels(Core::Serializer& serializer);

    std::array<AnimChannel*, 3> subChannels_{};
};

class AnimChannelVector3 : public AnimChannelComposed {
public:
    static constexpr std::int32_t typeCode = TypeCode::AnimChannelVector3;

    explicit AnimChannelVector3(Unregistered unregistered) : AnimChannelComposed(unregistered) {}
    AnimChannelVector3(const std::string& name, AnimChannel* parent, const Geom::Point3& defaults,
                       AnimPropertyBinder* binder);

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || AnimChannelComposed::isKindOf(code);
    }
    std::string getTypeName() const override { return "AnimChannelVector3"; }
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;

    std::int32_t getKind() const override { return 1; }
    void printValueAt(AnimationTime time) override;
    void printDefault() override;

    AnimChannelSimple* getX() const { return axis(0); }
    AnimChannelSimple* getY() const { return axis(1); }
    AnimChannelSimple* getZ() const { return axis(2); }
    // Z's key.
    Keyframe* addKeyframes(AnimationTime time, const Geom::Point3& value, std::int16_t interpolation);
    void recordValue(AnimationTime time, const Geom::Point3& value);
    Geom::Point3 valueAt(AnimationTime time);
    Geom::Point3 getDefault() const;
    void setDefault(const Geom::Point3& value);

private:
    AnimChannelSimple* axis(int index) const;
};

class AnimChannelMatrix4 : public AnimChannelComposed {
public:
    static constexpr std::int32_t typeCode = TypeCode::AnimChannelMatrix4;

    explicit AnimChannelMatrix4(Unregistered unregistered) : AnimChannelComposed(unregistered) {}
    AnimChannelMatrix4(const std::string& name, const Geom::Matrix4& defaults, AnimChannel* parent,
                       AnimPropertyBinder* binder);

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || AnimChannelComposed::isKindOf(code);
    }
    std::string getTypeName() const override { return "AnimChannelMatrix4"; }
    void read(Core::Serializer& serializer) override;
    Core::Entity* clone(Core::CloneMap& cloneMap) const override;

    std::int32_t getKind() const override { return 2; }
    void printValueAt(AnimationTime time) override;
    void printDefault() override;

    AnimChannelVector3* getTranslation() const { return part(0); }
    AnimChannelVector3* getRotation() const { return part(1); }
    AnimChannelVector3* getScale() const { return part(2); }
    void addKeyframes(AnimationTime time, const Geom::Matrix4& matrix, std::int16_t interpolation);
    void recordValue(AnimationTime time, const Geom::Matrix4& matrix);
    Geom::Matrix4 matrixAt(AnimationTime time);
    Geom::Matrix4 getDefaultMatrix() const;
    void setDefaultMatrix(const Geom::Matrix4& matrix);
    void removeAllKeyframes();

private:
    AnimChannelVector3* part(int index) const;
};

} // namespace Ormel::Scene
