// The in-memory image: construction and copies, pixel access, transparency,
// conversions, paste, resize and the serialised block.

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Core/ByteStreamTestSupport.h"
#include "Core/Exception.h"
#include "Core/Image/Image.h"
#include "Core/Image/ImageTestSupport.h"
#include "Core/Persistence/Serializer.h"

namespace Ormel::Core {
namespace {

using Testing::pixelBytes;

Image makeImage(int32_t width, int32_t height, int32_t channels, const std::vector<uint8_t>& bytes) {
    return Image(width, height, 8, channels, bytes.data(), false);
}

template <typename Call> std::string messageOf(Call&& call) {
    try {
        call();
    } catch (const Exception& error) {
        return error.getMessage();
    }
    return "no exception";
}

struct TransparencyCase {
    const char* name;
    int32_t bits;
    int32_t channels;
    std::vector<uint8_t> bytes;
    bool transparent;
};

TEST(ImageTest, TransparencyScanLooksOnlyAtEightBitAlpha) {
    const std::vector<TransparencyCase> cases = {
        {"rgba opaque at 254 and 255", 8, 4, {0, 0, 0, 255, 9, 9, 9, 254}, false},
        {"rgba alpha 253", 8, 4, {0, 0, 0, 255, 9, 9, 9, 253}, true},
        {"rgb is never transparent", 8, 3, {0, 0, 0, 0, 0, 0}, false},
        {"grey and alpha", 8, 2, {200, 255, 200, 10}, true},
        {"grey alone", 8, 1, {0, 0}, false},
        {"16-bit rgba is not scanned", 16, 4, std::vector<uint8_t>(16, 0), false},
    };
    for (const TransparencyCase& c : cases) {
        const int32_t width = static_cast<int32_t>(c.bytes.size()) / (c.channels * c.bits / 8);
        const Image image(width, 1, c.bits, c.channels, c.bytes.data(), false);
        EXPECT_EQ(image.hasTransparency, c.transparent) << c.name;
    }
    // A zero-filled image is not scanned until asked.
    Image blank(2, 2, 8, 4, nullptr, false);
    EXPECT_FALSE(blank.hasTransparency);
    blank.updateTransparency();
    EXPECT_TRUE(blank.hasTransparency);
}

TEST(ImageTest, SetPixelClampsAndRoundsAndGetPixelReadsBack) {
    Image rgba(2, 2, 8, 4, nullptr, false);
    rgba.setPixel(1, 1, CoreI::ColorAlpha(1.5, -0.2, 0.5, 0.3));
    EXPECT_EQ(pixelBytes(rgba)[12], 255);
    EXPECT_EQ(pixelBytes(rgba)[13], 0);
    EXPECT_EQ(pixelBytes(rgba)[14], 128);
    EXPECT_EQ(pixelBytes(rgba)[15], 77);
    EXPECT_FALSE(rgba.hasTransparency); // not recomputed by pixel writes
    const CoreI::ColorAlpha back = rgba.getPixel(1, 1);
    EXPECT_DOUBLE_EQ(back.r, 1.0);
    EXPECT_DOUBLE_EQ(back.b, 128 / 255.0);
    EXPECT_DOUBLE_EQ(back.a, 77 / 255.0);

    Image rgb(1, 1, 8, 3, nullptr, false);
    rgb.setPixel(0, 0, CoreI::ColorAlpha(std::numeric_limits<double>::quiet_NaN(), 0, 0.2, 0));
    EXPECT_EQ(pixelBytes(rgb), (std::vector<uint8_t>{255, 0, 51}));
    EXPECT_DOUBLE_EQ(rgb.getPixel(0, 0).a, 1.0);

    const std::vector<uint8_t> greyAlpha = {51, 102};
    const CoreI::ColorAlpha grey = makeImage(1, 1, 2, greyAlpha).getPixel(0, 0);
    EXPECT_DOUBLE_EQ(grey.r, 0.2);
    EXPECT_DOUBLE_EQ(grey.b, 0.2);
    EXPECT_DOUBLE_EQ(grey.a, 0.4);

    Image single(1, 1, 8, 1, nullptr, false);
    EXPECT_EQ(messageOf([&] { single.setPixel(0, 0, CoreI::ColorAlpha()); }), "Invalid operation");
}

TEST(ImageTest, CopiesAssignAndEqualityFollowPixelsNotFlags) {
    const Image empty;
    const Image emptyCopy(empty);
    EXPECT_EQ(emptyCopy.pixels, nullptr);
    EXPECT_EQ(emptyCopy.width, 0);

    Image source = makeImage(2, 1, 4, {1, 2, 3, 4, 5, 6, 7, 8});
    source.hdr = true;
    source.hasTransparency = true;
    const Image copy(source);
    EXPECT_TRUE(copy.hdr);
    EXPECT_NE(copy.pixels.get(), source.pixels.get());
    EXPECT_EQ(pixelBytes(copy), pixelBytes(source));

    Image target = makeImage(1, 1, 3, {9, 9, 9});
    target.assign(source);
    EXPECT_FALSE(target.hdr);
    EXPECT_TRUE(target.hasTransparency);
    EXPECT_EQ(target.width, 2);
    EXPECT_TRUE(target == source);

    target.hasTransparency = false;
    EXPECT_TRUE(target == source);
    target.pixels[7] = 0;
    EXPECT_FALSE(target == source);
    EXPECT_FALSE(makeImage(1, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8}) == source);
}

TEST(ImageTest, SizesOutOfRangeAreRefused) {
    struct Case {
        int32_t width, height, bits, channels;
    };
    for (const Case& c : {Case{-1, 4, 8, 3}, Case{65537, 1, 8, 3}, Case{4, 4, 12, 3}, Case{4, 4, 8, 5},
                          Case{4, 4, 8, 0}}) {
        EXPECT_THROW(Image(c.width, c.height, c.bits, c.channels, nullptr, false), ExceptionImage)
            << c.width << "x" << c.height << " " << c.bits << " bits " << c.channels << " channels";
    }
    const Image zeroed(3, 2, 16, 2, nullptr, false);
    EXPECT_EQ(pixelBytes(zeroed), std::vector<uint8_t>(24, 0));
}

TEST(ImageTest, RawTypedDataIsSwappedIntoRgbOrder) {
    const std::vector<uint8_t> data = {10, 20, 30, 40, 50, 60, 70, 80};
    struct Case {
        int32_t pixelFormat;
        int32_t channels;
        std::vector<uint8_t> expected;
    };
    const std::vector<Case> cases = {
        {12, 4, {30, 20, 10, 40, 70, 60, 50, 80}},
        {2, 4, {10, 20, 30, 40, 50, 60, 70, 80}},
        {11, 3, {30, 20, 10, 60, 50, 40}},
        {1, 3, {10, 20, 30, 40, 50, 60}},
        {4, 2, {10, 20, 30, 40}},
        {7, 1, {10, 20}},
    };
    for (const Case& c : cases) {
        const int32_t unsignedBytes = 3;
        const Image image(data.data(), 2, 1, unsignedBytes, c.pixelFormat);
        EXPECT_EQ(image.channelCount, c.channels) << c.pixelFormat;
        EXPECT_EQ(image.bitsPerChannel, 8);
        EXPECT_EQ(pixelBytes(image), c.expected) << c.pixelFormat;
    }
    // Rows are kept in the order given; the alpha of 40 is scanned.
    const int32_t floats = 2;
    const int32_t bgra = 12;
    const Image twoRows(data.data(), 1, 2, floats, bgra);
    EXPECT_EQ(pixelBytes(twoRows), (std::vector<uint8_t>{30, 20, 10, 40, 70, 60, 50, 80}));
    EXPECT_TRUE(twoRows.hasTransparency);

    for (auto [component, format] : {std::pair{3, 0}, std::pair{3, 13}, std::pair{3, -1}, std::pair{4, 1},
                                     std::pair{4, 12}, std::pair{0, 2}, std::pair{9, 3}}) {
        EXPECT_EQ(messageOf([&] { Image(data.data(), 1, 1, component, format); }),
                  "Error while reading image from memory, unknown format")
            << component << "/" << format;
    }
}

TEST(ImageTest, To8BitsDividesBy257) {
    const std::vector<uint16_t> values = {65535, 257, 256, 0, 32896, 1000, 65535, 12850};
    const Image wide(2, 1, 16, 4, values.data(), false);
    const Image narrow = wide.to8Bits();
    EXPECT_EQ(narrow.bitsPerChannel, 8);
    EXPECT_EQ(narrow.channelCount, 4);
    EXPECT_EQ(pixelBytes(narrow), (std::vector<uint8_t>{255, 1, 0, 0, 128, 3, 255, 50}));
    EXPECT_TRUE(narrow.hasTransparency); // alpha 0 in the first pixel
    EXPECT_EQ(messageOf([&] { narrow.to8Bits(); }), "Invalid operation");
}

TEST(ImageTest, SplitChannelsGivesOneGreyImagePerChannel) {
    const Image rgb = makeImage(2, 1, 3, {1, 2, 3, 4, 5, 6});
    std::vector<Image> channels;
    channels.emplace_back();
    rgb.splitChannels(channels);
    ASSERT_EQ(channels.size(), 4u); // appended after what was there
    EXPECT_EQ(pixelBytes(channels[1]), (std::vector<uint8_t>{1, 4}));
    EXPECT_EQ(pixelBytes(channels[2]), (std::vector<uint8_t>{2, 5}));
    EXPECT_EQ(pixelBytes(channels[3]), (std::vector<uint8_t>{3, 6}));
    EXPECT_EQ(channels[3].channelCount, 1);
    EXPECT_EQ(channels[3].width, 2);
}

TEST(ImageTest, PasteCopiesTheSourceClippedToTheTarget) {
    // Grey 2x2 source 1..4 pasted into a 3x3 target of zeros.
    const Image source = makeImage(2, 2, 1, {1, 2, 3, 4});
    struct Case {
        const char* name;
        int32_t x, y;
        std::vector<uint8_t> expected;
    };
    const std::vector<Case> cases = {
        {"inside", 1, 0, {0, 1, 2, 0, 3, 4, 0, 0, 0}},
        {"over the right and top edges", 2, 2, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"from below and left", -1, -1, {4, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"wholly outside", 3, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"far outside", std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
         std::vector<uint8_t>(9, 0)},
    };
    for (const Case& c : cases) {
        Image target(3, 3, 8, 1, nullptr, false);
        target.paste(source, c.x, c.y);
        EXPECT_EQ(pixelBytes(target), c.expected) << c.name;
    }
    // A source larger than the target fills it.
    Image small(1, 1, 8, 1, nullptr, false);
    small.paste(source, 0, -1);
    EXPECT_EQ(pixelBytes(small), std::vector<uint8_t>{3});

    Image rgb(3, 3, 8, 3, nullptr, false);
    EXPECT_EQ(messageOf([&] { rgb.paste(source, 0, 0); }), "Invalid operation");
}

TEST(ImageTest, ResizeResamplesEveryDepth) {
    const std::vector<uint8_t> flat8(2 * 2 * 3, 90);
    Image bytes(2, 2, 8, 3, flat8.data(), false);
    bytes.resize(5, 3);
    EXPECT_EQ(bytes.width, 5);
    EXPECT_EQ(bytes.height, 3);
    EXPECT_EQ(pixelBytes(bytes), std::vector<uint8_t>(5 * 3 * 3, 90));

    const std::vector<uint16_t> flat16(4 * 4, 40000);
    Image shorts(4, 4, 16, 1, flat16.data(), false);
    shorts.resize(2, 8);
    const std::vector<uint16_t> expected16(2 * 8, 40000);
    ASSERT_EQ(shorts.getByteCount(), expected16.size() * 2);
    EXPECT_EQ(std::memcmp(shorts.pixels.get(), expected16.data(), expected16.size() * 2), 0);

    const std::vector<float> flatFloat(3 * 3, 2.5f);
    Image floats(3, 3, 32, 1, flatFloat.data(), true);
    floats.resize(6, 6);
    const float* resized = reinterpret_cast<const float*>(floats.pixels.get());
    for (int i = 0; i < 36; ++i)
        ASSERT_NEAR(resized[i], 2.5f, 1e-5f) << i;

    // A ramp stays a ramp, with its ends kept.
    Image ramp = makeImage(4, 1, 1, {0, 85, 170, 255});
    ramp.resize(8, 1);
    const std::vector<uint8_t> values = pixelBytes(ramp);
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values.back(), 255);
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_LE(values[i - 1], values[i]) << i;
}

TEST(ImageTest, ResizeRefusesWhatItCannotDoAndKeepsTheImage) {
    Image image = makeImage(2, 1, 1, {7, 8});
    EXPECT_THROW(image.resize(0, 4), ExceptionImage);
    EXPECT_THROW(image.resize(4, 70000), ExceptionImage);
    EXPECT_EQ(pixelBytes(image), (std::vector<uint8_t>{7, 8}));
    Image doubles(1, 1, 64, 1, nullptr, false);
    EXPECT_EQ(messageOf([&] { doubles.resize(2, 2); }), "Invalid operation");
    Image empty;
    EXPECT_EQ(messageOf([&] { empty.resize(2, 2); }), "Invalid operation");
}

class ImageStreamTest : public ::testing::Test {
protected:
    static std::vector<uint8_t> header(int32_t width, int32_t height, int32_t bits, int32_t channels) {
        std::vector<uint8_t> bytes;
        for (int32_t value : {width, height, bits, channels})
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
        return bytes;
    }

    static Image readFrom(Testing::MemoryStream& stream) {
        Serializer serializer(stream);
        Image image;
        image.read(serializer);
        return image;
    }
};

TEST_F(ImageStreamTest, WriteAndReadRoundTrip) {
    Image image = makeImage(2, 1, 4, {1, 2, 3, 4, 5, 6, 7, 8});
    image.hdr = true;
    Testing::MemoryStream stream;
    {
        Serializer serializer(stream);
        image.write(serializer);
    }
    EXPECT_EQ(stream.bytes, Testing::concat(header(2, 1, 8, 4), {1, 1, 1, 2, 3, 4, 5, 6, 7, 8}));
    const Image back = readFrom(stream);
    EXPECT_TRUE(back == image);
    EXPECT_TRUE(back.hasTransparency);
    EXPECT_TRUE(back.hdr);

    Testing::MemoryStream emptyStream;
    {
        Serializer serializer(emptyStream);
        Image().write(serializer);
    }
    const Image empty = readFrom(emptyStream);
    EXPECT_EQ(empty.pixels, nullptr);
    EXPECT_EQ(empty.channelCount, 0);
}

TEST_F(ImageStreamTest, HdrFlagIsAbsentBeforeItsFormatVersion) {
    const std::vector<uint8_t> pixels = {200, 100};
    struct Case {
        int32_t version;
        bool hdrStored;
    };
    for (const Case& c : {Case{20010010, false}, Case{20010011, true}, Case{-1, true}}) {
        std::vector<uint8_t> bytes = header(1, 1, 8, 2);
        bytes.push_back(0);
        if (c.hdrStored)
            bytes.push_back(1);
        bytes.insert(bytes.end(), pixels.begin(), pixels.end());
        Testing::MemoryStream stream(bytes);
        stream.formatVersion = c.version;
        const Image image = readFrom(stream);
        EXPECT_EQ(image.hdr, c.hdrStored) << c.version;
        EXPECT_EQ(pixelBytes(image), pixels) << c.version;
        EXPECT_TRUE(stream.eof()) << c.version;
    }
}

TEST_F(ImageStreamTest, DamagedBlocksFailAndKeepTheImage) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"negative width", Testing::concat(header(-2, 1, 8, 1), {0, 0, 1, 2})},
        {"side too long", Testing::concat(header(65537, 1, 8, 1), {0, 0, 1, 2})},
        {"odd depth", Testing::concat(header(1, 1, 7, 1), {0, 0, 1})},
        {"too many channels", Testing::concat(header(1, 1, 8, 9), {0, 0, 1})},
        {"pixels cut short", Testing::concat(header(2, 2, 8, 1), {0, 0, 1, 2, 3})},
        {"largest stated size with nothing behind it", Testing::concat(header(65536, 65536, 64, 4), {0, 0, 1})},
        {"sizes cut short", {1, 0, 0}},
    };
    for (const Case& c : cases) {
        Image image = makeImage(1, 1, 3, {4, 5, 6});
        Testing::MemoryStream stream(c.bytes);
        Serializer serializer(stream);
        EXPECT_ANY_THROW(image.read(serializer)) << c.name;
        EXPECT_EQ(pixelBytes(image), (std::vector<uint8_t>{4, 5, 6})) << c.name;
        EXPECT_EQ(image.channelCount, 3) << c.name;
    }
}

} // namespace
} // namespace Ormel::Core
