// Keyframe curves: the value before, between, at and after the keys of step,
// linear, empty and one-key curves; key editing and its errors; moving a key
// by its Time; segment decimation; the text form of times.

#include "Scene/SceneTestSupport.h"

#include "ErrorMessages.h"
#include "Scene/Animation/AnimChannel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace Ormel::Scene {
namespace {

class Curves : public Testing::SceneSession {
protected:
    // A curve (through the channel that owns it) with the given keys, added
    // in the order given.
    AnimCurve* curve(double defaultValue,
                     const std::vector<std::tuple<AnimationTime, double, std::int16_t>>& keys) {
        auto* channel = new AnimChannelSimple("c", nullptr, defaultValue);
        for (const auto& [time, value, interpolation] : keys)
            channel->addKeyframe(time, value, interpolation);
        return channel->getCurve();
    }
    static std::vector<AnimationTime> times(const AnimCurve* c) {
        std::vector<AnimationTime> out;
        for (Keyframe* key : c->listKeyframes())
            out.push_back(key->getTime());
        return out;
    }
};

TEST_F(Curves, ValuesBeforeBetweenAtAndAfterTheKeys) {
    struct CurveCase {
        const char* name;
        double defaultValue;
        std::vector<std::tuple<AnimationTime, double, std::int16_t>> keys;
        std::vector<std::pair<AnimationTime, double>> expected;
    };
    const std::vector<CurveCase> cases = {
        {"empty", 3.5, {}, {{-10, 3.5}, {0, 3.5}, {1000000, 3.5}}},
        {"one key", 3.5, {{100, 7, 1}}, {{-10, 7}, {100, 7}, {5000, 7}}},
        {"linear",
         0,
         {{0, 0, 1}, {1000, 10, 1}},
         {{-100, 0}, {0, 0}, {500, 5}, {999, 9.99}, {1000, 10}, {2000, 10}}},
        {"step", 0, {{0, 0, 0}, {1000, 10, 1}}, {{-1, 0}, {0, 0}, {999, 0}, {1000, 10}, {1001, 10}}},
        // Code 2 is kept but evaluates as linear.
        {"code 2", 0, {{0, 0, 2}, {100, 1, 1}}, {{50, 0.5}}},
        {"inserted out of order",
         0,
         {{2000, 20, 1}, {0, 0, 1}, {1000, 30, 0}},
         {{-5, 0}, {500, 15}, {1000, 30}, {1500, 30}, {2000, 20}, {2500, 20}}},
    };
    for (const CurveCase& c : cases) {
        AnimCurve* tested = curve(c.defaultValue, c.keys);
        for (const auto& [time, value] : c.expected)
            EXPECT_NEAR(tested->evaluate(time), value, 1e-12) << c.name << " at " << time;
        // The same answers going back in time, after the hint moved on.
        for (auto it = c.expected.rbegin(); it != c.expected.rend(); ++it)
            EXPECT_NEAR(tested->evaluate(it->first), it->second, 1e-12) << c.name << " back at " << it->first;
    }
    AnimCurve* sorted = curve(0, {{2000, 20, 1}, {0, 0, 1}, {1000, 30, 0}});
    EXPECT_EQ(times(sorted), (std::vector<AnimationTime>{0, 1000, 2000}));
    AnimCurve* empty = curve(0, {});
    EXPECT_EQ(empty->keyframeAtOrBefore(5), nullptr);
    EXPECT_EQ(empty->keyframeAfter(5), nullptr);
    EXPECT_EQ(sorted->keyframeAfter(-1)->getTime(), 0);
    EXPECT_EQ(sorted->keyframeAfter(1000)->getTime(), 2000);
    EXPECT_EQ(sorted->keyframeAfter(2000), nullptr);
}

TEST_F(Curves, EditingKeys) {
    AnimCurve* c = curve(0, {{0, 0, 1}, {1000, 10, 1}});
    EXPECT_EQ(Tests::messageOf([&] {
                  c->addKeyframe(1000, 4, 1, nullptr, new Geom::Point3{1, 2, 3});
              }),
              "Cannot add two keyframes with the same value");
    EXPECT_EQ(c->getKeyframeCount(), 2);
    EXPECT_EQ(c->getLastKeyframe()->getValue(), 10);

    EXPECT_FALSE(c->removeKeyframeAt(999));
    Keyframe* first = c->getFirstKeyframe();
    EXPECT_EQ(first->getChannel(), c->getChannel());
    EXPECT_TRUE(c->removeKeyframeAt(1000));
    EXPECT_EQ(c->getKeyframeCount(), 1);
    EXPECT_EQ(c->evaluate(5000), 0);

    c->addKeyframe(1000, 10, 1, nullptr, nullptr);
    // A new Time moves the key: behind the later one, or after a key of the
    // same time.
    first->setTime(2000);
    EXPECT_EQ(times(c), (std::vector<AnimationTime>{1000, 2000}));
    EXPECT_EQ(c->getLastKeyframe(), first);
    first->setTime(1000);
    EXPECT_EQ(times(c), (std::vector<AnimationTime>{1000, 1000}));
    EXPECT_EQ(c->getLastKeyframe(), first);
    EXPECT_FALSE(first->getProperty("Time").setValueAsString("12ms", false, false));
    EXPECT_EQ(first->getTime(), 1000);

    c->scaleValues(2);
    EXPECT_EQ(c->getFirstKeyframe()->getValue(), 20);
    c->detachKeyframes();
    EXPECT_EQ(c->getKeyframeCount(), 0);
    EXPECT_EQ(first->getChannel(), nullptr);
    EXPECT_EQ(c->evaluate(1000), 0);
    first->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(Curves, DestroyingAKeyLeavesTheCurveWhole) {
    AnimCurve* c = curve(0, {{0, 0, 1}, {10, 1, 1}, {20, 2, 1}});
    EXPECT_EQ(c->evaluate(15), 1.5); // the hint now rests on the key at 10
    c->listKeyframes()[1]->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(times(c), (std::vector<AnimationTime>{0, 20}));
    EXPECT_EQ(c->evaluate(15), 1.5);
    EXPECT_EQ(c->evaluate(10), 1);
}

TEST_F(Curves, DecimationKeepsWhatAStraightSegmentCannotReplace) {
    AnimCurve* line = curve(0, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
    line->decimate(0);
    EXPECT_EQ(times(line), (std::vector<AnimationTime>{0, 3}));
    EXPECT_EQ(line->getFirstKeyframe()->getInterpolation(), 1) << "new keys are linear";

    AnimCurve* two = curve(0, {{0, 0, 1}, {5, 9, 1}});
    two->decimate(0);
    EXPECT_EQ(two->getKeyframeCount(), 2);

    // A bump of 0.00005 is under the default tolerance, one of 0.001 is not.
    AnimCurve* small = curve(0, {{0, 0, 1}, {5, 0.00005, 1}, {10, 0, 1}});
    small->decimate(-1);
    EXPECT_EQ(times(small), (std::vector<AnimationTime>{0, 10}));
    AnimCurve* large = curve(0, {{0, 0, 1}, {5, 0.001, 1}, {10, 0, 1}});
    large->decimate(-1);
    EXPECT_EQ(times(large), (std::vector<AnimationTime>{0, 5, 10}));

    // Three thousand keys of noise, all kept with precision 0.
    auto* channel = new AnimChannelSimple("noise", nullptr, 0);
    std::uint32_t state = 12345;
    for (AnimationTime t = 0; t < 3000; ++t) {
        state = state * 1664525u + 1013904223u;
        channel->addKeyframe(t, static_cast<double>(state >> 8) / 1e6);
    }
    channel->decimate(0);
    EXPECT_EQ(channel->getCurve()->getKeyframeCount(), 3000);
}

TEST(SegmentSelection, MatchesTheNestedDefinition) {
    // (0,0) (1,5) (2,0) (3,0) (4,0): the peak splits, the flat tail goes.
    const std::vector<double> times{0, 1, 2, 3, 4};
    const std::vector<double> values{0, 5, 0, 0, 0};
    EXPECT_EQ(selectKeyframesBySegments(times, values, 0.01), (std::vector<std::size_t>{0, 1, 2, 4}));
    EXPECT_EQ(selectKeyframesBySegments({0, 1}, {0, 7}, 0), (std::vector<std::size_t>{0, 1}));
}

TEST(AnimationTimeText, ParsesWholeNumbersOnly) {
    struct TimeCase {
        const char* text;
        bool accepted;
        AnimationTime value;
    };
    const TimeCase cases[] = {
        {"  0012", true, 12}, {"007", true, 7},
        {"000", true, 0},     {"-25", true, -25},
        {"12ms", false, 0},   {"", false, 0},
        {"0x10", false, 0},   {"99999999999999999999", false, 0},
        {"   ", false, 0},    {"9223372036854775807", true, 9223372036854775807LL},
    };
    for (const TimeCase& c : cases) {
        AnimationTime value = -1;
        EXPECT_EQ(AnimationTimeProperty::fromString(c.text, value), c.accepted) << "'" << c.text << "'";
        if (c.accepted) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    EXPECT_EQ(AnimationTimeProperty::toString(-1234567890123LL), "-1234567890123");
}

} // namespace
} // namespace Ormel::Scene
