#include "Scene/Animation/Animation.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Scene/Module/OrmelScene.h"

#include <algorithm>
#include <utility>

namespace Ormel::Scene {

namespace {

// Climbs from the occurrence while it has a parent and is not `end`.
template <class Visit>
void climbAnimationChain(const Occurrence* occurrence, const Occurrence* end, Visit visit) {
    for (const Occurrence* node = occurrence; node != nullptr;
         node = node == end ? nullptr : node->getParent())
        visit(node);
}

void requirePositiveInterval(AnimationTime interval) {
    if (interval <= 0)
        throw ExceptionCore("The sampling interval must be positive (%lld)", "", "", 0,
                            static_cast<long long>(interval));
}

Occurrence* topOfAnimatedTree(Occurrence* occurrence) {
    while (occurrence->getParent() != nullptr)
        occurrence = occurrence->getParent();
    return occurrence;
}

// The nearest occurrence above both (starting from each one's parent).
Occurrence* commonAncestorOfMove(const Occurrence* a, const Occurrence* b) {
    std::vector<const Occurrence*> above;
    for (const Occurrence* node = a->getParent(); node != nullptr; node = node->getParent())
        above.push_back(node);
    for (Occurrence* node = b->getParent(); node != nullptr; node = node->getParent())
        if (std::find(above.begin(), above.end(), node) != above.end())
            return node;
    return nullptr;
}

} // namespace

Geom::Matrix4 Animation::globalMatrixAt(const Occurrence* occurrence, AnimationTime time,
                                        const Occurrence* end) const {
    // Iterative: trees may be deep.
    std::vector<const Occurrence*> chain;
    climbAnimationChain(occurrence, end, [&](const Occurrence* node) { chain.push_back(node); });
    Geom::Matrix4 global;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        AnimPropertyBinderMatrix4* binder = getTransformBinder(*it);
        AnimChannelMatrix4* channel = binder != nullptr ? binder->getMatrixChannel() : nullptr;
        const Geom::Matrix4 local = channel != nullptr ? channel->matrixAt(time) : (*it)->getTransform();
        global = global * local;
    }
    return global;
}

Keyframe* Animation::firstKeyframeAlongChain(const Occurrence* occurrence, const Occurrence* end,
                                             std::int16_t* interpolation) const {
    Keyframe* best = nullptr;
    std::int16_t code = 0;
    climbAnimationChain(occurrence, end, [&](const Occurrence* node) {
        AnimPropertyBinderMatrix4* binder = getTransformBinder(node);
        if (binder == nullptr || binder->getChannel() == nullptr)
            return;
        std::int16_t nodeCode = 0;
        Keyframe* key = binder->getChannel()->firstKeyframe(&nodeCode);
        if (key == nullptr)
            return;
        if (best == nullptr || key->getTime() < best->getTime()) {
            best = key;
            code = nodeCode;
        } else if (key->getTime() == best->getTime()) {
            code = std::max(code, nodeCode);
        }
    });
    if (interpolation != nullptr)
        *interpolation = code;
    return best;
}

Keyframe* Animation::lastKeyframeAlongChain(const Occurrence* occurrence, const Occurrence* end,
                                            std::int16_t* interpolation) const {
    Keyframe* best = nullptr;
    std::int16_t code = 0;
    climbAnimationChain(occurrence, end, [&](const Occurrence* node) {
        AnimPropertyBinderMatrix4* binder = getTransformBinder(node);
        if (binder == nullptr || binder->getChannel() == nullptr)
            return;
        std::int16_t nodeCode = 0;
        Keyframe* key = binder->getChannel()->lastKeyframe(&nodeCode);
        if (key == nullptr)
            return;
        if (best == nullptr || key->getTime() > best->getTime()) {
            best = key;
            code = nodeCode;
        } else if (key->getTime() == best->getTime()) {
            code = std::max(code, nodeCode);
        }
    });
    if (interpolation != nullptr)
        *interpolation = code;
    return best;
}

namespace {

// The occurrence's Transform binder in the animation, made when missing.
AnimPropertyBinderMatrix4* transformBinderFor(Animation& animation, Occurrence* occurrence, bool* created) {
    AnimPropertyBinderMatrix4* binder = animation.getTransformBinder(occurrence);
    if (created != nullptr)
        *created = binder == nullptr;
    if (binder == nullptr)
        binder =
            dynamic_cast<AnimPropertyBinderMatrix4*>(animation.getOrCreateBinder(occurrence, "Transform"));
    if (binder == nullptr || binder->getMatrixChannel() == nullptr)
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    return binder;
}

// The first and last key times of the occurrence's own channel and of the
// chain above it; false when there is no key at all.
bool keyRangeAlongChain(const Animation& animation, AnimChannelMatrix4& channel, const Occurrence* occurrence,
                        const Occurrence* end, AnimationTime& first, AnimationTime& last) {
    Keyframe* firstKey = channel.firstKeyframe();
    Keyframe* lastKey = channel.lastKeyframe();
    if (occurrence->getParent() != nullptr && occurrence != end) {
        Keyframe* above = animation.firstKeyframeAlongChain(occurrence->getParent(), end);
        if (above != nullptr && (firstKey == nullptr || above->getTime() < firstKey->getTime()))
            firstKey = above;
        above = animation.lastKeyframeAlongChain(occurrence->getParent(), end);
        if (above != nullptr && (lastKey == nullptr || above->getTime() > lastKey->getTime()))
            lastKey = above;
    }
    if (firstKey == nullptr && lastKey == nullptr)
        return false;
    if (firstKey == nullptr || lastKey == nullptr)
        throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
    first = firstKey->getTime();
    last = lastKey->getTime();
    return true;
}

// Every sample time from `first` by `interval`, and `last` itself when the
// steps miss it, so that the motion's end is kept.
std::vector<AnimationTime> bakingSampleTimes(AnimationTime first, AnimationTime last,
                                             AnimationTime interval) {
    std::vector<AnimationTime> times;
    for (AnimationTime t = first; t <= last; t += interval)
        times.push_back(t);
    if (times.empty() || times.back() != last)
        times.push_back(last);
    return times;
}

} // namespace

void Animation::bake(Occurrence* occurrence, AnimationTime interval, const Occurrence* end) {
    if (occurrence == nullptr)
        throw ExceptionCore("invalid parameters", "", "", 0);
    requirePositiveInterval(interval);
    captureDefaults();
    AnimChannelMatrix4& channel = *transformBinderFor(*this, occurrence, nullptr)->getMatrixChannel();
    AnimationTime first = 0, last = 0;
    if (!keyRangeAlongChain(*this, channel, occurrence, end, first, last))
        return;
    std::vector<std::pair<AnimationTime, Geom::Matrix4>> samples;
    for (AnimationTime t : bakingSampleTimes(first, last, interval))
        samples.emplace_back(t, globalMatrixAt(occurrence, t, end));
    channel.removeAllKeyframes();
    for (const auto& [t, matrix] : samples)
        channel.addKeyframes(t, matrix, 1);
}

void Animation::move(Occurrence* occurrence, AnimationTime interval, Occurrence* newParent) {
    if (occurrence == nullptr)
        throw ExceptionCore("invalid parameters", "", "", 0);
    requirePositiveInterval(interval);
    captureDefaults();
    bool created = false;
    AnimPropertyBinderMatrix4* binder = transformBinderFor(*this, occurrence, &created);
    AnimChannelMatrix4& channel = *binder->getMatrixChannel();
    Occurrence* top = topOfAnimatedTree(occurrence);
    Occurrence* newTop = nullptr;
    if (Occurrence* common = newParent != nullptr ? commonAncestorOfMove(occurrence, newParent) : nullptr) {
        top = common;
        newTop = common;
    } else if (newParent != nullptr) {
        newTop = topOfAnimatedTree(newParent);
    }
    AnimationTime first = 0, last = 0;
    if (keyRangeAlongChain(*this, channel, occurrence, top, first, last)) {
        std::vector<std::pair<AnimationTime, Geom::Matrix4>> samples;
        for (AnimationTime t : bakingSampleTimes(first, last, interval)) {
            const Geom::Matrix4 global = globalMatrixAt(occurrence, t, top);
            samples.emplace_back(
                t, newParent != nullptr ? globalMatrixAt(newParent, t, newTop).inverse() * global : global);
        }
        channel.removeAllKeyframes();
        for (const auto& [t, matrix] : samples)
            channel.addKeyframes(t, matrix, 1);
        channel.decimate(-1);
    }
    // Without a new parent the occurrence goes to the top of a tree.
    const Geom::Matrix4 toNewParent =
        newParent != nullptr ? newParent->getGlobalMatrix().inverse() : Geom::Matrix4();
    if (created)
        channel.setDefaultMatrix(toNewParent * occurrence->getGlobalMatrix());
    else if (Occurrence* parent = occurrence->getParent())
        binder->premultiplyDefault(toNewParent * parent->getGlobalMatrix());
    else
        binder->premultiplyDefault(toNewParent);
}

void collectAnimations(const Occurrence* occurrence, std::vector<Animation*>& list, const Occurrence* end) {
    std::vector<const Occurrence*> chain;
    climbAnimationChain(occurrence, end, [&](const Occurrence* node) { chain.push_back(node); });
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto* component =
            dynamic_cast<AnimationComponent*>((*it)->getComponent(TypeCode::AnimationComponent, true));
        if (component == nullptr)
            continue;
        for (AnimPropertyBinder* binder : component->getBinders()) {
            Animation* animation = binder->getAnimation();
            if (animation != nullptr && binder->targetsOccurrence(*it) &&
                std::find(list.begin(), list.end(), animation) == list.end())
                list.push_back(animation);
        }
    }
}

void moveOccurrenceAnimations(Occurrence* occurrence, Occurrence* newParent, std::int32_t interval) {
    if (interval < 0)
        interval = OrmelScene::instance()->getAnimationSampling();
    std::vector<Animation*> list;
    if (newParent != nullptr) {
        const Occurrence* common = commonAncestorOfMove(occurrence, newParent);
        collectAnimations(occurrence, list, common);
        collectAnimations(newParent, list, common);
    } else {
        collectAnimations(occurrence, list, nullptr);
    }
    for (Animation* animation : list) {
        Core::printDebug("Moving animation %s\n", animation->getName().c_str());
        animation->move(occurrence, interval, newParent);
    }
}

Occurrence* findAnimatedAncestor(Occurrence* occurrence) {
    for (Occurrence* node = occurrence; node != nullptr; node = node->getParent())
        if (node->getComponent(TypeCode::AnimationComponent, true) != nullptr)
            return node;
    return nullptr;
}

} // namespace Ormel::Scene
