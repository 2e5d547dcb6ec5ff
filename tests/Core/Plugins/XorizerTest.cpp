// The scrambling filter of plug-in packages.

#include "Core/ByteStreamTestSupport.h"
#include "Core/Exception.h"
#include "Core/Plugins/Xorizer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace Ormel::Core {
namespace {

using Testing::MemoryStream;

const std::string kKey = "k3y!";

std::vector<uint8_t> countingBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), uint8_t(0));
    return bytes;
}

// Reads the whole stream in reads of the given sizes, cycling through them.
std::vector<uint8_t> readInPieces(const std::vector<uint8_t>& scrambled, const std::vector<size_t>& sizes) {
    MemoryStream inner(scrambled);
    Xorizer reader(&inner, kKey);
    std::vector<uint8_t> result;
    for (size_t i = 0;; ++i) {
        std::vector<uint8_t> piece(sizes[i % sizes.size()]);
        const size_t count = reader.read(piece.data(), piece.size());
        if (count == 0)
            return result;
        result.insert(result.end(), piece.begin(), piece.begin() + long(count));
    }
}

TEST(Xorizer, ByteKIsCombinedWithKeyByteKModuloTheKeyLength) {
    const std::vector<uint8_t> plain = countingBytes(10);
    MemoryStream inner;
    Xorizer writer(&inner, kKey);
    std::vector<uint8_t> data = plain;
    EXPECT_EQ(writer.write(data.data(), data.size()), 10u);
    EXPECT_EQ(data, plain) << "the caller's bytes stay as they were";
    ASSERT_EQ(inner.bytes.size(), 10u);
    for (size_t k = 0; k < 10; ++k)
        EXPECT_EQ(inner.bytes[k], uint8_t(plain[k] ^ uint8_t(kKey[k % kKey.size()]))) << k;
}

TEST(Xorizer, ReadSizesDoNotChangeTheDescrambledBytes) {
    const std::vector<uint8_t> plain = countingBytes(100);
    MemoryStream scrambled;
    Xorizer(&scrambled, kKey).write(plain.data(), plain.size());
    for (const std::vector<size_t>& sizes :
         std::vector<std::vector<size_t>>{{100}, {1}, {7}, {92}, {1, 7, 92}, {300}})
        EXPECT_EQ(readInPieces(scrambled.bytes, sizes), plain) << "first read size " << sizes.front();
}

TEST(Xorizer, WritesInPiecesReadBackWhole) {
    const std::vector<uint8_t> plain = countingBytes(50);
    MemoryStream inner;
    Xorizer writer(&inner, kKey);
    writer.write(plain.data(), 3);
    writer.write(plain.data() + 3, 0);
    writer.write(plain.data() + 3, 47);
    EXPECT_EQ(readInPieces(inner.bytes, {50}), plain);
}

TEST(Xorizer, EmptyKeyPassesBytesUnchanged) {
    const std::vector<uint8_t> plain = countingBytes(20);
    MemoryStream inner;
    Xorizer writer(&inner, "");
    writer.write(plain.data(), plain.size());
    EXPECT_EQ(inner.bytes, plain);
    MemoryStream source(plain);
    Xorizer reader(&source, "");
    std::vector<uint8_t> read(20);
    EXPECT_EQ(reader.read(read.data(), read.size()), 20u);
    EXPECT_EQ(read, plain);
}

TEST(Xorizer, SkipKeepsTheKeyPosition) {
    const std::vector<uint8_t> plain = countingBytes(10);
    MemoryStream inner(plain);
    Xorizer reader(&inner, kKey);
    reader.skip(3);
    uint8_t byte = 0;
    ASSERT_EQ(reader.read(&byte, 1), 1u);
    // The byte at offset 3 meets the key byte that the first skipped byte would have.
    EXPECT_EQ(byte, uint8_t(plain[3] ^ uint8_t(kKey[0])));
}

TEST(Xorizer, HasNoPositionAndIsLittleEndian) {
    MemoryStream inner;
    Xorizer filter(&inner, kKey);
    EXPECT_TRUE(filter.IReader::isLittleEndian());
    EXPECT_TRUE(filter.IWriter::isLittleEndian());
    EXPECT_FALSE(filter.hasFormatVersion());
    EXPECT_THROW(filter.tell(), ExceptionNotYetImplemented);
    EXPECT_THROW(filter.seek(0, 0), ExceptionNotYetImplemented);
}

} // namespace
} // namespace Ormel::Core
