#include "Core/Utilities/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "Core/ByteStreamTestSupport.h"
#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"

namespace Ormel::CoreI {
namespace {

using std::numbers::pi;

void expectColor(const Color& actual, double r, double g, double b, double tolerance = 1e-12) {
    EXPECT_NEAR(actual.r, r, tolerance);
    EXPECT_NEAR(actual.g, g, tolerance);
    EXPECT_NEAR(actual.b, b, tolerance);
}

TEST(ColorTest, NamedColours) {
    struct Case {
        const char* name;
        void (*fill)(Color&);
        Color (*make)();
        Color expected;
    };
    const std::vector<Case> cases = {
        {"red", &Color::red, &Color::red, {1, 0, 0}},
        {"green", &Color::green, &Color::green, {0, 1, 0}},
        {"blue", &Color::blue, &Color::blue, {0, 0, 1}},
        {"yellow", &Color::yellow, &Color::yellow, {1, 1, 0}},
        {"cyan", &Color::cyan, &Color::cyan, {0, 1, 1}},
        {"magenta", &Color::magenta, &Color::magenta, {1, 0, 1}},
        {"orange", &Color::orange, &Color::orange, {1, 0.5, 0}},
        {"purple", &Color::purple, &Color::purple, {0.5, 0, 1}},
        {"grey", &Color::grey, &Color::grey, {0.5, 0.5, 0.5}},
        {"white", &Color::white, &Color::white, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Color filled(7, 7, 7);
        c.fill(filled);
        expectColor(filled, c.expected.r, c.expected.g, c.expected.b, 0);
        expectColor(c.make(), c.expected.r, c.expected.g, c.expected.b, 0);
    }
}

TEST(ColorTest, ComponentAccessAndArithmetic) {
    Color color(0.1, 0.2, 0.3);
    color.at(1) = 0.5;
    EXPECT_EQ(color.at(0), 0.1);
    EXPECT_EQ(color.g, 0.5);
    EXPECT_EQ(color.at(2), 0.3);
    for (int bad : {3, -1}) {
        try {
            color.at(bad);
            ADD_FAILURE() << "index " << bad << " accepted";
        } catch (const ExceptionCore& error) {
            EXPECT_EQ(error.getMessage(), "bad index");
        }
    }

    expectColor(color.scaled(2), 0.2, 1.0, 0.6);
    expectColor(Color::scaled(color, 2), 0.2, 1.0, 0.6);
    expectColor(color + Color(1, 1, 1), 1.1, 1.5, 1.3);
    color += Color(0.5, 0.5, 0.5);
    expectColor(color, 0.6, 1.0, 0.8); // not clamped to 1

    const ColorAlpha half = ColorAlpha(0.2, 0.4, 0.6, 0.5).scaled(0.5);
    EXPECT_EQ(half.a, 0.25);
    const ColorAlpha sum = ColorAlpha(0.2, 0.2, 0.2, 0.5) + ColorAlpha(0.1, 0.1, 0.1, 0.5);
    EXPECT_NEAR(sum.r, 0.3, 1e-15);
    EXPECT_EQ(sum.a, 1);
    const ColorAlpha quotient = ColorAlpha(0.2, 0.4, 0.6, 0.5) / 2;
    EXPECT_EQ(quotient.g, 0.2);
    EXPECT_EQ(quotient.a, 1);
}

TEST(ColorTest, ColorAlphaComparisons) {
    const ColorAlpha base(0.5, 0.5, 0.5, 1);
    EXPECT_TRUE(ColorAlpha(0.4, 0.9, 0.9, 1).lessThan(base));
    EXPECT_TRUE(ColorAlpha(0.5, 0.5, 0.5, 0.9).lessThan(base)); // alpha decides last
    EXPECT_FALSE(base.lessThan(base));
    std::set<ColorAlpha> keys = {base, ColorAlpha(0.5, 0.5, 0.5, 1), ColorAlpha(0, 0, 0, 1)};
    EXPECT_EQ(keys.size(), 2u);

    EXPECT_FALSE(base.differs(ColorAlpha(0.5 + 1e-13, 0.5, 0.5, 1)));
    EXPECT_TRUE(base.differs(ColorAlpha(0.5, 0.5, 0.5, 1 - 1e-11)));

    EXPECT_TRUE(ColorAlpha(0.5, -0.5, 0, 1).isBlack()); // only the sum is tested
    EXPECT_FALSE(ColorAlpha(0, 0, 1e-11, 1).isBlack());
    EXPECT_TRUE(ColorAlpha(0, 0, 0, 1 - 1e-13).isOpaque());
    EXPECT_FALSE(ColorAlpha(0, 0, 0, 0.999).isOpaque());
}

TEST(ColorTest, TextForm) {
    EXPECT_EQ(ColorAlpha(1, 0.5, 0, 1).toString(), "[1.000000, 0.500000, 0.000000, 1.000000]");
    EXPECT_EQ(ColorAlpha(-0.25, 1e-7, 2, 0).toString(), "[-0.250000, 0.000000, 2.000000, 0.000000]");
}

TEST(ColorTest, Parsing) {
    struct Case {
        const char* text;
        bool asColor;
        bool asColorAlpha;
    };
    const std::vector<Case> cases = {
        {"[0.1, 0.2, 0.3]", true, false},
        {"[0.1, 0.2, 0.3, 0.4]", false, true},
        {" [ 1 ,0,  0.5 ] ", true, false},
        {"[1.#INF00, -1.#INF00, 0]", true, false},
        {"[0.1, 0.2]", false, false},
        {"[0.1, 0.2, x]", false, false},
        {"[0.1, 0.2, 0.3, 0.4, 0.5]", false, false},
        {"0.1, 0.2, 0.3", false, false},
        {"[0.1, 0.2, 0.3", false, false},
        {"[1e999, 0, 0]", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Color color(9, 9, 9);
        EXPECT_EQ(Color::parse(c.text, color), c.asColor);
        if (!c.asColor) {
            expectColor(color, 9, 9, 9, 0); // unchanged
        }
        ColorAlpha alpha(9, 9, 9, 9);
        EXPECT_EQ(ColorAlpha::parse(c.text, alpha), c.asColorAlpha);
        if (!c.asColorAlpha) {
            EXPECT_EQ(alpha.toString(), ColorAlpha(9, 9, 9, 9).toString());
        }
    }

    Color color;
    ASSERT_TRUE(Color::parse("[1.#INF00, -1.#INF00, 0.25]", color));
    expectColor(color, 1e12, -1e12, 0.25, 0);
    ColorAlpha alpha;
    ASSERT_TRUE(ColorAlpha::parse("[0.1, 0.2, 0.3, 0.4]", alpha));
    EXPECT_EQ(alpha.toString(), "[0.100000, 0.200000, 0.300000, 0.400000]");
    // The text form reads back.
    ColorAlpha again;
    ASSERT_TRUE(ColorAlpha::parse(ColorAlpha(1, 0.5, 0, 1).toString(), again));
    EXPECT_FALSE(again.differs(ColorAlpha(1, 0.5, 0, 1)));
}

TEST(ColorTest, FromHSV) {
    struct Case {
        const char* name;
        double h, s, v;
        Color expected;
    };
    const std::vector<Case> cases = {
        {"hue 0 is red", 0, 1, 1, {1, 0, 0}},
        {"a third of a turn is green", 2 * pi / 3, 1, 1, {0, 1, 0}},
        {"two thirds are blue", 4 * pi / 3, 1, 1, {0, 0, 1}},
        {"-pi/3 is magenta", -pi / 3, 1, 1, {1, 0, 1}},
        {"5pi/3 is magenta", 5 * pi / 3, 1, 1, {1, 0, 1}},
        {"whole turns removed", 2 * pi / 3 + 4 * pi, 1, 1, {0, 1, 0}},
        {"negative turns removed", 2 * pi / 3 - 6 * pi, 1, 1, {0, 1, 0}},
        {"a full turn is red", 2 * pi, 1, 1, {1, 0, 0}},
        {"value clamped to 1", 0, 1, 2, {1, 0, 0}},
        {"saturation clamped to 0", 1, -3, 0.4, {0.4, 0.4, 0.4}},
        {"no saturation gives grey", 2, 0, 0.7, {0.7, 0.7, 0.7}},
        {"mid sector", pi / 6, 1, 1, {1, 0.5, 0}},
        {"half saturation", pi, 0.5, 0.8, {0.4, 0.8, 0.8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectColor(Color::fromHSV(c.h, c.s, c.v), c.expected.r, c.expected.g, c.expected.b, 1e-9);
    }
}

TEST(ColorTest, FromHSVEndsForHuesWithoutAnAngle) {
    const double hues[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), -1e300, 1e300};
    for (double hue : hues) {
        SCOPED_TRACE(hue);
        const Color color = Color::fromHSV(hue, 1, 1);
        for (double component : {color.r, color.g, color.b}) {
            EXPECT_GE(component, 0);
            EXPECT_LE(component, 1);
        }
    }
    expectColor(Color::fromHSV(std::numeric_limits<double>::quiet_NaN(), 1, 1), 1, 0, 0);
    expectColor(Color::fromHSV(-std::numeric_limits<double>::infinity(), 0, 0.5), 0.5, 0.5, 0.5);
}

TEST(ColorTest, ToHSV) {
    struct Case {
        const char* name;
        Color color;
        double h, s, v;
    };
    const std::vector<Case> cases = {
        // R 255, G 0, B 127: k = -127/255, a negative hue.
        {"negative hue", {1, 0, 0.5}, -127.0 / 255 * pi / 3, 1, 1},
        {"grey", {0.2, 0.2, 0.2}, 0, 0, 51.0 / 255},
        {"black", {0, 0, 0}, 0, 0, 0},
        {"green", {0, 1, 0}, 2 * pi / 3, 1, 1},
        {"blue", {0, 0, 1}, 4 * pi / 3, 1, 1},
        {"cyan: first largest wins", {0, 1, 1}, pi, 1, 1},
        {"quantised to bytes", {0.5, 0.25, 0}, (63.0 / 127) * pi / 3, 1, 127.0 / 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double h = 9, s = 9, v = 9;
        Color::toHSV(c.color, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-12);
        EXPECT_NEAR(s, c.s, 1e-12);
        EXPECT_NEAR(v, c.v, 1e-12);
    }
}

TEST(ColorTest, HSVRoundTripGivesTheColourQuantisedToBytes) {
    for (int r = 0; r <= 255; r += 51) {
        for (int g = 0; g <= 255; g += 85) {
            for (int b = 0; b <= 255; b += 17) {
                // A quarter step above each byte value: the quantisation is
                // unambiguous and yields the byte value itself.
                const Color color((r + 0.25) / 255, (g + 0.25) / 255, (b + 0.25) / 255);
                double h = 0, s = 0, v = 0;
                Color::toHSV(color, h, s, v);
                expectColor(Color::fromHSV(h, s, v), r / 255.0, g / 255.0, b / 255.0, 1e-9);
            }
        }
    }
}

TEST(ColorTest, IndexColours) {
    using Core::indexToColor;
    expectColor(indexToColor(0), 0, 0, 128 / 255.0, 0);
    expectColor(indexToColor(1), 0, 128 / 255.0, 0, 0);
    expectColor(indexToColor(2), 0, 128 / 255.0, 128 / 255.0, 0);
    expectColor(indexToColor(3), 128 / 255.0, 0, 0, 0);
    expectColor(indexToColor((1u << 24) - 2), 1, 1, 1, 0);
    expectColor(indexToColor((1u << 24) - 1), 0, 0, 0, 0);
    // Only the low 24 bits of index + 1 count.
    expectColor(indexToColor(1u << 24), 0, 0, 128 / 255.0, 0);
    expectColor(indexToColor(0xFFFFFFFFu), 0, 0, 0, 0);

    // Every index below 2^24 - 1 has its own colour; checked on a spread of them.
    std::set<std::tuple<int, int, int>> seen;
    for (uint32_t i = 0; i < (1u << 24) - 1; i += 997) {
        const Color c = indexToColor(i);
        seen.insert({int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))});
    }
    EXPECT_EQ(seen.size(), ((1u << 24) - 2) / 997 + 1);
}

TEST(ColorTest, BinaryFormIsFourDoubles) {
    Core::Testing::MemoryStream stream;
    Core::Serializer serializer(&stream);
    ColorAlpha(0.25, 0.5, 0.75, 1).write(serializer);
    ASSERT_EQ(stream.bytes.size(), 32u);
    EXPECT_EQ(stream.bytes[7], 0x3F); // 0.25 = 0x3FD0000000000000, r first
    EXPECT_EQ(stream.bytes[6], 0xD0);
    EXPECT_EQ(stream.bytes[31], 0x3F); // 1.0 = 0x3FF0000000000000, a last
    EXPECT_EQ(stream.bytes[30], 0xF0);

    ColorAlpha back(0, 0, 0, 0);
    back.read(serializer);
    EXPECT_EQ(back.toString(), "[0.250000, 0.500000, 0.750000, 1.000000]");

    ColorAlpha partial;
    EXPECT_THROW(partial.read(serializer), ExceptionCore); // nothing left
}

} // namespace
} // namespace Ormel::CoreI
