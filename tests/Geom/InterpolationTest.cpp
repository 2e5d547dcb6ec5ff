// Values between two animation keys: the step holds, the line interpolates
// with exact integer time differences, keys on one time do not divide by zero.

#include "Geom/Interpolation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace Ormel::Geom {
namespace {

TEST(InterpolationTest, StepHoldsTheFirstValueAndIsNotContinuous) {
    const AnimationInterpolationStep step(2.5, 100);
    EXPECT_FALSE(step.isContinuous());
    for (std::int64_t t : {-1000, 100, 150, 99999})
        EXPECT_EQ(step.evaluate(t), 2.5) << t;
}

TEST(InterpolationTest, LinearGoesThroughBothKeysAndBeyond) {
    struct LinearCase {
        double v0;
        std::int64_t t0;
        double v1;
        std::int64_t t1;
        std::int64_t at;
        double expected;
    };
    const LinearCase cases[] = {
        {0, 0, 10, 1000, 500, 5},
        {0, 0, 10, 1000, 0, 0},
        {0, 0, 10, 1000, 1000, 10},
        {0, 0, 10, 1000, 2000, 20},
        {4, 100, -4, 300, 150, 2},
        {1, -500, 3, 500, 0, 2},
        // Times beyond 2^53 still differ by exact integers.
        {0, (std::int64_t{1} << 60), 1, (std::int64_t{1} << 60) + 4, (std::int64_t{1} << 60) + 1, 0.25},
    };
    for (const LinearCase& c : cases) {
        const AnimationInterpolationLinear line(c.v0, c.t0, c.v1, c.t1);
        EXPECT_TRUE(line.isContinuous());
        EXPECT_DOUBLE_EQ(line.evaluate(c.at), c.expected) << c.t0 << ".." << c.t1 << " at " << c.at;
    }
}

TEST(InterpolationTest, KeysOnOneTimeOrBackwardsAnswerTheFirstValue) {
    const AnimationInterpolationLinear same(3, 50, 7, 50);
    EXPECT_TRUE(same.degenerate);
    EXPECT_EQ(same.evaluate(50), 3);
    const AnimationInterpolationLinear backwards(3, 60, 7, 50);
    EXPECT_TRUE(backwards.degenerate);
    EXPECT_EQ(backwards.evaluate(55), 3);
    // Through the base class, as a curve holds it.
    std::unique_ptr<AnimationInterpolation> held =
        std::make_unique<AnimationInterpolationLinear>(0, 0, 1, 10);
    EXPECT_DOUBLE_EQ(held->evaluate(5), 0.5);
}

} // namespace
} // namespace Ormel::Geom
