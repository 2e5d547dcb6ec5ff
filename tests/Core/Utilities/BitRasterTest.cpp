#include "Core/Utilities/BitRaster.h"

#include "Core/Exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <list>
#include <random>
#include <string>
#include <vector>

namespace Ormel::Core {
namespace {

using Picture = std::vector<std::string>;
using Cells = std::vector<std::pair<int32_t, int32_t>>;

// '#' for a set cell, '.' for a free one, one text per row.
Picture toPicture(const BitRaster& raster) {
    Picture picture;
    for (int32_t r = 0; r < raster.getHeight(); ++r) {
        std::string line;
        for (int32_t c = 0; c < raster.getWidth(); ++c)
            line += raster.isSet(r, c) ? '#' : '.';
        picture.push_back(line);
    }
    return picture;
}

BitRaster withCells(int32_t height, int32_t width, const Cells& cells) {
    BitRaster raster(height, width);
    for (const auto& [r, c] : cells)
        raster.set(r, c);
    return raster;
}

// The bits past each row's last column and the spare word at the end stay 0,
// whatever was drawn.
void expectPaddingClear(const BitRaster& raster) {
    const std::vector<uint64_t>& words = raster.getWords();
    const int32_t perRow = raster.getWordsPerRow();
    ASSERT_EQ(words.size(), static_cast<size_t>(raster.getHeight()) * perRow + 1);
    EXPECT_EQ(words.back(), 0u);
    const int32_t used = raster.getWidth() % 64;
    if (used == 0)
        return;
    for (int32_t r = 0; r < raster.getHeight(); ++r)
        EXPECT_EQ(words[static_cast<size_t>(r) * perRow + perRow - 1] >> used, 0u) << "row " << r;
}

// Run boundaries read cell by cell.
std::list<int32_t> transitionsByCells(const BitRaster& raster, int32_t row) {
    std::list<int32_t> transitions;
    bool state = false;
    for (int32_t c = 0; c < raster.getWidth(); ++c) {
        if (raster.isSet(row, c) != state) {
            transitions.push_back(c);
            state = !state;
        }
    }
    return transitions;
}

// Growth by its definition: every set cell sets a square of side 2 * margin + 1.
BitRaster grownByCells(const BitRaster& raster, int32_t margin) {
    BitRaster result(raster.getHeight() + 2 * margin, raster.getWidth() + 2 * margin);
    for (int32_t r = 0; r < raster.getHeight(); ++r)
        for (int32_t c = 0; c < raster.getWidth(); ++c)
            if (raster.isSet(r, c))
                for (int32_t i = 0; i <= 2 * margin; ++i)
                    for (int32_t j = 0; j <= 2 * margin; ++j)
                        result.set(r + i, c + j);
    return result;
}

BitRaster randomRaster(std::mt19937& random, int32_t height, int32_t width) {
    BitRaster raster(height, width);
    // Runs of varied length, so whole words of either state occur.
    std::uniform_int_distribution<int> runLength(1, 90);
    for (int32_t r = 0; r < height; ++r) {
        bool on = random() % 2 == 0;
        for (int32_t c = 0; c < width;) {
            const int32_t end = std::min(width, c + runLength(random));
            for (; c < end; ++c)
                if (on)
                    raster.set(r, c);
            on = !on;
        }
    }
    return raster;
}

TEST(BitRaster, LayoutOfCellsInWords) {
    struct Case {
        int32_t height, width, wordsPerRow;
    };
    for (const Case& k : {Case{0, 0, 0}, Case{0, 5, 1}, Case{4, 0, 0}, Case{1, 1, 1}, Case{3, 64, 1},
                          Case{2, 65, 2}, Case{5, 130, 3}}) {
        SCOPED_TRACE(testing::Message() << k.height << " x " << k.width);
        BitRaster raster(k.height, k.width);
        EXPECT_EQ(raster.getHeight(), k.height);
        EXPECT_EQ(raster.getWidth(), k.width);
        EXPECT_EQ(raster.getWordsPerRow(), k.wordsPerRow);
        ASSERT_EQ(raster.getWords().size(), static_cast<size_t>(k.height * k.wordsPerRow + 1));
        for (uint64_t word : raster.getWords())
            EXPECT_EQ(word, 0u);
    }

    BitRaster raster(3, 130);
    const Cells cells = {{0, 0}, {0, 63}, {1, 64}, {2, 129}, {1, 127}};
    for (const auto& [r, c] : cells)
        raster.set(r, c);
    std::vector<uint64_t> expected(3 * 3 + 1, 0);
    for (const auto& [r, c] : cells)
        expected[r * 3 + c / 64] |= uint64_t{1} << (c % 64);
    EXPECT_EQ(raster.getWords(), expected);
    for (const auto& [r, c] : cells)
        EXPECT_TRUE(raster.isSet(r, c));
    EXPECT_FALSE(raster.isSet(0, 1));
    EXPECT_FALSE(raster.isSet(1, 63));
}

TEST(BitRaster, AccessOutsideTheRasterTouchesNothing) {
    BitRaster raster(2, 70);
    for (const auto& [r, c] : Cells{{-1, 0}, {0, -1}, {2, 0}, {0, 70}, {1, 127}, {2, -1}, {-5, 200}}) {
        raster.set(r, c);
        EXPECT_FALSE(raster.isSet(r, c)) << r << ", " << c;
    }
    for (uint64_t word : raster.getWords())
        EXPECT_EQ(word, 0u);
    EXPECT_TRUE(raster.rowTransitions(-1).empty());
    EXPECT_TRUE(raster.rowTransitions(2).empty());

    EXPECT_THROW(BitRaster(-1, 4), ExceptionCore);
    EXPECT_THROW(BitRaster(4, -1), ExceptionCore);
}

TEST(BitRaster, TrianglesSetEveryCellTheyTouch) {
    using P = BitRaster::Point;
    struct Case {
        const char* name;
        int32_t height, width;
        P p0, p1, p2;
        Picture expected;
    };
    const Case cases[] = {
        {"inside one cell", 4, 5, {2.2, 3.3}, {2.5, 3.8}, {2.7, 3.1}, {".....", ".....", "...#.", "....."}},
        {"flat along a row", 4, 8, {2.5, 1.2}, {2.5, 6.7}, {2.5, 3.0}, {"........", "........", ".######.", "........"}},
        {"flat along a column", 5, 4, {0.5, 2.5}, {3.5, 2.1}, {1.0, 2.9}, {"..#.", "..#.", "..#.", "..#.", "...."}},
        {"right angle at the origin",
         6,
         6,
         {0, 0},
         {4, 0},
         {0, 4},
         {"#####.", "####..", "###...", "##....", "#.....", "......"}},
        // The slanted edge from (1.5, 2.5) to (4.5, 7.5) crosses rows 1 to 4.
        {"slanted edge",
         6,
         9,
         {1.5, 2.5},
         {1.5, 7.5},
         {4.5, 7.5},
         {".........", "..######.", "...#####.", ".....###.", "......##.", "........."}},
        {"vertex order does not matter",
         6,
         9,
         {4.5, 7.5},
         {1.5, 2.5},
         {1.5, 7.5},
         {".........", "..######.", "...#####.", ".....###.", "......##.", "........."}},
        {"vertices on the far border",
         3,
         3,
         {0, 0},
         {3, 0},
         {3, 3},
         {"##.", "###", "###"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BitRaster raster(k.height, k.width);
        raster.fillTriangle(k.p0, k.p1, k.p2);
        EXPECT_EQ(toPicture(raster), k.expected);
        expectPaddingClear(raster);
    }
}

TEST(BitRaster, QuadrangleIsTwoTriangles) {
    BitRaster raster(6, 9);
    raster.fillQuadrangle({1.5, 2.5}, {1.5, 7.5}, {4.5, 7.5}, {4.5, 2.5});
    EXPECT_EQ(toPicture(raster),
              (Picture{".........", "..######.", "..######.", "..######.", "..######.", "........."}));
}

TEST(BitRaster, FillsAcrossWordBoundaries) {
    // 70 columns: the second word of each row holds 6 cells.
    BitRaster raster(3, 70);
    raster.fillQuadrangle({0.5, 60.5}, {0.5, 69.9}, {2.5, 69.9}, {2.5, 60.5});
    for (int32_t r = 0; r < 3; ++r) {
        EXPECT_EQ(raster.rowTransitions(r), (std::list<int32_t>{60})) << r;
        EXPECT_EQ(transitionsByCells(raster, r), (std::list<int32_t>{60}));
    }
    expectPaddingClear(raster);

    BitRaster wide(2, 300);
    wide.fillTriangle({0.5, 1.5}, {0.5, 250.5}, {0.7, 100});
    EXPECT_EQ(wide.rowTransitions(0), (std::list<int32_t>{1, 251}));
    EXPECT_TRUE(wide.rowTransitions(1).empty());
}

// Shapes beyond the bottom and right borders are clipped: the cells inside
// are those of the same shape drawn into a larger raster.
TEST(BitRaster, DrawingBeyondTheBordersIsClipped) {
    using P = BitRaster::Point;
    const std::vector<std::vector<P>> triangles = {
        {{1.5, 2.5}, {9.5, 7.2}, {4.1, 12.8}},
        {{0, 0}, {30, 1}, {2, 40}},
        {{6.5, 6.5}, {12, 6.5}, {6.5, 12}},
        {{20, 20}, {25, 30}, {30, 21}},
    };
    for (const auto& t : triangles) {
        BitRaster small(7, 9);
        BitRaster large(40, 45);
        small.fillTriangle(t[0], t[1], t[2]);
        large.fillTriangle(t[0], t[1], t[2]);
        for (int32_t r = 0; r < 7; ++r)
            for (int32_t c = 0; c < 9; ++c)
                EXPECT_EQ(small.isSet(r, c), large.isSet(r, c)) << r << ", " << c;
        expectPaddingClear(small);
    }
}

// Coordinates far outside, infinite or not numbers must neither reach memory
// outside the raster nor walk billions of rows.
TEST(BitRaster, ExtremeCoordinatesStayInsideTheStorage) {
    using P = BitRaster::Point;
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<P>> triangles = {
        {{-5, -5}, {-1, -8}, {-3, -2}},
        {{-1e12, 3}, {1e12, 4}, {2, -1e12}},
        {{1e300, -1e300}, {-1e300, 1e300}, {0, 0}},
        {{inf, 0}, {0, inf}, {-inf, -inf}},
        {{nan, 1}, {2, nan}, {3, 3}},
        {{100, 100}, {200, 300}, {150, 400}},
    };
    for (const auto& t : triangles) {
        BitRaster raster(5, 70);
        raster.fillTriangle(t[0], t[1], t[2]);
        raster.fillQuadrangle(t[0], t[1], t[2], t[0]);
        expectPaddingClear(raster);
    }
    BitRaster empty;
    empty.fillTriangle({0, 0}, {1, 1}, {0, 1});
    EXPECT_EQ(empty.getWords(), std::vector<uint64_t>{0});
}

TEST(BitRaster, RowTransitions) {
    struct Case {
        const char* name;
        int32_t width;
        std::vector<std::pair<int32_t, int32_t>> runs; // [first, last]
        std::list<int32_t> expected;
    };
    const Case cases[] = {
        {"empty row", 20, {}, {}},
        {"one run inside", 10, {{3, 5}}, {3, 6}},
        {"run to the end", 20, {{10, 19}}, {10}},
        {"first cell only", 8, {{0, 0}}, {0, 1}},
        {"last cell only", 8, {{7, 7}}, {7}},
        {"full row of whole words", 128, {{0, 127}}, {0}},
        {"full row of one word", 64, {{0, 63}}, {0}},
        {"full row of a partial word", 70, {{0, 69}}, {0}},
        {"run over a word boundary", 200, {{60, 70}, {128, 199}}, {60, 71, 128}},
        {"run ending on a word's last bit", 130, {{5, 63}, {64, 64}, {66, 127}}, {5, 65, 66, 128}},
        {"alternating cells", 6, {{0, 0}, {2, 2}, {4, 4}}, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BitRaster raster(3, k.width);
        for (const auto& [first, last] : k.runs)
            for (int32_t c = first; c <= last; ++c)
                raster.set(1, c);
        EXPECT_EQ(raster.rowTransitions(1), k.expected);
        EXPECT_TRUE(raster.rowTransitions(0).empty());
        EXPECT_TRUE(raster.rowTransitions(2).empty());
    }

    std::mt19937 random(7);
    for (const int32_t width : {1, 63, 64, 65, 191, 256, 300}) {
        const BitRaster raster = randomRaster(random, 8, width);
        for (int32_t r = 0; r < 8; ++r)
            EXPECT_EQ(raster.rowTransitions(r), transitionsByCells(raster, r)) << width << " / " << r;
    }
}

TEST(BitRaster, GrowingByAMargin) {
    // One set corner cell grows into the 3 x 3 square at the new corner.
    const BitRaster corner = withCells(4, 5, {{0, 0}}).grown(1);
    EXPECT_EQ(toPicture(corner), (Picture{"###....", "###....", "###....", ".......", ".......", "......."}));

    struct Case {
        const char* name;
        int32_t height, width, margin;
        Cells cells;
    };
    const Case cases[] = {
        {"margin 0 copies", 3, 70, 0, {{0, 0}, {1, 64}, {2, 69}}},
        {"empty raster", 2, 3, 2, {}},
        {"nothing to grow", 0, 0, 3, {}},
        {"last cells of the last row", 4, 70, 2, {{3, 69}, {3, 68}}},
        {"into a second word", 2, 62, 2, {{0, 61}, {1, 30}}},
        {"around word boundaries", 5, 130, 3, {{0, 63}, {0, 64}, {2, 127}, {4, 128}, {4, 0}}},
        {"runs over word boundaries", 3, 200, 1, {{1, 60}, {1, 61}, {1, 62}, {1, 63}, {1, 64}, {1, 65}}},
        {"margin wider than a word", 2, 10, 40, {{1, 9}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const BitRaster raster = withCells(k.height, k.width, k.cells);
        const BitRaster grown = raster.grown(k.margin);
        EXPECT_EQ(grown.getHeight(), k.height + 2 * k.margin);
        EXPECT_EQ(grown.getWidth(), k.width + 2 * k.margin);
        EXPECT_EQ(grown.getWords(), grownByCells(raster, k.margin).getWords());
        expectPaddingClear(grown);
    }

    std::mt19937 random(11);
    for (const int32_t width : {17, 64, 129}) {
        const BitRaster raster = randomRaster(random, 9, width);
        for (const int32_t margin : {1, 4})
            EXPECT_EQ(raster.grown(margin).getWords(), grownByCells(raster, margin).getWords())
                << width << " / " << margin;
    }
}

TEST(BitRaster, GrowingRejectsBadMargins) {
    const BitRaster raster(3, 3);
    EXPECT_THROW(raster.grown(-1), ExceptionCore);
    EXPECT_THROW(raster.grown(std::numeric_limits<int32_t>::max() / 2), ExceptionCore);
}

} // namespace
} // namespace Ormel::Core
