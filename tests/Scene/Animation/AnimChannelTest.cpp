// Animation channels: Matrix4 defaults and round trips through translation,
// rotation and scale; keys across sub-channels; lengths; recording below the
// chosen channel only; resampling (long gaps included); angle unwrapping;
// clones.

#include "Scene/SceneTestSupport.h"

#include "ErrorMessages.h"
#include "Scene/Animation/Animation.h"
#include "Scene/Animation/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace Ormel::Scene {
namespace {

using Testing::expectMatrixNear;

constexpr double halfPi = std::numbers::pi / 2;

class Channels : public Testing::SceneSession {};

TEST_F(Channels, Matrix4DefaultsAndRoundTrips) {
    auto* identity = new AnimChannelMatrix4("Transform", Geom::Matrix4(), nullptr, nullptr);
    EXPECT_EQ(identity->getScale()->getDefault(), (Geom::Point3{1, 1, 1}));
    EXPECT_EQ(identity->getRotation()->getDefault(), (Geom::Point3{0, 0, 0}));
    expectMatrixNear(identity->getDefaultMatrix(), Geom::Matrix4(), "identity default");
    EXPECT_EQ(identity->getSubChannel("Rotation"), identity->getRotation());
    EXPECT_EQ(identity->getRotation()->getSubChannel("W"), nullptr);

    // Rotating a quarter turn about Z then moving by (1, 2, 3): the x axis
    // goes to y, hand-built.
    Geom::Matrix4 quarter;
    quarter.m[0] = 0, quarter.m[1] = -1, quarter.m[4] = 1, quarter.m[5] = 0;
    quarter.m[3] = 1, quarter.m[7] = 2, quarter.m[11] = 3;
    const std::vector<std::pair<std::string, Geom::Matrix4>> matrices = {
        {"quarter turn", quarter},
        {"scaled", Geom::Matrix4::fromTRS({-4, 0, 9}, {0.3, -0.2, 1.1}, {2, 0.5, 3})},
        {"mirror",
         Geom::Matrix4::scaling({-1, 1, 1}) * Geom::Matrix4::fromTRS({1, 1, 1}, {0.1, 0.2, 0.3}, {1, 1, 1})},
    };
    AnimationTime t = 0;
    for (const auto& [name, matrix] : matrices) {
        identity->addKeyframes(t, matrix, 1);
        expectMatrixNear(identity->matrixAt(t), matrix, name);
        t += 100;
    }
    const Geom::Point3 mirrored = identity->getScale()->valueAt(200);
    EXPECT_LT(mirrored.x, 0);
    EXPECT_LT(mirrored.y, 0);
    EXPECT_LT(mirrored.z, 0);

    auto* placed = new AnimChannelMatrix4("Transform", quarter, nullptr, nullptr);
    EXPECT_NEAR(placed->getRotation()->getDefault().z, halfPi, 1e-12);
    EXPECT_EQ(placed->getTranslation()->getDefault(), (Geom::Point3{1, 2, 3}));
}

TEST_F(Channels, KeysAndLengthsAcrossSubChannels) {
    auto* vector = new AnimChannelVector3("V", nullptr, {0, 0, 0}, nullptr);
    vector->getX()->addKeyframe(100, 1);
    vector->getX()->addKeyframe(300, 1);
    vector->getZ()->addKeyframe(50, 1, 0);
    std::int16_t code = -1;
    EXPECT_EQ(vector->firstKeyframe(&code)->getTime(), 50);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(vector->keyframeAfter(50)->getTime(), 100);
    EXPECT_EQ(vector->listKeyframeTimes(), (std::vector<AnimationTime>{50, 100, 300}));
    EXPECT_EQ(vector->getLength(), 300);

    auto* matrix = new AnimChannelMatrix4("M", Geom::Matrix4(), nullptr, nullptr);
    EXPECT_EQ(matrix->getLength(), -1);
    EXPECT_FALSE(matrix->hasKeyframes());
    matrix->getRotation()->getY()->addKeyframe(1200, 0.5);
    EXPECT_EQ(matrix->getLength(), 1200) << "a new last key makes the cached length stale";
    matrix->getScale()->getZ()->addKeyframe(1500, 2);
    EXPECT_EQ(matrix->getLength(), 1500);
    matrix->removeAllKeyframes();
    EXPECT_FALSE(matrix->hasKeyframes());
    EXPECT_EQ(matrix->listSimpleChannels().size(), 9u);
}

TEST_F(Channels, RecordingAddsKeysBelowTheChosenChannelOnly) {
    Occurrence* occurrence = child(root(), "O");
    occurrence->setTransform(Geom::Matrix4::translation({5, 0, 0}));
    Animation* animation = AnimationLibrary::scene().createAnimation("A", "");
    auto* binder =
        dynamic_cast<AnimPropertyBinderMatrix4*>(animation->getOrCreateBinder(occurrence, "Transform"));
    ASSERT_NE(binder, nullptr);
    AnimChannelMatrix4* channel = binder->getMatrixChannel();
    auto count = [&] {
        std::vector<int> keys;
        for (AnimChannel* simple : channel->listSimpleChannels())
            keys.push_back(simple->asSimple()->getCurve()->getKeyframeCount());
        return keys;
    };
    channel->getRotation()->addKeyframeFromCurrentPosition(500);
    EXPECT_EQ(count(), (std::vector<int>{0, 0, 0, 1, 1, 1, 0, 0, 0}));
    channel->addKeyframeFromCurrentPosition(600);
    EXPECT_EQ(count(), (std::vector<int>{1, 1, 1, 2, 2, 2, 1, 1, 1}));
    channel->getScale()->getZ()->addKeyframeFromCurrentPosition(700);
    EXPECT_EQ(count(), (std::vector<int>{1, 1, 1, 2, 2, 2, 1, 1, 2}));
    EXPECT_EQ(channel->getTranslation()->getX()->valueAt(600), 5);
    EXPECT_FALSE(channel->getScale()->getZ()->isRecording());
    EXPECT_EQ(Tests::messageOf([&] { channel->addKeyframeFromCurrentPosition(600); }),
              "Cannot add two keyframes with the same value");
    EXPECT_FALSE(channel->isRecording()) << "cleared when the recording fails";
}

TEST_F(Channels, ResamplingFillsEveryGap) {
    auto* channel = new AnimChannelSimple("s", nullptr, 0);
    channel->addKeyframe(0, 0);
    channel->addKeyframe(35, 35);
    channel->sampleKeyframes(10, 0);
    EXPECT_EQ(channel->listKeyframeTimes(), (std::vector<AnimationTime>{0, 10, 20, 30, 35}));
    auto* exact = new AnimChannelSimple("e", nullptr, 0);
    exact->addKeyframe(0, 0);
    exact->addKeyframe(30, 3);
    exact->sampleKeyframes(10, 0);
    EXPECT_EQ(exact->listKeyframeTimes(), (std::vector<AnimationTime>{0, 10, 20, 30}));
    EXPECT_NEAR(exact->valueAt(20), 2, 1e-12);

    // A gap of 400 s at 10 ms: 39,999 samples, more than a 16-bit counter
    // holds.
    auto* longGap = new AnimChannelSimple("l", nullptr, 0);
    longGap->addKeyframe(0, 0);
    longGap->addKeyframe(400000, 1);
    longGap->sampleKeyframes(10, 0);
    const std::vector<AnimationTime> times = longGap->listKeyframeTimes();
    ASSERT_EQ(times.size(), 40001u);
    EXPECT_EQ(times[32768], 327680);
    EXPECT_NEAR(longGap->valueAt(327680), 0.8192, 1e-12);

    auto* none = new AnimChannelSimple("n", nullptr, 0);
    EXPECT_EQ(Tests::messageOf([&] { none->sampleKeyframes(10, 0); }), "There is no keyframe to sample");
}

TEST_F(Channels, UnwrappingAnglesAvoidsJumps) {
    auto* close = new AnimChannelSimple("r", nullptr, 0);
    close->addKeyframe(0, 3.0);
    close->addKeyframe(100, -3.0);
    close->unwrapAngles(300);
    EXPECT_NEAR(close->getCurve()->getLastKeyframe()->getValue(), -3.0 + 2 * std::numbers::pi, 1e-12);
    auto* far = new AnimChannelSimple("f", nullptr, 0);
    far->addKeyframe(0, 3.0);
    far->addKeyframe(400, -3.0);
    far->unwrapAngles(300);
    EXPECT_EQ(far->getCurve()->getLastKeyframe()->getValue(), -3.0);
}

TEST_F(Channels, ClonesKeepKeysAndDefaults) {
    auto* source = new AnimChannelMatrix4("T", Geom::Matrix4::scaling({2, 2, 2}), nullptr, nullptr);
    source->getTranslation()->getX()->addKeyframe(10, 4, 0, new Geom::Point3{1, 0, 0}, nullptr);
    auto* copy = dynamic_cast<AnimChannelMatrix4*>(Core::cloneEntity(source));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isEqual(source));
    EXPECT_EQ(copy->getScale()->getDefault(), (Geom::Point3{2, 2, 2})) << "the clone keeps its scale";
    expectMatrixNear(copy->getDefaultMatrix(), Geom::Matrix4::scaling({2, 2, 2}), "cloned default");
    Keyframe* key = copy->getTranslation()->getX()->getCurve()->getFirstKeyframe();
    ASSERT_NE(key->getTangentIn(), nullptr);
    EXPECT_EQ(key->getTangentIn()->x, 1);
    EXPECT_EQ(key->getInterpolation(), 0);
    EXPECT_EQ(copy->getTranslation()->getParentChannel(), copy);
    copy->getTranslation()->getX()->addKeyframe(20, 1);
    EXPECT_FALSE(copy->isEqual(source));
    // Destroying the copy leaves the source alone.
    copy->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(source->getTranslation()->getX()->getCurve()->getKeyframeCount(), 1);
}

} // namespace
} // namespace Ormel::Scene
