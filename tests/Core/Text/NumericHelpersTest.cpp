#include "Core/Text/NumericHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace Ormel::Core {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(NumericHelpers, NaNAndRounding) {
    for (const double x : {0.0, -1e-300, inf, -inf, 1.0, -0.0})
        EXPECT_FALSE(isNaN(x)) << x;
    EXPECT_TRUE(isNaN(nan));
    EXPECT_TRUE(isNaN(-nan));

    const std::pair<double, int> ceilings[] = {
        {2.0, 2},
        {2.0000000000001, 2},
        {2.0000000001, 3},
        {2.1, 3},
        {0.5, 1},
        {0.0, 0},
        {-2.1, -3},
        {-0.5, -1},
        {-2.0, -2},
        {1e-13, 0},
        {-2.0000000000001, -2},
        {2147483646.5, 2147483647},
        {1e20, 2147483647},
        {-1e20, -2147483647},
    };
    for (const auto& [x, expected] : ceilings)
        EXPECT_EQ(ceilWithTolerance(x), expected) << x;

    const std::pair<double, int> truncations[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {-0.5, 0},
        {2147483647.9, 2147483647},
        {-2147483648.0, -2147483647 - 1},
        {1e20, 2147483647},
        {-1e20, -2147483647 - 1},
        {inf, 2147483647},
        {nan, 0},
    };
    for (const auto& [x, expected] : truncations)
        EXPECT_EQ(truncateToInt(x), expected) << x;

    EXPECT_EQ(ceilDiv(10, 4), 3u);
    EXPECT_EQ(ceilDiv(8, 4), 2u);
    EXPECT_EQ(ceilDiv(0, 4), 0u);
    EXPECT_EQ(ceilDiv(1, 1), 1u);
    EXPECT_EQ(ceilDiv(0xFFFFFFFFu, 0xFFFFFFFFu), 1u);
    // Near 2^32, where a + b - 1 would wrap to a small number.
    EXPECT_EQ(ceilDiv(0xFFFFFFFFu, 2), 0x80000000u);
    EXPECT_EQ(ceilDiv(0xFFFFFFFEu, 0xFFFFFFFFu), 1u);
}

TEST(NumericHelpers, FindIntervalLocatesTheHalfOpenInterval) {
    struct Case {
        std::vector<double> p;
        double x;
        int first;
        int last;
        int expected;
    };
    const std::vector<double> four{0, 1, 2, 3};
    const std::vector<double> six{0, 1, 2, 3, 4, 5};
    const Case cases[] = {
        {four, -1, 0, -1, 0},
        {four, 0, 0, -1, 0},
        {four, 0.5, 0, -1, 0},
        {four, 1, 0, -1, 0},
        {four, 1.5, 0, -1, 1},
        {four, 2, 0, -1, 1},
        {four, 2.5, 0, -1, 2},
        {four, 3, 0, -1, 2},
        {four, 4, 0, -1, 3},
        {{0, 1}, 5, 0, -1, 0},
        {{0, 1}, -5, 0, -1, 0},
        {{}, 1, 0, -1, 0},
        {six, 4.5, 1, 3, 3},
        {six, 0.5, 1, 3, 1},
        {six, 2.5, 1, 3, 2},
        {six, 3, 1, 3, 2},
        {{0, 0, 0, 1}, 0, 0, -1, 0},
        {{0, 1, 1, 1, 2}, 1, 0, -1, 0},
        {{0, 1, 1, 1, 2}, 1.5, 0, -1, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findInterval(c.p, c.x, c.first, c.last), c.expected) << "x = " << c.x;

    // On a longer sequence with repeated values: the interval found holds x.
    std::vector<double> knots;
    for (int i = 0; i < 50; ++i)
        knots.push_back(std::floor(i / 3.0));
    const int lastIndex = static_cast<int>(knots.size()) - 1;
    for (double x = -1; x <= 18; x += 0.25) {
        const int found = findInterval(knots, x, 0, -1);
        if (x <= knots.front()) {
            EXPECT_EQ(found, 0) << x;
        } else if (x > knots.back()) {
            EXPECT_EQ(found, lastIndex) << x;
        } else {
            ASSERT_LT(found, lastIndex) << x;
            EXPECT_LT(knots[found], x) << x;
            EXPECT_LE(x, knots[found + 1]) << x;
        }
    }
}

TEST(NumericHelpers, InsertSortedWithToleranceKeepsValuesApart) {
    struct Case {
        std::vector<double> target;
        std::vector<double> source;
        double tolerance;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {{0, 1}, {0.5}, 0.1, {0, 0.5, 1}},
        {{0, 1}, {0.05, 0.5, 0.95}, 0.1, {0, 0.5, 1}},
        {{0, 1}, {0.5, 0.55}, 0.1, {0, 0.5, 1}},
        {{0, 0.5, 1}, {0.2, 0.45, 0.7}, 0.1, {0, 0.2, 0.5, 0.7, 1}},
        {{0, 1}, {0.25, 0.5}, 0.25, {0, 0.5, 1}},     // exactly the tolerance away: not added
        {{0, 1, 2}, {0.75}, 0.25, {0, 1, 2}},         // ... from the next value too
        {{0, 1, 2}, {1.25}, 0.25, {0, 1, 2}},         // ... and from the previous one
        {{0, 1}, {-1, 0.3, 2}, 0.1, {0, 0.3, 1}},     // outside values are not added
        {{0, 1}, {0.5, 0.95, 0.6}, 0.1, {0, 0.5, 1}}, // stops at the first value near the end
        {{0, 1}, {nan, 0.5}, 0.1, {0, 1}},
        {{0, 10}, {1, 2, 3, 4}, 0.5, {0, 1, 2, 3, 4, 10}},
        {{}, {0.5}, 0.1, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> target = c.target;
        insertSortedWithTolerance(target, c.source, c.tolerance);
        EXPECT_EQ(target, c.expected);
    }

    // On random ascending inputs: ends kept, order kept, values apart.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int round = 0; round < 200; ++round) {
        std::vector<double> target{0.0, 1.0};
        for (int pass = 0; pass < 3; ++pass) {
            std::vector<double> source(static_cast<std::size_t>(random() % 20));
            for (double& value : source)
                value = unit(random) * 1.2 - 0.1;
            std::sort(source.begin(), source.end());
            const std::vector<double> before = target;
            insertSortedWithTolerance(target, source, 0.02);
            ASSERT_EQ(target.front(), 0.0);
            ASSERT_EQ(target.back(), 1.0);
            ASSERT_TRUE(std::is_sorted(target.begin(), target.end()));
            ASSERT_TRUE(std::includes(target.begin(), target.end(), before.begin(), before.end()));
            for (std::size_t i = 1; i < target.size(); ++i) {
                const bool added = !std::binary_search(before.begin(), before.end(), target[i]);
                if (added) {
                    ASSERT_GT(target[i] - target[i - 1], 0.02 - 1e-15);
                }
            }
        }
    }
}

TEST(NumericHelpers, ByteOrder) {
    std::uint16_t value = 0;
    const unsigned char bytes[] = {0x12, 0x34};
    std::memcpy(&value, bytes, 2);
    swapBytes16(value);
    unsigned char swapped[2];
    std::memcpy(swapped, &value, 2);
    EXPECT_EQ(swapped[0], 0x34);
    EXPECT_EQ(swapped[1], 0x12);
    swapBytes16(value);
    std::memcpy(swapped, &value, 2);
    EXPECT_EQ(swapped[0], 0x12);
    EXPECT_EQ(swapped[1], 0x34);

    std::int16_t signedValue = -2; // 0xFFFE
    swapBytes16(signedValue);
    EXPECT_EQ(static_cast<std::uint16_t>(signedValue), 0xFEFF);

    EXPECT_TRUE(isLittleEndianHost());
    const std::uint32_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    EXPECT_EQ(first, 1);
}

TEST(NumericHelpersDeathTest, RaiseCrashEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(raiseCrash(), "");
}

} // namespace
} // namespace Ormel::Core
