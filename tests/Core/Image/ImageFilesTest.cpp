// Image files and encoded images: the route by extension, the channel order
// and row order of every route, the TGA variants, and the failures of damaged
// or missing files and unwritable targets.

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <zlib.h>

#include "Core/Logging/Console.h"
#include "Core/Exception.h"
#include "Core/Image/Image.h"
#include "Core/Image/ImageTestSupport.h"
#include "Core/Logging/Log.h"
#include "Core/Logging/Logger.h"
#include "Core/SystemTestSupport.h"

namespace Ormel::Core {
namespace {

using Testing::concat;
using Testing::pixelBytes;
using Testing::readBytes;
using Testing::tgaHeader;
using Testing::writeBytes;

// Top row red, bottom row blue, as a file shows it.
const std::vector<uint8_t> RED_OVER_BLUE = {255, 0, 0, 0, 0, 255};
// The same picture in the engine's layout: bottom row first.
const std::vector<uint8_t> BLUE_THEN_RED = {0, 0, 255, 255, 0, 0};

class ImageFilesTest : public ::testing::Test {
protected:
    std::string file(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::string path = folder / name;
        writeBytes(path, bytes);
        return path;
    }

    // The read error of the path, "loaded" when the load succeeded.
    static std::string loadError(Image& image, const std::string& path) {
        try {
            image.load(path);
        } catch (const ExceptionImage& error) {
            return error.getMessage();
        }
        return "loaded";
    }

    static std::string readError(const std::string& path) { return "Error while reading image from \"" + path + "\""; }

    Testing::ScratchFolder folder;
};

TEST_F(ImageFilesTest, PngLoadsBottomUpInRgbOrderFromFileAndMemory) {
    const std::vector<uint8_t> png = Testing::makePng(1, 2, 3, RED_OVER_BLUE);
    Image loaded;
    loaded.hdr = true;
    loaded.load(file("picture.png", png));
    EXPECT_EQ(loaded.width, 1);
    EXPECT_EQ(loaded.height, 2);
    EXPECT_EQ(loaded.channelCount, 3);
    EXPECT_EQ(loaded.bitsPerChannel, 8);
    EXPECT_EQ(pixelBytes(loaded), BLUE_THEN_RED);
    EXPECT_TRUE(loaded.hdr); // only the Radiance route sets the flag

    const Image decoded(png);
    EXPECT_TRUE(decoded == loaded);
    const Image fromText(std::string(png.begin(), png.end()));
    EXPECT_TRUE(fromText == loaded);
}

TEST_F(ImageFilesTest, SavedPngShowsThePictureAndRoundTripsByteForByte) {
    Image image;
    image.load(file("source.png", Testing::makePng(1, 2, 3, RED_OVER_BLUE)));
    const std::string first = folder / "first.png";
    image.save(first, true);

    // An independent decoder sees the picture as the source file showed it.
    const std::vector<uint8_t> written = readBytes(first);
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(written.data(), static_cast<int>(written.size()), &width, &height,
                                            &channels, 0);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + 6), RED_OVER_BLUE);
    stbi_image_free(pixels);

    // Loading what was written and saving it again gives the same bytes.
    Image again;
    again.load(first);
    EXPECT_TRUE(again == image);
    const std::string second = folder / "second.png";
    again.save(second, true);
    EXPECT_EQ(readBytes(second), written);

    // Without the swap the buffer's order is written as it lies.
    image.save(folder / "unswapped.png", false);
    Image unswapped;
    unswapped.load(folder / "unswapped.png");
    EXPECT_EQ(pixelBytes(unswapped), (std::vector<uint8_t>{255, 0, 0, 0, 0, 255}));
}

TEST_F(ImageFilesTest, SixteenBitPngsAreWrittenWideAndLoadNarrow) {
    const std::vector<uint16_t> values = {65535, 257, 256, 65535, 0, 514};
    const Image wide(1, 2, 16, 3, values.data(), false);
    const std::string path = folder / "wide.png";
    wide.save(path, true);
    const std::vector<uint8_t> written = readBytes(path);
    ASSERT_GT(written.size(), 24u);
    EXPECT_EQ(written[24], 16) << "bit depth in the PNG header";

    Image loaded;
    loaded.load(path);
    EXPECT_EQ(loaded.bitsPerChannel, 8);
    EXPECT_EQ(pixelBytes(loaded), (std::vector<uint8_t>{255, 1, 0, 255, 0, 2}));
    const Image decoded(written);
    EXPECT_TRUE(decoded == loaded);
}

TEST_F(ImageFilesTest, GreyAndAlphaPngsKeepTheirChannels) {
    const std::vector<uint8_t> grey = Testing::makePng(2, 1, 1, {10, 200});
    Image fromFile;
    fromFile.load(file("grey.png", grey));
    EXPECT_EQ(fromFile.channelCount, 1);
    EXPECT_EQ(pixelBytes(fromFile), (std::vector<uint8_t>{10, 200}));
    EXPECT_TRUE(Image(grey) == fromFile);

    Image rgba;
    rgba.load(file("alpha.png", Testing::makePng(1, 1, 4, {1, 2, 3, 100})));
    EXPECT_EQ(pixelBytes(rgba), (std::vector<uint8_t>{1, 2, 3, 100}));
    EXPECT_TRUE(rgba.hasTransparency);
}

struct TgaCase {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t channels;
    std::vector<uint8_t> pixels; // engine layout, bottom row first
};

TEST_F(ImageFilesTest, TgaVariantsLoadInRgbaOrder) {
    // Each picture is 1 x 2: stored rows bottom row first unless the origin bit says top.
    const std::vector<TgaCase> cases = {
        {"24-bit", concat(tgaHeader(2, 1, 2, 24), {3, 2, 1, 6, 5, 4}), 3, {1, 2, 3, 4, 5, 6}},
        {"32-bit with alpha", concat(tgaHeader(2, 1, 2, 32, 8), {3, 2, 1, 100, 6, 5, 4, 255}), 4,
         {1, 2, 3, 100, 4, 5, 6, 255}},
        {"16-bit, alpha from bit 15", concat(tgaHeader(2, 1, 2, 16), {0x1f, 0x80, 0xe0, 0x7f}), 4,
         {0, 0, 248, 255, 248, 248, 0, 0}},
        {"15-bit", concat(tgaHeader(2, 1, 2, 15), {0x00, 0x7c, 0xe0, 0x03}), 3, {248, 0, 0, 0, 248, 0}},
        {"grey", concat(tgaHeader(3, 1, 2, 8), {7, 9}), 3, {7, 7, 7, 9, 9, 9}},
        {"colour-mapped, 24-bit entries", concat(tgaHeader(1, 1, 2, 8, 0, 2, 24), {3, 2, 1, 6, 5, 4, 1, 0}), 4,
         {4, 5, 6, 255, 1, 2, 3, 255}},
        {"colour-mapped, 32-bit entries", concat(tgaHeader(1, 1, 2, 8, 0, 1, 32), {3, 2, 1, 50, 0, 0}), 4,
         {1, 2, 3, 50, 1, 2, 3, 50}},
        {"run-length 24-bit, one packet over both rows", concat(tgaHeader(10, 1, 2, 24), {0x81, 3, 2, 1}), 3,
         {1, 2, 3, 1, 2, 3}},
        {"run-length grey, raw packet", concat(tgaHeader(11, 1, 2, 8), {0x01, 7, 9}), 3, {7, 7, 7, 9, 9, 9}},
        {"run-length colour-mapped", concat(tgaHeader(9, 1, 2, 8, 0, 2, 24), {3, 2, 1, 6, 5, 4, 0x81, 1}), 4,
         {4, 5, 6, 255, 4, 5, 6, 255}},
        {"top-left origin", concat(tgaHeader(2, 1, 2, 24, 0x20), {3, 2, 1, 6, 5, 4}), 3, {4, 5, 6, 1, 2, 3}},
        {"right-to-left", concat(tgaHeader(3, 2, 1, 8, 0x10), {7, 9}), 3, {9, 9, 9, 7, 7, 7}},
        {"identification field skipped", [] {
             std::vector<uint8_t> bytes = tgaHeader(3, 1, 1, 8);
             bytes[0] = 3;
             return concat(bytes, {'a', 'b', 'c', 42});
         }(),
         3, {42, 42, 42}},
    };
    for (const TgaCase& c : cases) {
        Image image;
        ASSERT_EQ(loadError(image, file("case.tga", c.bytes)), "loaded") << c.name;
        EXPECT_EQ(image.channelCount, c.channels) << c.name;
        EXPECT_EQ(image.bitsPerChannel, 8) << c.name;
        EXPECT_EQ(pixelBytes(image), c.pixels) << c.name;
    }
}

TEST_F(ImageFilesTest, TgaOriginMatchesThePngOfTheSamePicture) {
    Image png;
    png.load(file("picture.png", Testing::makePng(1, 2, 3, RED_OVER_BLUE)));
    // Stored top row first with the top-left origin bit, and bottom row first without it.
    const std::vector<uint8_t> topFirst = concat(tgaHeader(2, 1, 2, 24, 0x20), {0, 0, 255, 255, 0, 0});
    const std::vector<uint8_t> bottomFirst = concat(tgaHeader(2, 1, 2, 24), {255, 0, 0, 0, 0, 255});
    for (const auto& bytes : {topFirst, bottomFirst}) {
        Image tga;
        tga.load(file("picture.tga", bytes));
        EXPECT_TRUE(tga == png);
    }
    Image transparent;
    transparent.load(file("alpha.tga", concat(tgaHeader(2, 1, 1, 32), {0, 0, 0, 100})));
    EXPECT_TRUE(transparent.hasTransparency);
}

TEST_F(ImageFilesTest, ExtensionChoosesTheRouteWhateverItsCase) {
    const std::vector<uint8_t> tga = concat(tgaHeader(3, 1, 1, 8), {42});
    Image image;
    EXPECT_EQ(loadError(image, file("PHOTO.TGA", tga)), "loaded");
    EXPECT_EQ(pixelBytes(image), (std::vector<uint8_t>{42, 42, 42}));
    // The codec library does not read TGA: the last extension decides.
    const std::string notPng = file("x.tga.png", tga);
    EXPECT_EQ(loadError(image, notPng), readError(notPng));
    EXPECT_EQ(loadError(image, file("x.tga.png", Testing::makePng(1, 1, 1, {5}))), "loaded");

    const std::string hdr = file("map.HDR", Testing::makeRadiance(1, 2, 3, {2.0f, 0, 0, 0, 0, 0.5f}));
    ASSERT_EQ(loadError(image, hdr), "loaded");
    EXPECT_EQ(image.bitsPerChannel, 32);
    EXPECT_EQ(image.channelCount, 3);
    EXPECT_TRUE(image.hdr);
    const float* values = reinterpret_cast<const float*>(image.pixels.get());
    EXPECT_FLOAT_EQ(values[2], 0.5f); // bottom row first
    EXPECT_FLOAT_EQ(values[3], 2.0f);
}

// A valid PNG header whose stated width is out of range (checksum fixed).
std::vector<uint8_t> pngStatingWidth(uint32_t width, uint32_t height = 1) {
    std::vector<uint8_t> png = Testing::makePng(1, 1, 1, {0});
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    const uLong crc = crc32(0, png.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        png[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return png;
}

TEST_F(ImageFilesTest, DamagedAndMissingFilesGiveTheReadError) {
    const std::vector<uint8_t> png = Testing::makePng(16, 16, 3, std::vector<uint8_t>(16 * 16 * 3, 77));
    const std::vector<uint8_t> tenBytes(10, 1);
    struct Case {
        const char* name;
        std::string fileName;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"truncated png", "cut.png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
        {"empty png", "empty.png", {}},
        {"empty tga", "empty.tga", {}},
        {"empty hdr", "empty.hdr", {}},
        {"not an image", "text.jpg", {'h', 'e', 'l', 'l', 'o'}},
        {"png stating a width of 70000", "wide.png", pngStatingWidth(70000)},
        // Sides within the limit whose picture would take 3.6 GB: refused
        // from the header, before anything is decoded.
        {"png stating 30000 x 30000", "vast.png", pngStatingWidth(30000, 30000)},
        {"hdr of 0 x 0", "zero.hdr", [] {
             const std::string text = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 0 +X 0\n";
             return std::vector<uint8_t>(text.begin(), text.end());
         }()},
        // Its packets stop far short of the picture: refused before the
        // picture (256 MB) is allocated.
        {"8000 x 8000 run-length tga with 1 MB of packets", "short-rle.tga", [] {
             std::vector<uint8_t> bytes = tgaHeader(10, 8000, 8000, 24);
             for (int i = 0; i < 300000; ++i)
                 bytes.insert(bytes.end(), {0x00, 1, 2, 3});
             return bytes;
         }()},
        {"65535 x 65535 tga with 10 bytes", "huge.tga", concat(tgaHeader(2, 65535, 65535, 32), tenBytes)},
        {"65535 x 65535 run-length tga with 10 bytes", "huge-rle.tga",
         concat(tgaHeader(10, 65535, 65535, 32), tenBytes)},
        {"tga cut inside a pixel", "cut.tga", concat(tgaHeader(2, 2, 1, 24), {1, 2, 3, 4})},
        {"run-length tga cut inside a packet", "cut-rle.tga", concat(tgaHeader(10, 4, 1, 24), {0x83, 1, 2})},
        {"tga header cut short", "header.tga", [] {
             std::vector<uint8_t> bytes = tgaHeader(2, 1, 1, 24);
             bytes.resize(12);
             return bytes;
         }()},
        {"colour index beyond the map", "index.tga", concat(tgaHeader(1, 1, 1, 8, 0, 1, 24), {1, 2, 3, 5})},
        {"colour map cut short", "map.tga", concat(tgaHeader(1, 1, 1, 8, 0, 300, 24), {1, 2, 3})},
        {"16-bit grey tga", "grey16.tga", concat(tgaHeader(3, 1, 1, 16), {1, 2})},
        {"tga without image data", "none.tga", tgaHeader(0, 1, 1, 24)},
        {"tga of zero width", "zero.tga", tgaHeader(2, 0, 1, 24)},
    };
    for (const Case& c : cases) {
        const std::string path = file(c.fileName, c.bytes);
        Image image = Image(1, 1, 8, 3, nullptr, false);
        EXPECT_EQ(loadError(image, path), readError(path)) << c.name;
        EXPECT_EQ(image.pixels, nullptr) << c.name;
        EXPECT_EQ(image.getByteCount(), 0u) << c.name;
    }
    Image image;
    for (const std::string& missing : {folder / "missing.png", folder / "missing.tga", folder / "missing.hdr",
                                       folder.path()}) {
        EXPECT_EQ(loadError(image, missing), readError(missing));
    }
}

TEST_F(ImageFilesTest, TgaFailuresLogTheirDetail) {
    struct Case {
        const char* name;
        std::string path;
        const char* detail;
    };
    const std::vector<Case> cases = {
        {"missing", folder / "missing.tga", "Unable to open file\n"},
        {"pixels missing", file("short.tga", concat(tgaHeader(2, 65535, 65535, 24), {1, 2, 3})),
         "Unable to read image data\n"},
        {"unsupported depth", file("grey16.tga", concat(tgaHeader(3, 1, 1, 16), {1, 2})),
         "Error: couldn't get image data from input file\n"},
    };
    Logger& logger = Logger::instance();
    const bool logShown = (logger.getConsoleVerbose() & (1u << LOG)) != 0;
    for (const Case& c : cases) {
        std::ostringstream console;
        logger.addConsoleVerbose(LOG);
        logger.getConsole().setOutput(console);
        Image image;
        const std::string error = loadError(image, c.path);
        logger.getConsole().setOutput(std::cout);
        if (!logShown)
            logger.removeConsoleVerbose(LOG);
        EXPECT_EQ(error, readError(c.path)) << c.name;
        EXPECT_NE(console.str().find(c.detail), std::string::npos) << c.name << ": " << console.str();
    }
}

TEST_F(ImageFilesTest, MemoryDecodingFailsQuietlyOnBytesThatHoldNoImage) {
    EXPECT_EQ(Image(std::vector<uint8_t>{}).pixels, nullptr);
    const Image garbage(std::string("not an image at all"));
    EXPECT_EQ(garbage.pixels, nullptr);
    EXPECT_EQ(garbage.width, 0);
    const std::vector<uint8_t> png = Testing::makePng(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 1));
    EXPECT_EQ(Image(std::vector<uint8_t>(png.begin(), png.begin() + 40)).pixels, nullptr);
    // Sizes out of range are refused before anything is allocated for them.
    try {
        const Image wide(pngStatingWidth(70000));
        ADD_FAILURE() << "no exception";
    } catch (const ExceptionImage& error) {
        EXPECT_EQ(error.getMessage(), "Error while reading image from memory");
    }
}

TEST_F(ImageFilesTest, SaveAndEncodeFailuresLeaveNothingBehind) {
    const Image rgb(2, 2, 8, 3, nullptr, false);
    const Image doubles(2, 2, 64, 3, nullptr, false);
    const std::string existing = folder / "existing.png";
    writeBytes(existing, {1, 2, 3});
    struct Case {
        const char* name;
        const Image* image;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"64-bit image", &doubles, existing},
        {"unknown extension", &rgb, folder / "picture.nothing"},
        {"no extension", &rgb, folder / "picture"},
        {"missing folder", &rgb, folder / "no/such/picture.png"},
        {"empty image", nullptr, folder / "empty.png"},
    };
    const Image empty;
    for (const Case& c : cases) {
        const Image& image = c.image != nullptr ? *c.image : empty;
        try {
            image.save(c.path, true);
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const ExceptionImage& error) {
            EXPECT_EQ(error.getMessage(), "Error while writing image to \"" + c.path + "\"") << c.name;
        }
    }
    EXPECT_EQ(readBytes(existing), (std::vector<uint8_t>{1, 2, 3}));
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++entries;
    EXPECT_EQ(entries, 1u) << "only the existing file";

    std::vector<uint8_t> encoded;
    rgb.encode(encoded, ".png", true);
    EXPECT_TRUE(Image(encoded) == rgb);
    for (const Image* image : {&rgb, &doubles}) {
        try {
            image->encode(encoded, image == &rgb ? ".nothing" : ".png", true);
            ADD_FAILURE() << "no exception";
        } catch (const ExceptionImage& error) {
            EXPECT_EQ(error.getMessage(), "Error while writing image");
        }
    }
}

TEST_F(ImageFilesTest, SaveReplacesAnExistingFile) {
    const std::string path = folder / "picture.png";
    writeBytes(path, {1, 2, 3});
    const std::vector<uint8_t> bytes = {9, 8, 7};
    const Image grey(3, 1, 8, 1, bytes.data(), false);
    grey.save(path, true);
    Image back;
    back.load(path);
    EXPECT_TRUE(back == grey);
}

} // namespace
} // namespace Ormel::Core
