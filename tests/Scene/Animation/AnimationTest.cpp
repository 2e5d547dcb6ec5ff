// Animations on occurrences: applying a time gives the hand-computed
// transform and restoring gives back the default; binders, the animation
// component and the library's messages; unlinking and destroying leave no
// binder behind; baking and moving keep the world motion.

#include "Scene/SceneTestSupport.h"

#include "ErrorMessages.h"
#include "Scene/Animation/Animation.h"
#include "Scene/Animation/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace Ormel::Scene {
namespace {

using Testing::expectMatrixNear;

constexpr double quarterTurn = std::numbers::pi / 2;

// A rotation by `angle` about Z followed by a move by (x, y, z), written out.
Geom::Matrix4 turnThenMove(double angle, double x, double y, double z) {
    Geom::Matrix4 m;
    m.m[0] = std::cos(angle), m.m[1] = -std::sin(angle);
    m.m[4] = std::sin(angle), m.m[5] = std::cos(angle);
    m.m[3] = x, m.m[7] = y, m.m[11] = z;
    return m;
}

class LibraryLog : public Core::SynchronousReceiver {
public:
    void handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) override {
        if (const auto* typed = dynamic_cast<const AnimationLibrary::AnimationMessage*>(message))
            entries.push_back(std::to_string(typed->kind) + ":" +
                              (typed->animation != nullptr
                                   ? typed->animation->getName() + "/" + typed->animation->getGroup()
                                   : std::string("none")));
    }
    std::vector<std::string> entries;
};

class Animations : public Testing::SceneSession {
protected:
    AnimationLibrary& library() { return AnimationLibrary::scene(); }
    AnimPropertyBinderMatrix4* transformBinder(Animation* animation, Occurrence* occurrence) {
        return dynamic_cast<AnimPropertyBinderMatrix4*>(
            animation->getOrCreateBinder(occurrence, "Transform"));
    }
};

TEST_F(Animations, ApplyingATimeGivesTheHandComputedTransform) {
    Occurrence* occurrence = child(root(), "Moving");
    const Geom::Matrix4 rest = Geom::Matrix4::translation({7, 0, 0});
    occurrence->setTransform(rest);
    Animation* animation = library().createAnimation("Walk", "");
    AnimPropertyBinderMatrix4* binder = transformBinder(animation, occurrence);
    AnimChannelMatrix4* channel = binder->getMatrixChannel();
    expectMatrixNear(channel->getDefaultMatrix(), rest, "the default is the current transform");
    channel->getTranslation()->addKeyframes(0, {0, 0, 0}, 1);
    channel->getTranslation()->addKeyframes(1000, {10, 20, 0}, 1);
    channel->getRotation()->getZ()->addKeyframe(0, 0);
    channel->getRotation()->getZ()->addKeyframe(2000, quarterTurn);
    EXPECT_EQ(animation->getLength(), 2000);

    const struct {
        AnimationTime time;
        Geom::Matrix4 expected;
    } samples[] = {
        {-50, turnThenMove(0, 0, 0, 0)},
        {0, turnThenMove(0, 0, 0, 0)},
        {500, turnThenMove(quarterTurn / 4, 5, 10, 0)},
        {1000, turnThenMove(quarterTurn / 2, 10, 20, 0)},
        {1500, turnThenMove(quarterTurn * 3 / 4, 10, 20, 0)},
        {2500, turnThenMove(quarterTurn, 10, 20, 0)},
    };
    for (const auto& sample : samples) {
        animation->applyAtTime(sample.time);
        expectMatrixNear(occurrence->getTransform(), sample.expected, "t=" + std::to_string(sample.time));
    }
    // x goes to y at the end of the turn: the point (1, 0, 0) lands on
    // (10, 21, 0).
    const Geom::Point3 moved = occurrence->getTransform().transformPoint({1, 0, 0});
    EXPECT_NEAR(moved.x, 10, 1e-12);
    EXPECT_NEAR(moved.y, 21, 1e-12);

    animation->applyDefaults();
    expectMatrixNear(occurrence->getTransform(), rest, "restored");

    // The cached length follows key edits.
    channel->getScale()->getX()->addKeyframe(3000, 1);
    EXPECT_EQ(animation->getLength(), 3000);
    channel->getScale()->getX()->getCurve()->getFirstKeyframe()->setTime(4000);
    EXPECT_EQ(animation->getLength(), 4000);
    // Removing the last keys shortens it again.
    channel->getScale()->getX()->removeKeyframe(4000);
    EXPECT_EQ(animation->getLength(), 2000);
    channel->getRotation()->getZ()->getCurve()->getLastKeyframe()->setTime(1200);
    EXPECT_EQ(animation->getLength(), 1200);
}

TEST_F(Animations, BindersComponentsAndTheirErrors) {
    Occurrence* occurrence = child(root(), "O");
    Animation* first = library().createAnimation("First", "");
    Animation* second = library().createAnimation("Second", "");
    AnimPropertyBinder* binder = first->getOrCreateBinder(occurrence, "Transform");
    EXPECT_EQ(first->getOrCreateBinder(occurrence->getProperty("Transform")), binder)
        << "an unset Transform is still the occurrence's";
    second->getOrCreateBinder(occurrence, "Transform");
    auto* component =
        dynamic_cast<AnimationComponent*>(occurrence->getComponent(TypeCode::AnimationComponent, false));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->getBinders().size(), 2u) << "both animations share the occurrence's component";
    EXPECT_TRUE(first->animatesOccurrence(occurrence));
    EXPECT_EQ(Tests::messageOf([&] { AnimationComponent::addAnimationComponent(occurrence); }),
              "The occurrence " + std::to_string(occurrence->getId()) +
                  " already contains a component of type AnimationComponent");

    // An instance without a component of its own is animated through its
    // prototype's.
    Occurrence* instance = child(root(), "I", occurrence);
    EXPECT_TRUE(first->animatesOccurrence(instance));
    Occurrence* below = child(instance, "Below");
    EXPECT_TRUE(first->animatesOccurrence(below));
    EXPECT_EQ(findAnimatedAncestor(below), instance);

    // A double property gets a simple binder; a text one is refused.
    auto* keys = new AnimChannelSimple("k", nullptr, 0);
    Keyframe* key = keys->addKeyframe(0, 1.5);
    AnimPropertyBinder* simple = first->getOrCreateBinder(key, "Value");
    EXPECT_EQ(simple->getKind(), 0);
    auto* valueChannel = static_cast<AnimPropertyBinderSimple*>(simple)->getSimpleChannel();
    valueChannel->addKeyframe(0, 2);
    valueChannel->addKeyframe(100, 4);
    first->applyAtTime(50);
    EXPECT_EQ(key->getValue(), 3);
    valueChannel->addKeyframeFromCurrentPosition(200);
    EXPECT_EQ(valueChannel->valueAt(200), 3);
    EXPECT_FALSE(simple->isEqual(binder));
    const std::size_t bindersBefore = first->listPropertyBinders().size();
    EXPECT_EQ(Tests::messageOf([&] { first->getOrCreateBinder(occurrence, "Name"); }), "Not yet implemented");
    EXPECT_EQ(first->listPropertyBinders().size(), bindersBefore);
    // A target that dies leaves the binder without target, not dangling.
    keys->removeKeyframe(0);
    EXPECT_EQ(simple->getTarget(), nullptr);
    EXPECT_EQ(Tests::messageOf([&] { first->applyAtTime(0); }), "the property has not been found");
}

TEST_F(Animations, UnlinkingAndDestroyingLeaveNoBinderBehind) {
    LibraryLog log;
    library().addReceiver(&log);
    Occurrence* a = child(root(), "A");
    Occurrence* b = child(root(), "B");
    Animation* animation = library().createAnimation("Anim", "G1");
    EXPECT_EQ(log.entries, (std::vector<std::string>{"0:Anim/G1"})) << "the group is set before the message";
    AnimPropertyBinder* onA = animation->getOrCreateBinder(a, "Transform");
    animation->getOrCreateBinder(b, "Transform");
    const std::uint32_t onAId = onA->getId();
    EXPECT_TRUE(animation->unlinkProperty(a, "Transform"));
    EXPECT_FALSE(animation->unlinkProperty(a, "Transform"));
    EXPECT_EQ(Core::getEntity(onAId), nullptr) << "the unlinked binder is gone";
    EXPECT_EQ(a->getComponent(TypeCode::AnimationComponent, false), nullptr) << "the empty component went";
    EXPECT_EQ(animation->listPropertyBinders().size(), 1u);

    // The last binder's unlinking takes the animation out of the library.
    const std::uint32_t animationId = animation->getId();
    EXPECT_TRUE(animation->unlinkProperty(b, "Transform"));
    EXPECT_EQ(Core::getEntity(animationId), nullptr);
    EXPECT_TRUE(library().getAnimations().empty());
    EXPECT_EQ(log.entries.back(), "1:Anim/G1");
    EXPECT_EQ(b->getComponent(TypeCode::AnimationComponent, false), nullptr);

    // Destroying an animation: its binders leave the components, which go
    // when empty; another animation's binder stays.
    Animation* doomed = library().createAnimation("Doomed", "");
    Animation* kept = library().createAnimation("Kept", "");
    doomed->getOrCreateBinder(a, "Transform");
    AnimPropertyBinder* keptBinder = kept->getOrCreateBinder(a, "Transform");
    doomed->destroyIfRequested(Core::Entity::deletion);
    auto* component = dynamic_cast<AnimationComponent*>(a->getComponent(TypeCode::AnimationComponent, false));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->getBinders(), (std::vector<AnimPropertyBinder*>{keptBinder}));
    EXPECT_EQ(library().getAnimations(), (std::vector<Animation*>{kept}));
    kept->applyAtTime(0);

    // Destroying the animated occurrence destroys its component's binders,
    // and the animation left without binder goes too.
    const std::uint32_t keptId = kept->getId();
    const std::uint32_t keptBinderId = keptBinder->getId();
    a->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(Core::getEntity(keptBinderId), nullptr);
    EXPECT_EQ(Core::getEntity(keptId), nullptr);
    EXPECT_TRUE(library().getAnimations().empty());

    Animation* loose = library().createAnimation("Loose", "");
    library().removeAnimation(loose);
    library().notifyAnimationChanged(loose);
    EXPECT_EQ(log.entries.back(), "1:Loose/") << "removed, and no change message for an animation not listed";
    library().detach(&log, false);
}

// The binder changes an occurrence hears, "<change>:<property>".
class BinderChanges : public Core::SynchronousReceiver {
public:
    void handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) override {
        if (const auto* typed = dynamic_cast<const AnimationComponent::AnimationComponentMessage*>(message))
            entries.push_back(std::to_string(typed->change) + ":" + typed->binder->getPropertyName());
    }
    std::vector<std::string> entries;
};

TEST_F(Animations, ComponentsFollowTheirOccurrenceAndKeysFollowATransform) {
    Occurrence* first = child(root(), "First");
    Occurrence* second = child(root(), "Second");
    BinderChanges changes;
    first->addReceiver(&changes);
    Animation* animation = library().createAnimation("A", "");
    AnimPropertyBinderMatrix4* binder = transformBinder(animation, first);
    AnimChannelMatrix4* channel = binder->getMatrixChannel();
    channel->getTranslation()->addKeyframes(0, {1, 0, 0}, 1);
    channel->getTranslation()->addKeyframes(100, {2, 3, 0}, 1);
    EXPECT_EQ(changes.entries, (std::vector<std::string>{"0:Transform"}));

    binder->premultiplyKeyframes(Geom::Matrix4::translation({10, 0, 0}));
    EXPECT_EQ(channel->listKeyframeTimes(), (std::vector<AnimationTime>{0, 100}));
    EXPECT_NEAR(channel->getTranslation()->valueAt(0).x, 11, 1e-12);
    EXPECT_NEAR(channel->getTranslation()->valueAt(100).x, 12, 1e-12);
    EXPECT_NEAR(channel->getTranslation()->valueAt(100).y, 3, 1e-12);

    // Moved to another occurrence, the component takes its binders along.
    auto* component =
        dynamic_cast<AnimationComponent*>(first->getComponent(TypeCode::AnimationComponent, false));
    ASSERT_NE(component, nullptr);
    component->setOccurrence(second);
    EXPECT_EQ(binder->getTarget(), second);
    animation->applyAtTime(100);
    EXPECT_NEAR(second->getTransform().m[3], 12, 1e-12);
    EXPECT_FALSE(first->isTransformSet());
    // Detached from every occurrence, its binders go, and the animation
    // with its last one.
    const std::uint32_t animationId = animation->getId();
    component->setOccurrence(nullptr);
    EXPECT_TRUE(component->getBinders().empty());
    EXPECT_EQ(Core::getEntity(animationId), nullptr);
    component->destroyIfRequested(Core::Entity::deletion);
    first->detach(&changes, false);
}

TEST_F(Animations, LengthAndReport) {
    Animation* animation = library().createAnimation("Empty", "");
    EXPECT_EQ(animation->getLength(), -1);
    Occurrence* occurrence = child(root(), "O");
    auto* binder = transformBinder(animation, occurrence);
    binder->getMatrixChannel()->getTranslation()->getX()->addKeyframe(2500, 1);
    EXPECT_EQ(animation->getLength(), 2500);
    animation->debugDump();
    EXPECT_EQ(Tests::messageOf([&] { Core::cloneEntity(animation); }),
              "Clone function for this type of entity (Animation) is not yet implemented\n");
}

// Root > P (translation animated) > C (rotation animated, resting at
// (0, 1, 0)). The child's world motion is P(t) · C(t).
class Baking : public Animations {
protected:
    void SetUp() override {
        Animations::SetUp();
        parent = child(root(), "P");
        leaf = child(parent, "C");
        leaf->setTransform(Geom::Matrix4::translation({0, 1, 0}));
        animation = library().createAnimation("Motion", "");
        AnimChannelMatrix4* moving = transformBinder(animation, parent)->getMatrixChannel();
        moving->getTranslation()->addKeyframes(0, {0, 0, 0}, 1);
        moving->getTranslation()->addKeyframes(100, {100, 0, 0}, 1);
        AnimChannelMatrix4* turning = transformBinder(animation, leaf)->getMatrixChannel();
        turning->getRotation()->getZ()->addKeyframe(20, 0);
        turning->getRotation()->getZ()->addKeyframe(125, quarterTurn);
    }
    Geom::Matrix4 world(AnimationTime t) {
        animation->applyAtTime(t);
        return leaf->getGlobalMatrix();
    }

    Occurrence* parent = nullptr;
    Occurrence* leaf = nullptr;
    Animation* animation = nullptr;
};

TEST_F(Baking, BakedChildKeepsItsWorldMotionOnceOutOfItsParent) {
    std::vector<Geom::Matrix4> before;
    const std::vector<AnimationTime> times{0, 3, 10, 20, 55, 100, 117, 125, 130};
    for (AnimationTime t : times)
        before.push_back(world(t));
    animation->applyDefaults();
    animation->bake(leaf, 10, parent);
    AnimChannelMatrix4* channel = animation->getTransformBinder(leaf)->getMatrixChannel();
    // From the chain's first key to its last one, the last one included.
    EXPECT_EQ(channel->listKeyframeTimes(),
              (std::vector<AnimationTime>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 125}));
    // Once the child hangs under the (static) root, it moves as before.
    leaf->setParent(root());
    for (std::size_t i = 0; i < times.size(); ++i)
        expectMatrixNear(world(times[i]), before[i], "t=" + std::to_string(times[i]));
}

TEST_F(Baking, MovingUnderANewParentKeepsTheWorldMotion) {
    Occurrence* shifted = child(root(), "Shifted");
    shifted->setTransform(Geom::Matrix4::translation({10, 0, 0}));
    std::vector<Geom::Matrix4> before;
    const std::vector<AnimationTime> times{0, 10, 40, 100, 125};
    for (AnimationTime t : times)
        before.push_back(world(t));
    animation->applyDefaults();
    moveOccurrenceAnimations(leaf, shifted, -1);
    leaf->setParent(shifted);
    for (std::size_t i = 0; i < times.size(); ++i)
        expectMatrixNear(world(times[i]), before[i], "t=" + std::to_string(times[i]));
    // The default is re-expressed in the new parent's frame.
    animation->applyDefaults();
    expectMatrixNear(leaf->getGlobalMatrix(), Geom::Matrix4::translation({0, 1, 0}), "default in the world");
}

TEST_F(Baking, RefusedIntervalsAndOccurrencesWithoutKeys) {
    EXPECT_EQ(Tests::messageOf([&] { animation->bake(leaf, 0, nullptr); }),
              "The sampling interval must be positive (0)");
    EXPECT_EQ(Tests::messageOf([&] { animation->bake(leaf, -5, nullptr); }),
              "The sampling interval must be positive (-5)");
    Occurrence* still = child(root(), "Still");
    animation->bake(still, 10, nullptr);
    ASSERT_NE(animation->getTransformBinder(still), nullptr) << "the binder is made, without keys";
    EXPECT_FALSE(animation->getTransformBinder(still)->getChannel()->hasKeyframes());
    // With the chain stopping at the occurrence, only its own keys count.
    animation->bake(leaf, 50, leaf);
    EXPECT_EQ(animation->getTransformBinder(leaf)->getChannel()->listKeyframeTimes(),
              (std::vector<AnimationTime>{20, 70, 120, 125}));
}

} // namespace
} // namespace Ormel::Scene
