// The pictures of the documentation folder: valid PNG files of the promised
// size and pixel format, showing a picture rather than an empty square; and
// the encoder's refusal of images it cannot describe.

#include "Core/Documentation/DocumentationImages.h"
#include "Core/Documentation/PngEncoding.h"
#include "Core/Exception.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Core {
namespace {

std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    return (std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24) |
           (std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8) |
           std::uint32_t{static_cast<unsigned char>(bytes[at + 3])};
}

struct DecodedPng {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int colourType = -1;
    std::vector<std::string> chunkTypes;
    // Rows with their filter byte, inflated.
    std::string raw;
};

// Walks the chunks, checking each CRC, and inflates the pixel data.
DecodedPng decode(const std::string& png) {
    DecodedPng decoded;
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::string packed;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = bigEndian(png, at);
        const std::string type = png.substr(at + 4, 4);
        const std::string data = png.substr(at + 8, length);
        const uLong crc = ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(png.data() + at + 4),
                                  static_cast<uInt>(length + 4));
        EXPECT_EQ(bigEndian(png, at + 8 + length), static_cast<std::uint32_t>(crc)) << type;
        decoded.chunkTypes.push_back(type);
        if (type == "IHDR") {
            decoded.width = bigEndian(data, 0);
            decoded.height = bigEndian(data, 4);
            EXPECT_EQ(data[8], 8);
            decoded.colourType = data[9];
        } else if (type == "IDAT") {
            packed += data;
        }
        at += 12 + length;
    }
    uLongf size = 64u * 1024u * 1024u;
    decoded.raw.resize(size);
    EXPECT_EQ(::uncompress(reinterpret_cast<Bytef*>(decoded.raw.data()), &size,
                           reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())),
              Z_OK);
    decoded.raw.resize(size);
    return decoded;
}

TEST(DocumentationImagesTest, BothPicturesAreValidPngsOfTheirSizeAndFormat) {
    struct Case {
        const char* name;
        const std::string& png;
        std::uint32_t side;
        int colourType;
        int channels;
    };
    const Case cases[] = {
        {"action icon", actionIconPng(), 64, 4, 2},
        {"product logo", productLogoPng(), 512, 6, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedPng decoded = decode(c.png);
        EXPECT_EQ(decoded.chunkTypes, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        EXPECT_EQ(decoded.width, c.side);
        EXPECT_EQ(decoded.height, c.side);
        EXPECT_EQ(decoded.colourType, c.colourType);
        const std::size_t rowBytes = c.side * static_cast<std::size_t>(c.channels) + 1;
        ASSERT_EQ(decoded.raw.size(), rowBytes * c.side);
        // A picture: transparent corners, opaque pixels somewhere inside.
        bool opaque = false;
        for (std::size_t row = 0; row < c.side; ++row) {
            EXPECT_EQ(decoded.raw[row * rowBytes], 0) << "filter of row " << row;
            for (std::size_t x = 0; x < c.side; ++x)
                opaque = opaque ||
                         static_cast<unsigned char>(decoded.raw[row * rowBytes + 1 + x * c.channels + c.channels - 1]) ==
                             255;
        }
        EXPECT_EQ(decoded.raw[1 + c.channels - 1], 0);
        EXPECT_TRUE(opaque);
    }
}

TEST(DocumentationImagesTest, EncoderRefusesImagesItCannotDescribe) {
    struct Case {
        std::uint32_t width;
        std::uint32_t height;
        int channels;
        std::size_t bytes;
    };
    const Case cases[] = {{0, 4, 1, 0}, {4, 4, 5, 80}, {4, 4, 0, 0}, {4, 4, 3, 47}, {4, 4, 3, 49}, {9000, 1, 1, 9000}};
    for (const Case& c : cases) {
        try {
            encodePng(c.width, c.height, c.channels, std::vector<std::uint8_t>(c.bytes));
            ADD_FAILURE() << c.width << "x" << c.height << "x" << c.channels;
        } catch (const ExceptionCore& error) {
            EXPECT_EQ(error.getMessage(), "Invalid image for PNG encoding");
        }
    }
    const DecodedPng rgb = decode(encodePng(2, 1, 3, {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(rgb.colourType, 2);
    EXPECT_EQ(rgb.raw, std::string("\0\1\2\3\4\5\6", 7));
}

} // namespace
} // namespace Ormel::Core
