// Resources compiled into the program: joining the pieces, unpacking the bzip2
// stream (only a complete stream yields content) and writing a resource to a
// file.

#include "Core/Resources/CompiledResources.h"

#include "Core/Exception.h"
#include "Core/CompiledResourcesTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Ormel::Core {
namespace {

namespace fs = std::filesystem;
using Testing::PackedPieces;
using Testing::packText;

// Bytes that bzip2 cannot shrink, the same for every run.
std::string noise(std::size_t length, std::uint32_t seed) {
    std::string text(length, '\0');
    for (char& c : text) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return text;
}

// Text that compresses well but not to nothing: numbered lines.
std::string lines(std::size_t length) {
    std::string text;
    for (int i = 0; text.size() < length; ++i)
        text += "<function name=\"f" + std::to_string(i * 7919 % 100003) + "\" group=\"g" + std::to_string(i % 13) + "\"/>\n";
    text.resize(length);
    return text;
}

// A content whose packed stream is exactly packedSize bytes long. Noise packs
// to about 1.3 bytes a byte, with some jitter: estimate the length, then try
// the lengths around it, with other noise when none fits.
std::string contentPackingTo(std::size_t packedSize) {
    for (std::uint32_t seed = 1; seed < 20; ++seed) {
        std::size_t estimate = packedSize;
        for (int step = 0; step < 4; ++step)
            estimate = estimate * packedSize / packText(noise(estimate, seed)).size();
        for (std::size_t length = estimate - 8; length <= estimate + 8; ++length) {
            std::string content = noise(length, seed);
            if (packText(content).size() == packedSize)
                return content;
        }
    }
    ADD_FAILURE() << "no content packs to " << packedSize << " bytes";
    return {};
}

TEST(CompiledResourcesTest, ContentsRoundTripThroughPieces) {
    struct Case {
        const char* label;
        std::string content;
    };
    const std::vector<Case> cases{
        {"empty file", ""},
        {"one byte", "x"},
        {"1024 bytes", noise(1024, 7)},
        {"1025 bytes", noise(1025, 7)},
        // Unpacks through many refills of the smallest output buffer.
        {"large, well compressed", lines(300000)},
        // Packed size above 128 KiB: the output buffer is at its largest.
        {"large, incompressible", noise(200000, 3)},
        {"every byte value", [] {
             std::string all;
             for (int i = 0; i < 256; ++i)
                 all += static_cast<char>(i);
             return all;
         }()},
    };
    for (const Case& each : cases) {
        const PackedPieces pieces(packText(each.content));
        EXPECT_EQ(pieces.pieceCount(), (pieces.size() + 1023) / 1024) << each.label;
        EXPECT_EQ(joinResourceChunks(pieces.pieces(), pieces.size()), each.content) << each.label;
        EXPECT_EQ(joinResourceChunks(pieces.resource()), each.content) << each.label;
    }
}

TEST(CompiledResourcesTest, PackedSizesAtThePieceBoundary) {
    // 1024 packed bytes fill exactly one piece; 1025 need a second piece that
    // holds a single byte, which must be read and nothing past it.
    for (const std::size_t packedSize : {std::size_t{1024}, std::size_t{1025}, std::size_t{2048}, std::size_t{2049}}) {
        const std::string content = contentPackingTo(packedSize);
        const PackedPieces pieces(packText(content));
        ASSERT_EQ(pieces.size(), packedSize);
        EXPECT_EQ(pieces.pieceCount(), (packedSize + 1023) / 1024);
        EXPECT_EQ(joinResourceChunks(pieces.pieces(), pieces.size()), content) << packedSize;
    }
}

TEST(CompiledResourcesTest, NothingPackedGivesAnEmptyText) {
    EXPECT_EQ(joinResourceChunks(nullptr, 0), "");
    EXPECT_EQ(unpackResource(""), "");
}

TEST(CompiledResourcesTest, StreamCutShortGivesAnEmptyText) {
    const std::string small = packText("<module name=\"Cut\"/>\n");
    for (std::size_t length = 1; length < small.size(); ++length)
        EXPECT_EQ(unpackResource(small.substr(0, length)), "") << "cut after " << length << " of " << small.size();

    // Cut after much content was already produced: none of it may come back.
    const std::string large = packText(lines(300000));
    for (const std::size_t length : {large.size() / 2, large.size() - 10, large.size() - 1})
        EXPECT_EQ(unpackResource(large.substr(0, length)), "") << "cut after " << length << " of " << large.size();
}

TEST(CompiledResourcesTest, DamagedOrForeignDataGivesAnEmptyText) {
    // Two blocks (block size 1 holds 100 kB): the first unpacks fine before
    // the damage in the second is found, and still nothing may come back.
    const std::string content = lines(150000);
    std::string twoBlocks = packText(content, 1);
    ASSERT_EQ(unpackResource(twoBlocks), content);
    twoBlocks[twoBlocks.size() - 200] ^= 0x55;

    std::string badCrc = packText("<module name=\"Crc\"/>\n");
    badCrc[badCrc.size() - 2] ^= 0x01; // inside the stream's combined check value

    const std::vector<std::pair<const char*, std::string>> cases{
        {"damaged second block", twoBlocks},
        {"wrong check value", badCrc},
        {"no bzip2 stream", "<module name=\"Plain\"/>"},
        {"header only", "BZh9"},
        {"bad block size", "BZh0" + packText("abc").substr(4)},
    };
    for (const auto& [label, packed] : cases) {
        EXPECT_EQ(unpackResource(packed), "") << label;
        const PackedPieces pieces(packed);
        EXPECT_EQ(joinResourceChunks(pieces.resource()), "") << label;
    }
}

TEST(CompiledResourcesTest, BytesAfterTheStreamAreIgnored) {
    const std::string content = lines(5000);
    const std::string packed = packText(content);
    EXPECT_EQ(unpackResource(packed + "trailing garbage"), content);
    EXPECT_EQ(unpackResource(packed + std::string(3000, '\0')), content);
    EXPECT_EQ(unpackResource(packed + packText("second stream")), content);
}

class UnpackResourceToFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ormel-resources-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    static std::string readAll(const fs::path& path) {
        std::ifstream stream(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    }

    fs::path root_;
};

TEST_F(UnpackResourceToFileTest, WritesIntoNewFoldersAndReplacesAnOldFile) {
    const std::string content = noise(3000, 11);
    const PackedPieces pieces(packText(content));
    const fs::path target = root_ / "doc" / "images" / "logo.png";
    unpackResourceToFile(pieces.pieces(), pieces.size(), target.string());
    EXPECT_EQ(readAll(target), content);

    // A longer file already there is replaced, not overwritten in part.
    {
        std::ofstream old(target, std::ios::binary | std::ios::trunc);
        old << std::string(10000, 'o');
    }
    const std::string shorter = "body { margin: 0 }\n";
    const PackedPieces stylePieces(packText(shorter));
    unpackResourceToFile(stylePieces.pieces(), stylePieces.size(), target.string());
    EXPECT_EQ(readAll(target), shorter);
}

TEST_F(UnpackResourceToFileTest, UnopenablePathFails) {
    const PackedPieces pieces(packText("content"));
    // A folder cannot be opened as a file.
    const std::string path = root_.string();
    try {
        unpackResourceToFile(pieces.pieces(), pieces.size(), path);
        FAIL() << "no exception";
    } catch (const ExceptionFile& error) {
        EXPECT_EQ(error.getMessage(), "Invalid file path '" + path + "'");
    }
    EXPECT_TRUE(fs::is_directory(root_));
}

} // namespace
} // namespace Ormel::Core
