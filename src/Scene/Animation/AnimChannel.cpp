#include "Scene/Animation/AnimChannel.h"

#include "Core/Entities/CloneMap.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Scene/Animation/AnimPropertyBinder.h"
#include <numbers>

#include <cmath>
#include <memory>

namespace Ormel::Scene {

// --------------------------------------------------------------- AnimChannel

AnimChannel::AnimChannel(const std::string& name, AnimChannel* parent, AnimPropertyBinder* binder)
    : name_(name), nameSet_(true), parent_(parent), binder_(binder) {}

AnimChannel::~AnimChannel() {
    // Nobody keeps a pointer to a dead channel.
    if (parent_ != nullptr)
        parent_->forgetSubChannel(this);
    if (binder_ != nullptr && binder_->getChannel() == this)
        binder_->forgetChannel();
}

void AnimChannel::listProperties(std::vector<Core::PropertyHandle>& list) {
    Core::Entity::listProperties(list);
    list.push_back(Name_Tool_::handle(this, &name_));
}

void AnimChannel::propertyChanged(const std::string& name) {
    Core::Entity::propertyChanged(name);
    if (name == "Name")
        nameSet_ = true;
}

void AnimChannel::write(Core::Serializer& serializer) const {
    Core::Entity::write(serializer);
    serializer.writeBool(nameSet_);
    if (nameSet_)
        serializer.writeString(name_);
    serializer.writeEntityRef(parent_);
    serializer.writeEntityRef(binder_);
    serializer.writeBool(recording_);
}

void AnimChannel::read(Core::Serializer& serializer) {
    Core::Entity::read(serializer);
    serializer.readBool(nameSet_);
    name_.clear();
    if (nameSet_)
        serializer.readString(name_);
    serializer.readEntityRef(parent_);
    serializer.readEntityRef(binder_);
    serializer.readBool(recording_);
    lengthCache_.invalidate();
}

bool AnimChannel::hasKeyframes() const {
    for (AnimChannel* sub : listSubChannels())
        if (sub != nullptr && sub->hasKeyframes())
            return true;
    return false;
}

AnimChannel* AnimChannel::getSubChannel(const std::string& name) const {
    for (AnimChannel* sub : listSubChannels())
        if (sub != nullptr && sub->getName() == name)
            return sub;
    return nullptr;
}

void AnimChannel::makeDefaultKeyframe() {
    for (AnimChannel* sub : listSubChannels())
        if (sub != nullptr)
            sub->makeDefaultKeyframe();
}

void AnimChannel::dump(int level) const {
    for (AnimChannel* sub : listSubChannels())
        if (sub != nullptr)
            sub->dump(level);
}

void AnimChannel::printValueAt(AnimationTime) {}

void AnimChannel::printDefault() {}

void AnimChannel::scaleValues(double factor) {
    for (AnimChannel* sub : listSubChannels())
        if (sub != nullptr)
            sub->scaleValues(factor);
}

void AnimChannel::insertKeyframeAt(AnimationTime time) {
    for (AnimChannel* sub : listSubChannels())
        if (sub != nullptr)
            sub->insertKeyframeAt(time);
}

void AnimChannel::removeKeyframe(AnimationTime time) {
    for (AnimChannel* sub : listSubChannels())
        if (sub != nullptr)
            sub->removeKeyframe(time);
}

void AnimChannel::clearKeyframes() {
    for (AnimChannel* sub : listSubChannels())
        if (sub != nullptr)
            sub->clearKeyframes();
}

bool AnimChannel::isEqual(AnimChannel*) {
    return false;
}

void AnimChannel::decimate(double precision) {
    for (AnimChannel* sub : listSubChannels())
        if (sub != nullptr)
            sub->decimate(precision);
}

void AnimChannel::unwrapAngles(AnimationTime maxGap) {
    for (AnimChannel* sub : listSubChannels())
        if (sub != nullptr)
            sub->unwrapAngles(maxGap);
}

namespace {

// The sub-channels' answers reduced to the extreme time: the first result
// with it, and the largest interpolation code among the results of that time.
template <class Query, class Better>
Keyframe* extremeChannelKey(const std::vector<AnimChannel*>& subs, std::int16_t* interpolation, Query query,
                            Better better) {
    Keyframe* best = nullptr;
    std::int16_t code = 0;
    for (AnimChannel* sub : subs) {
        if (sub == nullptr)
            continue;
        std::int16_t subCode = 0;
        Keyframe* key = query(sub, &subCode);
        if (key == nullptr)
            continue;
        if (best == nullptr || better(key->getTime(), best->getTime())) {
            best = key;
            code = subCode;
        } else if (key->getTime() == best->getTime() && subCode > code) {
            code = subCode;
        }
    }
    if (interpolation != nullptr)
        *interpolation = code;
    return best;
}

bool channelTimeEarlier(AnimationTime a, AnimationTime b) {
    return a < b;
}

bool channelTimeLater(AnimationTime a, AnimationTime b) {
    return a > b;
}

} // namespace

Keyframe* AnimChannel::firstKeyframe(std::int16_t* interpolation) {
    return extremeChannelKey(
        listSubChannels(), interpolation,
        [](AnimChannel* sub, std::int16_t* code) { return sub->firstKeyframe(code); }, channelTimeEarlier);
}

Keyframe* AnimChannel::lastKeyframe(std::int16_t* interpolation) {
    return extremeChannelKey(
        listSubChannels(), interpolation,
        [](AnimChannel* sub, std::int16_t* code) { return sub->lastKeyframe(code); }, channelTimeLater);
}

Keyframe* AnimChannel::keyframeAtOrBefore(AnimationTime time, std::int16_t* interpolation) {
    return extremeChannelKey(
        listSubChannels(), interpolation,
        [time](AnimChannel* sub, std::int16_t* code) { return sub->keyframeAtOrBefore(time, code); },
        channelTimeLater);
}

Keyframe* AnimChannel::keyframeAfter(AnimationTime time, std::int16_t* interpolation) {
    return extremeChannelKey(
        listSubChannels(), interpolation,
        [time](AnimChannel* sub, std::int16_t* code) { return sub->keyframeAfter(time, code); },
        channelTimeEarlier);
}

AnimationTime AnimChannel::computeLength() {
    AnimationTime length = -1;
    for (AnimChannel* sub : listSubChannels())
        if (sub != nullptr)
            length = std::max(length, sub->getLength());
    return length;
}

AnimChannel* AnimChannel::getMainChannel() {
    AnimChannel* channel = this;
    while (channel->parent_ != nullptr)
        channel = channel->parent_;
    return channel;
}

AnimPropertyBinder* AnimChannel::getMainBinder() {
    return getMainChannel()->binder_;
}

AnimationTime AnimChannel::getLength() {
    return lengthCache_.get([this] { return computeLength(); });
}

void AnimChannel::invalidateLength() {
    if (parent_ != nullptr)
        parent_->invalidateLength();
    if (binder_ != nullptr)
        binder_->invalidateAnimationLength();
    lengthCache_.invalidate();
}

void AnimChannel::addKeyframeFromCurrentPosition(AnimationTime time) {
    AnimPropertyBinder* binder = parent_ != nullptr ? getMainBinder() : binder_;
    if (binder == nullptr)
        throw ExceptionCore("the channel %s is bound to no property", "", "", 0, name_.c_str());
    recording_ = true;
    try {
        binder->recordCurrentValue(time);
    } catch (...) {
        recording_ = false;
        throw;
    }
    recording_ = false;
}

std::vector<AnimChannel*> AnimChannel::listSimpleChannels() {
    std::vector<AnimChannel*> simple;
    std::vector<AnimChannel*> pending{this};
    while (!pending.empty()) {
        AnimChannel* channel = pending.back();
        pending.pop_back();
        if (channel->isSimple()) {
            if (channel != this)
                simple.push_back(channel);
            continue;
        }
        std::vector<AnimChannel*> subs = channel->listSubChannels();
        for (auto it = subs.rbegin(); it != subs.rend(); ++it)
            if (*it != nullptr)
                pending.push_back(*it);
    }
    if (isSimple())
        simple.push_back(this);
    return simple;
}

std::vector<AnimationTime> AnimChannel::listKeyframeTimes() {
    std::vector<AnimationTime> times;
    for (Keyframe* key = firstKeyframe(); key != nullptr; key = keyframeAfter(key->getTime()))
        times.push_back(key->getTime());
    return times;
}

void AnimChannel::sampleKeyframes(AnimationTime period, AnimationTime minGap) {
    if (period <= 0)
        throw Exception("The sampling period must be positive", "", "", 0);
    const std::vector<AnimationTime> times = listKeyframeTimes();
    if (times.empty())
        throw Exception("There is no keyframe to sample", "", "", 0);
    for (std::size_t i = 0; i + 1 < times.size(); ++i) {
        const AnimationTime gap = times[i + 1] - times[i];
        const AnimationTime samples = gap / period;
        const AnimationTime rest = gap % period;
        // 64-bit: a long gap gets all its samples.
        for (AnimationTime j = 1; j <= samples; ++j) {
            if (j == samples && rest <= minGap)
                break;
            insertKeyframeAt(times[i] + j * period);
        }
    }
}

void AnimChannel::debugDump() const {
    Core::printDebug("--- %p (%s)\n", static_cast<const void*>(this), name_.c_str());
    if (parent_ != nullptr)
        Core::printDebug("ACP  : %p\n", static_cast<const void*>(parent_));
    else
        Core::printDebug("ACP  : *\n");
    if (binder_ != nullptr)
        Core::printDebug("APB  : %p\n", static_cast<const void*>(binder_));
    else
        Core::printDebug("APB  : *\n");
    for (AnimChannel* sub : listSubChannels())
        if (sub != nullptr)
            sub->debugDump();
}

// --------------------------------------------------------- AnimChannelSimple

AnimChannelSimple::AnimChannelSimple(const std::string& name, AnimChannel* parent, double defaultValue)
    : AnimChannel(name, parent, nullptr), curve_(new AnimCurve(defaultValue, this)) {}

AnimChannelSimple::~AnimChannelSimple() {
    if (curve_ != nullptr && curve_->getChannel() == this)
        curve_->setChannel(nullptr);
}

void AnimChannelSimple::write(Core::Serializer& serializer) const {
    AnimChannel::write(serializer);
    serializer.writeEntityRef(curve_);
}

namespace {

// A simple channel whose curve did not come with the stream cannot answer.
class CheckChannelCurve : public Core::AfterDeserializationCallback {
public:
    explicit CheckChannelCurve(AnimChannelSimple* channel)
        : Core::AfterDeserializationCallback(0), channel_(channel) {}
    void run() override {
        if (channel_->getCurve() == nullptr)
            AnimationLoadCheck::recordFailure("channel " + std::to_string(channel_->getId()) +
                                              " has no curve");
    }

private:
    AnimChannelSimple* channel_;
};

} // namespace

void AnimChannelSimple::read(Core::Serializer& serializer) {
    AnimChannel::read(serializer);
    serializer.readEntityRef(curve_);
    serializer.addAfterDeserializationCallback(new CheckChannelCurve(this));
}

Core::Entity* AnimChannelSimple::clone(Core::CloneMap&) const {
    auto* copy = new AnimChannelSimple(name_, nullptr, curve_ != nullptr ? curve_->getDefaultValue() : 0.0);
    copy->nameSet_ = nameSet_;
    if (curve_ != nullptr)
        for (Keyframe* key = curve_->getFirstKeyframe(); key != nullptr; key = key->getNextSibling())
            copy->curve_->addKeyframe(
                key->getTime(), key->getValue(), key->getInterpolation(),
                key->getTangentIn() != nullptr ? new Geom::Point3(*key->getTangentIn()) : nullptr,
                key->getTangentOut() != nullptr ? new Geom::Point3(*key->getTangentOut()) : nullptr);
    return copy;
}

void AnimChannelSimple::destroyIfRequested(const DestroyRequest& request) {
    if (request.detach && curve_ != nullptr) {
        AnimCurve* curve = curve_;
        curve_ = nullptr;
        curve->setChannel(nullptr);
        curve->destroyIfRequested(Core::Entity::deletion);
    }
    AnimChannel::destroyIfRequested(request);
}

bool AnimChannelSimple::hasKeyframes() const {
    return curve_ != nullptr && curve_->getKeyframeCount() > 0;
}

void AnimChannelSimple::makeDefaultKeyframe() {
    addKeyframe(0, getDefault(), 1);
}

void AnimChannelSimple::dump(int level) const {
    const std::int32_t count = curve_ != nullptr ? curve_->getKeyframeCount() : 0;
    Core::printInfo("%*s%s : (Default : %f) (%d Kfs)\n", 2 * level, "", name_.c_str(), getDefault(), count);
    if (curve_ == nullptr)
        return;
    for (Keyframe* key = curve_->getFirstKeyframe(); key != nullptr; key = key->getNextSibling()) {
        char mark = '?';
        switch (key->getInterpolation()) {
        case 0:
            mark = '-';
            break;
        case 1:
            mark = '*';
            break;
        case 2:
            mark = static_cast<char>(0xA7);
            break;
        default:
            break;
        }
        Core::printInfo("%*s%c Time  : %lld\n", 2 * (level + 1), "", mark,
                        static_cast<long long>(key->getTime()));
        Core::printInfo("%*s  Value : %f\n", 2 * (level + 1), "", key->getValue());
    }
}

void AnimChannelSimple::printValueAt(AnimationTime time) {
    Core::printInfo("Channel %s (t=%lld) :\n", name_.c_str(), static_cast<long long>(time));
    Core::printInfo("%f\n", valueAt(time));
}

void AnimChannelSimple::printDefault() {
    Core::printInfo("Channel %s (default) :\n", name_.c_str());
    Core::printInfo("%f\n", getDefault());
}

void AnimChannelSimple::scaleValues(double factor) {
    if (curve_ != nullptr)
        curve_->scaleValues(factor);
}

void AnimChannelSimple::insertKeyframeAt(AnimationTime time) {
    addKeyframe(time, valueAt(time), 1);
}

void AnimChannelSimple::removeKeyframe(AnimationTime time) {
    if (curve_ != nullptr)
        curve_->removeKeyframeAt(time);
}

void AnimChannelSimple::clearKeyframes() {
    if (curve_ != nullptr)
        curve_->detachKeyframes();
}

bool AnimChannelSimple::isEqual(AnimChannel* other) {
    AnimChannelSimple* simple = other != nullptr ? other->asSimple() : nullptr;
    if (simple == nullptr || curve_ == nullptr || simple->curve_ == nullptr)
        return simple != nullptr && curve_ == simple->curve_;
    if (curve_->getKeyframeCount() != simple->curve_->getKeyframeCount())
        return false;
    for (Keyframe *a = curve_->getFirstKeyframe(), *b = simple->curve_->getFirstKeyframe();
         a != nullptr && b != nullptr; a = a->getNextSibling(), b = b->getNextSibling())
        if (a->getTime() != b->getTime() || std::fabs(a->getValue() - b->getValue()) > 1e-12 ||
            a->getInterpolation() != b->getInterpolation())
            return false;
    return true;
}

void AnimChannelSimple::decimate(double precision) {
    if (curve_ != nullptr)
        curve_->decimate(precision);
}

void AnimChannelSimple::unwrapAngles(AnimationTime maxGap) {
    if (curve_ == nullptr)
        return;
    const double turn = 2 * std::numbers::pi;
    for (Keyframe* key = curve_->getFirstKeyframe(); key != nullptr; key = key->getNextSibling()) {
        Keyframe* next = key->getNextSibling();
        if (next == nullptr || next->getTime() - key->getTime() > maxGap)
            continue;
        for (;;) {
            const double distance = std::fabs(next->getValue() - key->getValue());
            if (std::fabs(next->getValue() + turn - key->getValue()) < distance)
                next->setValue(next->getValue() + turn);
            else if (std::fabs(next->getValue() - turn - key->getValue()) < distance)
                next->setValue(next->getValue() - turn);
            else
                break;
        }
    }
}

Keyframe* AnimChannelSimple::firstKeyframe(std::int16_t* interpolation) {
    Keyframe* key = curve_ != nullptr ? curve_->getFirstKeyframe() : nullptr;
    if (interpolation != nullptr)
        *interpolation = key != nullptr ? key->getInterpolation() : 0;
    return key;
}

Keyframe* AnimChannelSimple::lastKeyframe(std::int16_t* interpolation) {
    if (interpolation != nullptr)
        *interpolation = 0;
    return curve_ != nullptr ? curve_->getLastKeyframe() : nullptr;
}

Keyframe* AnimChannelSimple::keyframeAtOrBefore(AnimationTime time, std::int16_t* interpolation) {
    Keyframe* key = curve_ != nullptr ? curve_->keyframeAtOrBefore(time) : nullptr;
    if (interpolation != nullptr)
        *interpolation = key != nullptr && key->getNextSibling() != nullptr ? key->getInterpolation() : 0;
    return key;
}

Keyframe* AnimChannelSimple::keyframeAfter(AnimationTime time, std::int16_t* interpolation) {
    Keyframe* key = curve_ != nullptr ? curve_->keyframeAfter(time) : nullptr;
    if (interpolation != nullptr)
        *interpolation = key != nullptr ? key->getInterpolation() : 0;
    return key;
}

AnimationTime AnimChannelSimple::computeLength() {
    Keyframe* last = curve_ != nullptr ? curve_->getLastKeyframe() : nullptr;
    return last != nullptr ? last->getTime() : -1;
}

Keyframe* AnimChannelSimple::addKeyframe(AnimationTime time, double value, std::int16_t interpolation,
                                         Geom::Point3* tangentIn, Geom::Point3* tangentOut) {
    std::unique_ptr<Geom::Point3> in(tangentIn), out(tangentOut);
    if (curve_ == nullptr)
        throw ExceptionCore("the channel %s has no curve", "", "", 0, name_.c_str());
    return curve_->addKeyframe(time, value, interpolation, in.release(), out.release());
}

void AnimChannelSimple::recordValue(AnimationTime time, double value) {
    if (recording_)
        addKeyframe(time, value, 1);
}

double AnimChannelSimple::valueAt(AnimationTime time) {
    return curve_ != nullptr ? curve_->evaluate(time) : 0.0;
}

double AnimChannelSimple::getDefault() const {
    return curve_ != nullptr ? curve_->getDefaultValue() : 0.0;
}

void AnimChannelSimple::setDefault(double value) {
    if (curve_ != nullptr)
        curve_->setDefaultValue(value);
}

} // namespace Ormel::Scene
