#include "Scene/Animation/AnimCurve.h"

#include "Core/Entities/EntityReference.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Geom/Interpolation.h"
#include "Scene/Animation/AnimChannel.h"

#include <utility>

namespace Ormel::Scene {

namespace {

// The tolerance of curve simplification when none is given.
constexpr double defaultAnimationTolerance = 0.0001;

void writeKeyframeTangent(Core::Serializer& serializer, const Geom::Point3* point) {
    serializer.writeBool(point != nullptr);
    if (point != nullptr) {
        serializer.writeDouble(point->x);
        serializer.writeDouble(point->y);
        serializer.writeDouble(point->z);
    }
}

void readKeyframeTangent(Core::Serializer& serializer, std::unique_ptr<Geom::Point3>& point) {
    bool present = false;
    serializer.readBool(present);
    point.reset();
    if (present) {
        auto read = std::make_unique<Geom::Point3>();
        serializer.readDouble(read->x);
        serializer.readDouble(read->y);
        serializer.readDouble(read->z);
        point = std::move(read);
    }
}

} // namespace

// ------------------------------------------------------------------ Keyframe

Keyframe::Keyframe(AnimationTime time, double value, std::int16_t interpolation, Geom::Point3* tangentIn,
                   Geom::Point3* tangentOut)
    : value_(value), time_(time), interpolation_(interpolation), tangentIn_(tangentIn),
      tangentOut_(tangentOut) {}

Keyframe::~Keyframe() = default;

void Keyframe::listProperties(std::vector<Core::PropertyHandle>& list) {
    Core::Entity::listProperties(list);
    list.push_back(Value_Tool_::handle(this, &value_));
    list.push_back(Time_Tool_::handle(this, &time_));
}

void Keyframe::propertyChanged(const std::string& name) {
    Core::Entity::propertyChanged(name);
    if (name == "Time" && getCurve() != nullptr)
        getCurve()->reinsertKeyframe(this);
}

void Keyframe::setTime(AnimationTime time) {
    getProperty("Time").set(time);
}

void Keyframe::setValue(double value) {
    getProperty("Value").set(value);
}

AnimChannelSimple* Keyframe::getChannel() const {
    return getCurve() != nullptr ? getCurve()->getChannel() : nullptr;
}

void Keyframe::write(Core::Serializer& serializer) const {
    Core::Entity::write(serializer);
    serializer.writeDouble(value_);
    serializer.writeInt64(time_);
    serializer.writeInt16(interpolation_);
    writeKeyframeTangent(serializer, tangentIn_.get());
    writeKeyframeTangent(serializer, tangentOut_.get());
}

void Keyframe::read(Core::Serializer& serializer) {
    Core::Entity::read(serializer);
    serializer.readDouble(value_);
    serializer.readInt64(time_);
    serializer.readInt16(interpolation_);
    readKeyframeTangent(serializer, tangentIn_);
    readKeyframeTangent(serializer, tangentOut_);
}

void Keyframe::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Keyframe, Core::Entity>::notifyDestroyed(this);
    // A key never stays in a curve once destroyed: the curve would walk
    // into it.
    if (AnimCurve* curve = getCurve(); curve != nullptr && (request.detach || request.deleteObject))
        curve->removeChild(this);
    Core::Entity::destroyIfRequested(request);
}

void Keyframe::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Keyframe, Core::Entity>::addListener(listener);
}

void Keyframe::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<Keyframe, Core::Entity>::removeListener(listener);
}

// ----------------------------------------------------------------- AnimCurve

AnimCurve::AnimCurve(Unregistered unregistered) : Core::Entity(unregistered) {}

AnimCurve::AnimCurve(double defaultValue, AnimChannelSimple* channel)
    : defaultValue_(defaultValue), channel_(channel) {}

AnimCurve::~AnimCurve() {
    if (channel_ != nullptr && channel_->getCurve() == this)
        channel_->forgetCurve();
}

std::vector<Keyframe*> AnimCurve::listKeyframes() const {
    std::vector<Keyframe*> keys;
    keys.reserve(static_cast<std::size_t>(getKeyframeCount()));
    for (Keyframe* key = getFirstKeyframe(); key != nullptr; key = key->getNextSibling())
        keys.push_back(key);
    return keys;
}

void AnimCurve::childWillBeRemoved(Keyframe* child) {
    if (searchHint_ == child)
        searchHint_ = child->getPreviousSibling();
    // The length ends at the last key: losing it makes the cached lengths
    // stale too.
    if (child == getLastKeyframe())
        lastKeyframeChanged();
}

void AnimCurve::lastKeyframeChanged() {
    if (channel_ != nullptr)
        channel_->invalidateLength();
}

Keyframe* AnimCurve::addKeyframe(AnimationTime time, double value, std::int16_t interpolation,
                                 Geom::Point3* tangentIn, Geom::Point3* tangentOut) {
    std::unique_ptr<Geom::Point3> in(tangentIn);
    std::unique_ptr<Geom::Point3> out(tangentOut);
    // The search starts from the last key found, so that keys added in
    // ascending order (recording, resampling, baking) cost one step each.
    Keyframe* atOrBefore = keyframeAtOrBefore(time);
    if (atOrBefore != nullptr && atOrBefore->getTime() == time)
        throw Exception("Cannot add two keyframes with the same value", "", "", 0);
    Keyframe* before = atOrBefore != nullptr ? atOrBefore->getNextSibling() : getFirstKeyframe();
    auto* keyframe = new Keyframe(time, value, interpolation, in.release(), out.release());
    addChildUnsafe(keyframe, before);
    if (before == nullptr)
        lastKeyframeChanged();
    markModified();
    return keyframe;
}

Keyframe* AnimCurve::keyframeAtOrBefore(AnimationTime time) {
    Keyframe* key = getFirstKeyframe();
    if (searchHint_ != nullptr && searchHint_->getCurve() == this && searchHint_->getTime() <= time)
        key = searchHint_;
    for (; key != nullptr; key = key->getNextSibling()) {
        if (key->getTime() > time)
            break;
        Keyframe* next = key->getNextSibling();
        if (next == nullptr || next->getTime() > time) {
            searchHint_ = key;
            return key;
        }
    }
    searchHint_ = nullptr;
    return nullptr;
}

Keyframe* AnimCurve::keyframeAfter(AnimationTime time) {
    Keyframe* key = keyframeAtOrBefore(time);
    return key != nullptr ? key->getNextSibling() : getFirstKeyframe();
}

double AnimCurve::evaluate(AnimationTime time) {
    Keyframe* key = keyframeAtOrBefore(time);
    Keyframe* next = key != nullptr ? key->getNextSibling() : getFirstKeyframe();
    if (key == nullptr)
        return next != nullptr ? next->getValue() : defaultValue_;
    if (next == nullptr)
        return key->getValue();
    if (key->getInterpolation() == 0)
        return Geom::AnimationInterpolationStep(key->getValue(), key->getTime()).evaluate(time);
    return Geom::AnimationInterpolationLinear(key->getValue(), key->getTime(), next->getValue(),
                                              next->getTime())
        .evaluate(time);
}

bool AnimCurve::removeKeyframeAt(AnimationTime time) {
    Keyframe* key = keyframeAtOrBefore(time);
    if (key == nullptr || key->getTime() != time)
        return false;
    searchHint_ = key->getPreviousSibling();
    key->destroyIfRequested(Core::Entity::deletion);
    return true;
}

void AnimCurve::scaleValues(double factor) {
    for (Keyframe* key = getFirstKeyframe(); key != nullptr; key = key->getNextSibling())
        key->setValue(key->getValue() * factor);
}

void AnimCurve::detachKeyframes() {
    while (Keyframe* key = getFirstKeyframe())
        removeChild(key);
}

void AnimCurve::reinsertKeyframe(Keyframe* keyframe) {
    removeChild(keyframe);
    Keyframe* before = getFirstKeyframe();
    while (before != nullptr && before->getTime() <= keyframe->getTime())
        before = before->getNextSibling();
    addChildUnsafe(keyframe, before);
    if (before == nullptr)
        lastKeyframeChanged();
}

std::vector<std::size_t> selectKeyframesBySegments(const std::vector<double>& times,
                                                   const std::vector<double>& values, double threshold2) {
    const std::size_t count = times.size();
    std::vector<std::size_t> kept;
    if (count < 3) {
        for (std::size_t i = 0; i < count; ++i)
            kept.push_back(i);
        return kept;
    }
    // Every range keeps its two ends; a range whose farthest inner point is
    // beyond the threshold splits there. An explicit stack of ranges keeps a
    // curve of millions of keys off the call stack.
    std::vector<bool> keep(count, false);
    keep.front() = keep.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, count}};
    while (!ranges.empty()) {
        const auto [begin, end] = ranges.back();
        ranges.pop_back();
        const double ox = times[begin], oy = values[begin];
        const double dx = times[end - 1] - ox, dy = values[end - 1] - oy;
        const double length2 = dx * dx + dy * dy;
        double farthest = 0;
        std::size_t split = 0;
        for (std::size_t i = begin + 1; i + 1 < end; ++i) {
            const double px = times[i] - ox, py = values[i] - oy;
            double u = length2 > 0 ? (px * dx + py * dy) / length2 : 0;
            if (u < 0)
                u = 0;
            const double ex = px - u * dx, ey = py - u * dy;
            const double distance2 = ex * ex + ey * ey;
            if (distance2 >= farthest) {
                farthest = distance2;
                split = i;
            }
        }
        if (farthest > threshold2) {
            keep[split] = true;
            ranges.push_back({split, end});
            ranges.push_back({begin, split + 1});
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        if (keep[i])
            kept.push_back(i);
    return kept;
}

void AnimCurve::decimate(double precision) {
    if (precision < 0)
        precision = defaultAnimationTolerance;
    const std::vector<Keyframe*> keys = listKeyframes();
    std::vector<double> times, values;
    for (Keyframe* key : keys) {
        times.push_back(static_cast<double>(key->getTime()));
        values.push_back(key->getValue());
    }
    const std::vector<std::size_t> kept = selectKeyframesBySegments(times, values, precision * precision);
    const int total = static_cast<int>(keys.size());
    const int keptCount = static_cast<int>(kept.size());
    Core::printDebug("Removed %03.2f%% of %d keyframes (%d)",
                     total > 0 ? (1.0 - static_cast<double>(keptCount) / total) * 100.0 : 0.0, total,
                     keptCount);
    std::vector<std::pair<AnimationTime, double>> points;
    for (std::size_t index : kept)
        points.emplace_back(keys[index]->getTime(), keys[index]->getValue());
    detachKeyframes();
    searchHint_ = nullptr;
    // The former keys are no longer used by anyone.
    for (Keyframe* key : keys)
        key->destroyIfRequested(Core::Entity::deletion);
    for (const auto& [time, value] : points)
        addKeyframe(time, value, 1, nullptr, nullptr);
}

// -------------------------------------------------------------- persistence

struct AnimCurve::PendingKeys {
    std::vector<Keyframe*> keys;
};

// Links the keys read into their curve once every entity of the stream
// exists, in the stored order.
class AnimCurve::RelinkKeys : public Core::AfterDeserializationCallback {
public:
    RelinkKeys(AnimCurve* curve, std::unique_ptr<PendingKeys> pending)
        : Core::AfterDeserializationCallback(0), curve_(curve), pending_(std::move(pending)) {}

    void run() override {
        for (Keyframe* key : pending_->keys) {
            if (key == nullptr) {
                AnimationLoadCheck::recordFailure("a keyframe of curve " + std::to_string(curve_->getId()) +
                                                  " was not read");
                continue;
            }
            if (key->getCurve() != nullptr && key->getCurve() != curve_) {
                AnimationLoadCheck::recordFailure("keyframe " + std::to_string(key->getId()) +
                                                  " belongs to two curves");
                continue;
            }
            curve_->addChildUnsafe(key);
        }
    }

private:
    AnimCurve* curve_;
    std::unique_ptr<PendingKeys> pending_;
};

void AnimCurve::write(Core::Serializer& serializer) const {
    Core::Entity::write(serializer);
    serializer.writeEntityRef(searchHint_);
    serializer.writeDouble(defaultValue_);
    serializer.writeEntityRef(channel_);
    serializer.writeUInt64(static_cast<std::uint64_t>(getKeyframeCount()));
    for (Keyframe* key = getFirstKeyframe(); key != nullptr; key = key->getNextSibling())
        serializer.writeEntityRef(key);
}

void AnimCurve::read(Core::Serializer& serializer) {
    Core::Entity::read(serializer);
    // A curve read again in place (undo) takes its keys from the record.
    detachKeyframes();
    serializer.readEntityRef(searchHint_);
    serializer.readDouble(defaultValue_);
    serializer.readEntityRef(channel_);
    const std::uint64_t count = serializer.readListCount();
    // The ids first, as far as the stream delivers them: a damaged count
    // costs no memory the stream does not hold.
    std::vector<std::uint32_t> ids;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint32_t id = 0;
        serializer.readUInt32(id);
        ids.push_back(id);
    }
    auto pending = std::make_unique<PendingKeys>();
    pending->keys.assign(ids.size(), nullptr);
    if (Core::Serializer::EntityResolver* resolver = serializer.getResolver())
        for (std::size_t i = 0; i < ids.size(); ++i)
            resolver->resolve(ids[i], pending->keys[i]);
    serializer.addAfterDeserializationCallback(new RelinkKeys(this, std::move(pending)));
}

void AnimCurve::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<AnimCurve, Core::Entity>::notifyDestroyed(this);
    if (request.detach) {
        while (Keyframe* key = getFirstKeyframe())
            key->destroyIfRequested(Core::Entity::deletion);
    } else if (request.deleteObject) {
        detachKeyframes();
    }
    searchHint_ = nullptr;
    Core::Entity::destroyIfRequested(request);
}

void AnimCurve::addDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<AnimCurve, Core::Entity>::addListener(listener);
}

void AnimCurve::removeDestroyedListener(Listener* listener) {
    Core::DestroyedDispatcher<AnimCurve, Core::Entity>::removeListener(listener);
}

} // namespace Ormel::Scene
