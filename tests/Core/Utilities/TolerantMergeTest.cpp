#include "Core/Utilities/TolerantMerge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Ormel::Core {
namespace {

TEST(TolerantMergeTest, MergesAndDropsNearDuplicatesOfTheSecondList) {
    struct Case {
        const char* name;
        std::vector<double> a;
        std::vector<double> b;
        double tolerance;
        std::vector<double> expected;
    };
    const std::vector<Case> cases = {
        {"near duplicate dropped", {0, 1, 2}, {1.0000001, 3}, 1e-6, {0, 1, 2, 3}},
        {"exactly the tolerance apart is the same value", {0, 1}, {1.5}, 0.5, {0, 1}},
        {"empty first gives the second", {}, {1, 2}, 0.1, {1, 2}},
        {"empty second gives the first", {1, 2}, {}, 0.1, {1, 2}},
        {"value met after the first moved on stays", {1, 2}, {0.9999, 1.0001}, 0.001, {1, 1.0001, 2}},
        {"interleaved", {0, 2, 4}, {1, 3, 5}, 0.1, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mergeSortedWithTolerance(c.a, c.b, c.tolerance), c.expected) << c.name;
    }
}

TEST(TolerantMergeTest, NotANumberKeepsTheFirstValueAndAdvancesBoth) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> merged = mergeSortedWithTolerance({1, 2}, {nan, 3}, 0.1);
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0], 1);
    EXPECT_EQ(merged[1], 2);
    EXPECT_EQ(merged[2], 3);
}

TEST(TolerantMergeTest, InputsUnchangedAndCapacityReserved) {
    const std::vector<double> a = {0, 1};
    const std::vector<double> b = {0.5};
    const std::vector<double> merged = mergeSortedWithTolerance(a, b, 0.01);
    EXPECT_EQ(a, (std::vector<double>{0, 1}));
    EXPECT_EQ(b, (std::vector<double>{0.5}));
    EXPECT_GE(merged.capacity(), 3u);
}

} // namespace
} // namespace Ormel::Core
