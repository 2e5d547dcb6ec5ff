#include "Geom/ExceptionGeom.h"
#include "Geom/RectanglePacker.h"
#include "GeomTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace Ormel::Geom {
namespace {

using Testing::near;

bool isEmpty(const AABR& r) {
    return r.low == Point2(1e12, 1e12) && r.high == Point2(-1e12, -1e12);
}

TEST(RectanglePackerTest, SmallPackings) {
    struct Case {
        const char* name;
        std::vector<double> widths;
        std::vector<double> heights;
        double spacing;
        std::vector<Point2> lows; // per item; (1e12, 1e12) for not placed
        Point2 extents;
    };
    constexpr double e = 0.25;
    const Point2 none(1e12, 1e12);
    const Case cases[] = {
        {"empty", {}, {}, 0, {}, {0, 0}},
        {"one item", {2}, {1}, 0, {{0, 0}}, {2, 1}},
        {"one item with spacing", {3}, {2}, e, {{e / 2, e / 2}}, {3 + e, 2 + e}},
        // Equal areas go in decreasing index order; the second square goes on
        // top (the first free rectangle with the best side wins) and the last
        // fills the corner without growth.
        {"four unit squares", {1, 1, 1, 1}, {1, 1, 1, 1}, 0, {{1, 1}, {1, 0}, {0, 1}, {0, 0}}, {2, 2}},
        {"equal areas", {1, 1}, {1, 1}, 0, {{0, 1}, {0, 0}}, {1, 2}},
        {"larger first", {1, 2}, {1, 2}, 0, {{0, 2}, {0, 0}}, {2, 3}},
        // Unplaceable items neither take room nor set the initial extents.
        {"zero width", {0, 1}, {5, 1}, 0, {none, {0, 0}}, {1, 1}},
        {"negative height", {1, 4}, {1, -4}, 0, {{0, 0}, none}, {1, 1}},
        {"tiny area", {1e-7, 1}, {1e-7, 1}, 0, {none, {0, 0}}, {1, 1}},
        {"not a number", {std::nan(""), 1}, {1, 1}, 0, {none, {0, 0}}, {1, 1}},
        {"infinite", {std::numeric_limits<double>::infinity(), 1}, {1, 1}, 0, {none, {0, 0}}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AABRPacker packer;
        const std::vector<AABR> placed = packer.pack(c.widths, c.heights, c.spacing);
        ASSERT_EQ(placed.size(), c.lows.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            SCOPED_TRACE("item " + std::to_string(i));
            if (c.lows[i] == none) {
                EXPECT_TRUE(isEmpty(placed[i]));
                continue;
            }
            EXPECT_TRUE(near(placed[i].low, c.lows[i], 1e-12));
            EXPECT_TRUE(near(placed[i].high, c.lows[i] + Point2(c.widths[i], c.heights[i]), 1e-12));
        }
        EXPECT_NEAR(packer.getExtentX(), c.extents.x, 1e-12);
        EXPECT_NEAR(packer.getExtentY(), c.extents.y, 1e-12);
    }
}

TEST(RectanglePackerTest, BadInputThrowsBeforeAnythingChanges) {
    AABRPacker packer;
    try {
        packer.pack({1, 2}, {1}, 0);
        FAIL() << "no exception";
    } catch (const ExceptionGeom& error) {
        EXPECT_EQ(error.getMessage(), "invalid input in packer (widths != heights)");
    }
    EXPECT_THROW(packer.pack({1}, {1}, -0.5), ExceptionGeom);
    EXPECT_THROW(packer.pack({1}, {1}, std::nan("")), ExceptionGeom);
    // The packer is still fresh.
    const std::vector<AABR> placed = packer.pack({2}, {1}, 0);
    EXPECT_TRUE(near(placed[0].low, {0, 0}, 0));
    EXPECT_EQ(packer.getExtentX(), 2);
}

TEST(RectanglePackerTest, LineComparisonAndCornerContainment) {
    using Axis = AABRPacker::Axis;
    Axis a(1), b(1 + 0.5e-12), c(1 + 3e-12), zero(0), two(2);
    EXPECT_EQ(Axis::compare(&a, &a), 0);
    EXPECT_EQ(Axis::compare(&a, &b), 0);
    EXPECT_EQ(Axis::compare(&a, &c), -1);
    EXPECT_EQ(Axis::compare(&c, &a), 1);
    EXPECT_EQ(Axis::compare(nullptr, &a), 1);
    EXPECT_EQ(Axis::compare(&a, nullptr), -1);
    EXPECT_EQ(Axis::compare(nullptr, nullptr), 0);

    const AABRPacker::Rect bounded(&zero, &zero, &two, &two, false);
    const AABRPacker::Rect open(&zero, &zero, nullptr, nullptr, false);
    EXPECT_TRUE(bounded.containsCorner(&a, &a));
    EXPECT_TRUE(bounded.containsCorner(&zero, &two)); // closed on both sides
    Axis justOutside(2 + 2e-12), justInside(2 + 0.5e-12), below(-1);
    EXPECT_TRUE(bounded.containsCorner(&justInside, &a));
    EXPECT_FALSE(bounded.containsCorner(&justOutside, &a));
    EXPECT_FALSE(bounded.containsCorner(&a, &below));
    // A null line is infinite: only an unbounded side holds it.
    EXPECT_FALSE(bounded.containsCorner(nullptr, &a));
    EXPECT_TRUE(open.containsCorner(nullptr, nullptr));
    EXPECT_TRUE(open.containsCorner(&justOutside, &two));
}

struct RandomSet {
    const char* name;
    unsigned seed;
    int count;
    double minSide;
    double maxSide;
    double spacing;
};

// Every item placed inside the region and at or above (spacing / 2, spacing
// / 2); no two items closer than the spacing on both axes; the occupied
// region within 1.3 times the cells' total area.
TEST(RectanglePackerTest, RandomSetsNeverOverlapAndStayCompact) {
    const RandomSet sets[] = {
        {"uniform", 1, 400, 1, 10, 0},
        {"uniform with spacing", 2, 400, 1, 10, 0.5},
        {"wide range", 3, 300, 0.1, 20, 0.05},
        {"near squares", 4, 500, 4, 5, 0},
        {"skinny", 5, 300, 0.2, 8, 0.1},
    };
    for (const RandomSet& set : sets) {
        SCOPED_TRACE(set.name);
        std::mt19937 random(set.seed);
        std::uniform_real_distribution<double> side(set.minSide, set.maxSide);
        std::vector<double> widths(set.count), heights(set.count);
        double cellArea = 0;
        for (int i = 0; i < set.count; ++i) {
            widths[i] = side(random);
            heights[i] = side(random);
            cellArea += (widths[i] + set.spacing) * (heights[i] + set.spacing);
        }
        AABRPacker packer;
        const std::vector<AABR> placed = packer.pack(widths, heights, set.spacing);
        const double e = set.spacing;
        for (int i = 0; i < set.count; ++i) {
            const AABR& r = placed[i];
            ASSERT_FALSE(isEmpty(r)) << i;
            EXPECT_NEAR(r.high.x - r.low.x, widths[i], 1e-9);
            EXPECT_NEAR(r.high.y - r.low.y, heights[i], 1e-9);
            EXPECT_GE(r.low.x, e / 2 - 1e-12);
            EXPECT_GE(r.low.y, e / 2 - 1e-12);
            EXPECT_LE(r.high.x + e / 2, packer.getExtentX() + 1e-9);
            EXPECT_LE(r.high.y + e / 2, packer.getExtentY() + 1e-9);
            for (int j = 0; j < i; ++j) {
                const AABR& s = placed[j];
                const bool apartX = r.high.x + e <= s.low.x + 1e-9 || s.high.x + e <= r.low.x + 1e-9;
                const bool apartY = r.high.y + e <= s.low.y + 1e-9 || s.high.y + e <= r.low.y + 1e-9;
                ASSERT_TRUE(apartX || apartY) << "items " << i << " and " << j;
            }
        }
        const double fill = cellArea / (packer.getExtentX() * packer.getExtentY());
        RecordProperty(std::string("fill_") + set.name, std::to_string(fill));
        EXPECT_LE(packer.getExtentX() * packer.getExtentY(), 1.3 * cellArea) << "fill ratio " << fill;
        EXPECT_LE(std::max(packer.getExtentX(), packer.getExtentY()),
                  1.5 * std::min(packer.getExtentX(), packer.getExtentY()));
    }
}

} // namespace
} // namespace Ormel::Geom
