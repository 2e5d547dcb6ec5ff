#pragma once
// The keyframes of one scalar channel and the value they give at any time.
// A curve keeps its keyframes in ascending time order (an edited Time may
// leave two keys on one time); between two keys it holds the earlier value
// (interpolation 0) or goes linearly (any other code); before the first key
// it answers the first value, after the last the last one, and without keys
// its default value.

#include "Core/Entities/Entity.h"
#include "Core/Memory/LinkedTreeNode.h"
#include "Geom/Point3.h"
#include "Scene/Animation/AnimationBasics.h"
#include "Scene/Module/TypeCodes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Scene {

class AnimCurve;
class AnimChannelSimple;

class Keyframe : public Core::Entity, public Core::LinkedTreeNodeChild<Keyframe, AnimCurve> {
public:
    static constexpr std::int32_t typeCode = TypeCode::Keyframe;

    explicit Keyframe(Unregistered unregistered) : Core::Entity(unregistered) {}
    // Takes the two points (either may be null).
    Keyframe(AnimationTime time, double value, std::int16_t interpolation, Geom::Point3* tangentIn,
             Geom::Point3* tangentOut);
    ~Keyframe() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || code == TypeCode::Entity; }
    std::string getTypeName() const override { return "Keyframe"; }
    bool isTypeName(const std::string& name) const override { return name == "Keyframe"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    // A new Time moves the key to its place in the curve.
    void propertyChanged(const std::string& name) override;
    void write(Core::Serializer& serializer) const override;
    void read(Core::Serializer& serializer) override;
    // Leaves the curve, then the entity's step.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    AnimationTime getTime() const { return time_; }
    double getValue() const { return value_; }
    std::int16_t getInterpolation() const { return interpolation_; }
    const Geom::Point3* getTangentIn() const { return tangentIn_.get(); }
    const Geom::Point3* getTangentOut() const { return tangentOut_.get(); }
    // Through the properties, notified.
    void setTime(AnimationTime time);
    void setValue(double value);

    AnimCurve* getCurve() const { return getParent(); }
    // The channel of the curve the key is in; null outside every curve.
    AnimChannelSimple* getChannel() const;

    ORMEL_PROPERTY(Value, Ormel::Core::DoubleProperty, true, "", "0.000000");
    ORMEL_PROPERTY(Time, Ormel::Scene::AnimationTimeProperty, true, "", "0");

private:
    friend class AnimCurve;

    double value_ = 0;
    AnimationTime time_ = 0;
    std::int16_t interpolation_ = 1;
    std::unique_ptr<Geom::Point3> tangentIn_;
    std::unique_ptr<Geom::Point3> tangentOut_;
};

class AnimCurve : public Core::Entity, public Core::LinkedTreeNodeParent<Keyframe> {
public:
    static constexpr std::int32_t typeCode = TypeCode::AnimCurve;

    explicit AnimCurve(Unregistered unregistered);
    AnimCurve(double defaultValue, AnimChannelSimple* channel);
    ~AnimCurve() override;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override { return code == typeCode || code == TypeCode::Entity; }
    std::string getTypeName() const override { return "AnimCurve"; }
    bool isTypeName(const std::string& name) const override { return name == "AnimCurve"; }
    void write(Core::Serializer& serializer) const override;
    // The keys are linked once the whole stream is read.
    void read(Core::Serializer& serializer) override;
    // With `detach`, destroys its keys; otherwise lets go of them.
    void destroyIfRequested(const DestroyRequest& request) override;
    void addDestroyedListener(Listener* listener) override;
    void removeDestroyedListener(Listener* listener) override;

    // Ormel::Exception "Cannot add two keyframes with the same value" when a
    // key has that time already (nothing changes).
    Keyframe* addKeyframe(AnimationTime time, double value, std::int16_t interpolation,
                          Geom::Point3* tangentIn, Geom::Point3* tangentOut);
    // The last key at or before `time`; null before the first key. Queries
    // at increasing times start from the key found last.
    Keyframe* keyframeAtOrBefore(AnimationTime time);
    // The key after keyframeAtOrBefore(time), or the first key.
    Keyframe* keyframeAfter(AnimationTime time);
    double evaluate(AnimationTime time);
    // Destroys the key of exactly that time; false when there is none.
    bool removeKeyframeAt(AnimationTime time);
    // Every value multiplied, each through its Value property.
    void scaleValues(double factor);
    // Every key leaves the curve alive.
    void detachKeyframes();
    // Moves a key of this curve to the place its time asks for (after the
    // keys of the same time).
    void reinsertKeyframe(Keyframe* keyframe);
    // Drops the keys that a straight segment between the kept ones replaces
    // within `precision` (a negative one takes the scene's tolerance); the
    // curve ends with new linear keys at the kept times.
    void decimate(double precision);
    void clearSearchHint() { searchHint_ = nullptr; }

    double getDefaultValue() const { return defaultValue_; }
    void setDefaultValue(double value) { defaultValue_ = value; }
    AnimChannelSimple* getChannel() const { return channel_; }
    void setChannel(AnimChannelSimple* channel) { channel_ = channel; }
    std::int32_t getKeyframeCount() const { return getChildCount(); }
    Keyframe* getFirstKeyframe() const { return getFirstChild(); }
    Keyframe* getLastKeyframe() const { return getLastChild(); }
    std::vector<Keyframe*> listKeyframes() const;

private:
    struct PendingKeys;
    class RelinkKeys;

    void childWillBeRemoved(Keyframe* child) override;
    void lastKeyframeChanged();

    Keyframe* searchHint_ = nullptr;
    double defaultValue_ = 0;
    AnimChannelSimple* channel_ = nullptr;
};

// The kept indices of the Ramer-Douglas-Peucker selection over the points
// (times[i], values[i]) with the squared threshold, without recursion.
std::vector<std::size_t> selectKeyframesBySegments(const std::vector<double>& times,
                                                   const std::vector<double>& values, double threshold2);

} // namespace Ormel::Scene
