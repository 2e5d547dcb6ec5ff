// Height maps to normal maps and back: known small maps, worked out by hand.

#include "MaterialTestSupport.h"

#include "Material/Images/MapConversions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Ormel::Mtl {
namespace {

using Testing::MaterialSession;

class MapConversion : public MaterialSession {
protected:
    ImageRef* add(std::int32_t width, std::int32_t height, std::int32_t channels,
                  const std::vector<std::uint8_t>& bytes, std::int32_t bits = 8) {
        return images().addImage("in", Core::Image(width, height, bits, channels, bytes.data(), false));
    }
    static std::array<int, 3> pixel(const ImageRef& image, int x, int y) {
        const Core::Image& pixels = image.getImage();
        const std::uint8_t* p = pixels.pixels.get() + (static_cast<std::size_t>(y) * pixels.width + x) * 3;
        return {p[0], p[1], p[2]};
    }
};

TEST_F(MapConversion, ConstantAndSinglePixelHeightMapsAreFlat) {
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{3, 2}}) {
        ImageRef* normal =
            heightMapToNormalMap(*add(width, height, 1, std::vector<std::uint8_t>(width * height, 90)), 0.5);
        ASSERT_NE(normal, nullptr);
        EXPECT_EQ(normal->getName(), "normal_map");
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(pixel(*normal, x, y), (std::array<int, 3>{128, 128, 255}));
    }
}

TEST_F(MapConversion, ARisingRowTiltsNormalsTowardsNegativeX) {
    // Red 0, 51, 102, 153 (0, 0.2, 0.4, 0.6): inner differences 0.4, border
    // ones 0.2. With height 1 and a = 1/4, b = 1: n = normalize(-d, 0, 1/4).
    ImageRef* map = add(4, 1, 1, {0, 51, 102, 153});
    const ImageRef* normal = heightMapToNormalMap(*map, 1.0);
    auto expected = [](double d) {
        const double length = std::sqrt(d * d + 1.0 / 16);
        return std::array<int, 3>{int((-d / length + 1) / 2 * 255 + 0.5), 128,
                                  int((0.25 / length + 1) / 2 * 255 + 0.5)};
    };
    EXPECT_EQ(pixel(*normal, 0, 0), expected(0.2));
    EXPECT_EQ(pixel(*normal, 1, 0), expected(0.4));
    EXPECT_EQ(pixel(*normal, 3, 0), expected(0.2));
    EXPECT_LT(pixel(*normal, 1, 0)[0], pixel(*normal, 0, 0)[0]);
    // Height 0 flattens everything.
    const ImageRef* flat = heightMapToNormalMap(*map, 0.0);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(pixel(*flat, x, 0), (std::array<int, 3>{128, 128, 255}));
}

TEST_F(MapConversion, SixteenBitHeightsAreReadByTheirHighByte) {
    // 16-bit little endian: low byte 0xFF, high byte 0x10 everywhere but
    // one pixel, high byte 0x90. Read by low bytes the map would be flat.
    std::vector<std::uint8_t> bytes = {0xFF, 0x10, 0xFF, 0x90, 0xFF, 0x10};
    const ImageRef* normal = heightMapToNormalMap(*add(3, 1, 1, bytes, 16), 1.0);
    EXPECT_NE(pixel(*normal, 0, 0)[0], 128);
}

TEST_F(MapConversion, FlatNormalMapGivesAFlatHeightMap) {
    std::vector<std::uint8_t> flat;
    for (int i = 0; i < 8; ++i)
        flat.insert(flat.end(), {128, 128, 255});
    const ImageRef* heights = normalMapToHeightMap(*add(4, 2, 3, flat), 0.5);
    ASSERT_NE(heights, nullptr);
    EXPECT_EQ(heights->getName(), "height_map");
    // Every height is 0: max equals min and every pixel is white.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(*heights, x, y), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(MapConversion, TiltedNormalMapSpansTheGreyRangeWhateverTheHeight) {
    // Red 64 and blue 220 decode to -64/127 and 92/127: every column step
    // climbs by the same amount and green 128 leaves the rows level, so the
    // columns run from black to white in equal steps.
    std::vector<std::uint8_t> tilted;
    for (int i = 0; i < 8; ++i)
        tilted.insert(tilted.end(), {64, 128, 220});
    ImageRef* map = add(4, 2, 3, tilted);
    const ImageRef* low = normalMapToHeightMap(*map, 0.5);
    const ImageRef* high = normalMapToHeightMap(*map, 2.0);
    EXPECT_EQ(low->getImage(), high->getImage());
    EXPECT_EQ(pixel(*low, 0, 0)[0], 0);
    EXPECT_EQ(pixel(*low, 3, 0)[0], 255);
    EXPECT_EQ(pixel(*low, 1, 1)[0], 85);
    EXPECT_EQ(pixel(*low, 2, 1)[0], 170);
}

} // namespace
} // namespace Ormel::Mtl
