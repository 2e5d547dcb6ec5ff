#include "Scene/Animation/AnimChannel.h"

#include "Core/Entities/CloneMap.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Geom/GeomProperties.h"

#include <cmath>

namespace Ormel::Scene {

namespace {

bool channelDefaultsDifferFromIdentity(const Geom::Matrix4& matrix) {
    return !matrix.isEqual(Geom::Matrix4(), 1e-12);
}

std::string channelPointText(const Geom::Point3& p) {
    char text[128];
    std::snprintf(text, sizeof text, "[%lf, %lf, %lf]", p.x, p.y, p.z);
    return text;
}

} // namespace

// ------------------------------------------------------- AnimChannelComposed

AnimChannelComposed::~AnimChannelComposed() {
    for (AnimChannel*& sub : subChannels_)
        if (sub != nullptr && sub->getParentChannel() == this) {
            sub->setParentChannel(nullptr);
            sub = nullptr;
        }
}

void AnimChannelComposed::forgetSubChannel(AnimChannel* child) {
    for (AnimChannel*& sub : subChannels_)
        if (sub == child)
            sub = nullptr;
}

void AnimChannelComposed::write(Core::Serializer& serializer) const {
    AnimChannel::write(serializer);
    for (AnimChannel* sub : subChannels_)
        serializer.writeEntityRef(sub);
}

void AnimChannelComposed::read(Core::Serializer& serializer) {
    AnimChannel::read(serializer);
}

namespace {

// The sub-channels read must be of the class their slot holds; a damaged
// stream that names another channel class fails the load.
template <class Expected> class CheckSubChannels : public Core::AfterDeserializationCallback {
public:
    CheckSubChannels(AnimChannelComposed* channel, std::array<AnimChannel*, 3>* slots)
        : Core::AfterDeserializationCallback(0), channel_(channel), slots_(slots) {}
    void run() override {
        for (AnimChannel*& sub : *slots_)
            if (sub == nullptr) {
                AnimationLoadCheck::recordFailure("channel " + std::to_string(channel_->getId()) +
                                                  " misses a sub-channel");
            } else if (dynamic_cast<Expected*>(sub) == nullptr) {
                AnimationLoadCheck::recordFailure("channel " + std::to_string(channel_->getId()) +
                                                  " holds a sub-channel of another kind");
                sub = nullptr;
            }
    }

private:
    AnimChannelComposed* channel_;
    std::array<AnimChannel*, 3>* slots_;
};

} // namespace

template <class Expected> void AnimChannelComposed::readSubChannels(Core::Serializer& serializer) {
    for (AnimChannel*& sub : subChannels_)
        serializer.readEntityRef(sub);
    serializer.addAfterDeserializationCallback(new CheckSubChannels<Expected>(this, &subChannels_));
}

void AnimChannelComposed::destroyIfRequested(const DestroyRequest& request) {
    if (request.detach)
        for (AnimChannel*& sub : subChannels_) {
            if (sub == nullptr)
                continue;
            AnimChannel* child = sub;
            sub = nullptr;
            child->setParentChannel(nullptr);
            child->destroyIfRequested(Core::Entity::deletion);
        }
    AnimChannel::destroyIfRequested(request);
}

std::vector<AnimChannel*> AnimChannelComposed::listSubChannels() const {
    std::vector<AnimChannel*> subs;
    for (AnimChannel* sub : subChannels_)
        if (sub != nullptr)
            subs.push_back(sub);
    return subs;
}

void AnimChannelComposed::dump(int level) const {
    Core::printInfo("%*sChannel %s :\n", 2 * level, "", name_.c_str());
    for (AnimChannel* sub : listSubChannels())
        sub->dump(level + 1);
}

bool AnimChannelComposed::isEqual(AnimChannel* other) {
    if (other == nullptr || other->getParentChannel() != parent_)
        return false;
    return hasEqualSubChannels(other);
}

bool AnimChannelComposed::hasEqualSubChannels(AnimChannel* other) {
    if (other == nullptr || other->getKind() != getKind())
        return false;
    for (AnimChannel* sub : listSubChannels()) {
        AnimChannel* counterpart = other->getSubChannel(sub->getName());
        // A missing counterpart is a difference. Sub-channels of two
        // channels never share a parent: below the top only keys count.
        auto* composed = dynamic_cast<AnimChannelComposed*>(sub);
        if (counterpart == nullptr ||
            !(composed != nullptr ? composed->hasEqualSubChannels(counterpart) : sub->isEqual(counterpart)))
            return false;
    }
    return true;
}

void AnimChannelComposed::cloneSubChannelsInto(AnimChannelComposed& copy, Core::CloneMap& cloneMap) const {
    copy.nameSet_ = nameSet_;
    for (std::size_t i = 0; i < subChannels_.size(); ++i) {
        auto* sub = dynamic_cast<AnimChannel*>(Core::CloneMap::getOrClone(subChannels_[i], cloneMap));
        copy.subChannels_[i] = sub;
        if (sub != nullptr)
            sub->setParentChannel(&copy);
    }
}

// -------------------------------------------------------- AnimChannelVector3

AnimChannelVector3::AnimChannelVector3(const std::string& name, AnimChannel* parent,
                                       const Geom::Point3& defaults, AnimPropertyBinder* binder)
    : AnimChannelComposed(name, parent, binder) {
    subChannels_[0] = new AnimChannelSimple("X", this, defaults.x);
    subChannels_[1] = new AnimChannelSimple("Y", this, defaults.y);
    subChannels_[2] = new AnimChannelSimple("Z", this, defaults.z);
}

void AnimChannelVector3::read(Core::Serializer& serializer) {
    AnimChannelComposed::read(serializer);
    readSubChannels<AnimChannelSimple>(serializer);
}

Core::Entity* AnimChannelVector3::clone(Core::CloneMap& cloneMap) const {
    auto* made = new AnimChannelVector3(name_, nullptr, {0, 0, 0}, nullptr);
    // The sub-channels come from the clone map, not from the constructor.
    for (AnimChannel*& sub : made->subChannels_) {
        AnimChannel* own = sub;
        sub = nullptr;
        own->setParentChannel(nullptr);
        own->destroyIfRequested(Core::Entity::deletion);
    }
    cloneSubChannelsInto(*made, cloneMap);
    return made;
}

AnimChannelSimple* AnimChannelVector3::axis(int index) const {
    AnimChannel* sub = subChannels_[static_cast<std::size_t>(index)];
    return sub != nullptr ? sub->asSimple() : nullptr;
}

Keyframe* AnimChannelVector3::addKeyframes(AnimationTime time, const Geom::Point3& value,
                                           std::int16_t interpolation) {
    getX()->addKeyframe(time, value.x, interpolation);
    getY()->addKeyframe(time, value.y, interpolation);
    return getZ()->addKeyframe(time, value.z, interpolation);
}

void AnimChannelVector3::recordValue(AnimationTime time, const Geom::Point3& value) {
    if (recording_) {
        addKeyframes(time, value, 1);
        return;
    }
    getX()->recordValue(time, value.x);
    getY()->recordValue(time, value.y);
    getZ()->recordValue(time, value.z);
}

Geom::Point3 AnimChannelVector3::valueAt(AnimationTime time) {
    return {getX()->valueAt(time), getY()->valueAt(time), getZ()->valueAt(time)};
}

Geom::Point3 AnimChannelVector3::getDefault() const {
    return {getX()->getDefault(), getY()->getDefault(), getZ()->getDefault()};
}

void AnimChannelVector3::setDefault(const Geom::Point3& value) {
    getX()->setDefault(value.x);
    getY()->setDefault(value.y);
    getZ()->setDefault(value.z);
}

void AnimChannelVector3::printValueAt(AnimationTime time) {
    Core::printInfo("Channel %s (t=%lld) :\n", name_.c_str(), static_cast<long long>(time));
    Core::printInfo("%s\n", channelPointText(valueAt(time)).c_str());
}

void AnimChannelVector3::printDefault() {
    Core::printInfo("Channel %s (default) :\n", name_.c_str());
    Core::printInfo("%s\n", channelPointText(getDefault()).c_str());
}

// -------------------------------------------------------- AnimChannelMatrix4

AnimChannelMatrix4::AnimChannelMatrix4(const std::string& name, const Geom::Matrix4& defaults,
                                       AnimChannel* parent, AnimPropertyBinder* binder)
    : AnimChannelComposed(name, parent, binder) {
    Geom::Point3 translation{0, 0, 0}, rotation{0, 0, 0}, scale{1, 1, 1};
    if (channelDefaultsDifferFromIdentity(defaults))
        defaults.decompose(translation, rotation, scale);
    subChannels_[0] = new AnimChannelVector3("Translation", this, translation, nullptr);
    subChannels_[1] = new AnimChannelVector3("Rotation", this, rotation, nullptr);
    subChannels_[2] = new AnimChannelVector3("Scale", this, scale, nullptr);
}

void AnimChannelMatrix4::read(Core::Serializer& serializer) {
    AnimChannelComposed::read(serializer);
    readSubChannels<AnimChannelVector3>(serializer);
}

Core::Entity* AnimChannelMatrix4::clone(Core::CloneMap& cloneMap) const {
    auto* made = new AnimChannelMatrix4(name_, Geom::Matrix4(), nullptr, nullptr);
    for (AnimChannel*& sub : made->subChannels_) {
        AnimChannel* own = sub;
        sub = nullptr;
        own->setParentChannel(nullptr);
        own->destroyIfRequested(Core::Entity::deletion);
    }
    cloneSubChannelsInto(*made, cloneMap);
    return made;
}

AnimChannelVector3* AnimChannelMatrix4::part(int index) const {
    // The kind answers without a cross-cast: playback asks this for every
    // occurrence at every time.
    AnimChannel* sub = subChannels_[static_cast<std::size_t>(index)];
    return sub != nullptr && sub->getKind() == 1 ? static_cast<AnimChannelVector3*>(sub) : nullptr;
}

void AnimChannelMatrix4::addKeyframes(AnimationTime time, const Geom::Matrix4& matrix,
                                      std::int16_t interpolation) {
    Geom::Point3 translation, rotation, scale;
    matrix.decompose(translation, rotation, scale);
    getTranslation()->addKeyframes(time, translation, interpolation);
    getRotation()->addKeyframes(time, rotation, interpolation);
    getScale()->addKeyframes(time, scale, interpolation);
}

void AnimChannelMatrix4::recordValue(AnimationTime time, const Geom::Matrix4& matrix) {
    if (recording_) {
        addKeyframes(time, matrix, 1);
        return;
    }
    Geom::Point3 translation, rotation, scale;
    matrix.decompose(translation, rotation, scale);
    getTranslation()->recordValue(time, translation);
    getRotation()->recordValue(time, rotation);
    getScale()->recordValue(time, scale);
}

Geom::Matrix4 AnimChannelMatrix4::matrixAt(AnimationTime time) {
    return Geom::Matrix4::fromTRS(getTranslation()->valueAt(time), getRotation()->valueAt(time),
                                  getScale()->valueAt(time));
}

Geom::Matrix4 AnimChannelMatrix4::getDefaultMatrix() const {
    return Geom::Matrix4::fromTRS(getTranslation()->getDefault(), getRotation()->getDefault(),
                                  getScale()->getDefault());
}

void AnimChannelMatrix4::setDefaultMatrix(const Geom::Matrix4& matrix) {
    Geom::Point3 translation, rotation, scale;
    matrix.decompose(translation, rotation, scale);
    getTranslation()->setDefault(translation);
    getRotation()->setDefault(rotation);
    getScale()->setDefault(scale);
}

void AnimChannelMatrix4::removeAllKeyframes() {
    for (AnimationTime time : listKeyframeTimes())
        removeKeyframe(time);
}

void AnimChannelMatrix4::printValueAt(AnimationTime time) {
    Core::printInfo("Channel %s (t=%lld) :\n", name_.c_str(), static_cast<long long>(time));
    Core::printInfo("%s\n", matrixAt(time).toString().c_str());
}

void AnimChannelMatrix4::printDefault() {
    Core::printInfo("Channel %s (default) :\n", name_.c_str());
    Core::printInfo("%s\n", getDefaultMatrix().toString().c_str());
}

} // namespace Ormel::Scene
