#include "Core/Persistence/ReadBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zlib.h>

#include "Core/ByteStreamTestSupport.h"
#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"

namespace Ormel::Core {
namespace {

using Testing::MemoryStream;
using Bytes = std::vector<uint8_t>;

Bytes compress(const std::string& text) {
    uLongf length = compressBound(text.size());
    Bytes out(length);
    EXPECT_EQ(::compress(out.data(), &length, reinterpret_cast<const Bytef*>(text.data()), text.size()),
              Z_OK);
    out.resize(length);
    return out;
}

std::string contentOf(const ReadBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.getData()), buffer.getSize());
}

std::string uncompressMessage(ReadBuffer& buffer, const Bytes& input, int32_t expected) {
    try {
        buffer.uncompress(input.data(), input.size(), expected);
    } catch (const Exception& error) {
        return error.getClassName() + ": " + error.getMessage();
    }
    return "no exception";
}

TEST(ReadBufferTest, ReadsNoFurtherThanItsSize) {
    const char text[] = "0123456789";
    ReadBuffer buffer(text, 10);
    char out[16] = {};
    EXPECT_EQ(buffer.read(out, 6), 6u);
    EXPECT_FALSE(buffer.eof());
    EXPECT_EQ(buffer.read(out, 10), 4u);
    EXPECT_EQ(std::string(out, 4), "6789");
    EXPECT_TRUE(buffer.eof());
    EXPECT_EQ(buffer.read(out, 10), 0u);

    buffer.skip(-10);
    EXPECT_EQ(buffer.read(out, 2), 2u);
    buffer.skip(100);
    EXPECT_TRUE(buffer.eof());
    EXPECT_EQ(buffer.read(out, 1), 0u);
}

TEST(ReadBufferTest, FormatVersionAndByteOrderAreSetByItsUsers) {
    ReadBuffer buffer;
    EXPECT_TRUE(buffer.eof());
    EXPECT_FALSE(buffer.hasFormatVersion());
    EXPECT_EQ(buffer.getFormatVersion(), -1);
    buffer.setFormatVersion(0);
    EXPECT_TRUE(buffer.hasFormatVersion());

    // A serializer placed on the buffer follows the buffer's byte order.
    const uint8_t bigEndian[] = {0x01, 0x02, 0x03, 0x04};
    ReadBuffer data(bigEndian, 4);
    EXPECT_TRUE(data.isLittleEndian());
    data.setLittleEndian(false);
    Serializer serializer(&data, nullptr);
    uint32_t value = 0;
    serializer.readUInt32(value);
    EXPECT_EQ(value, 0x01020304u);
}

TEST(ReadBufferTest, FillFromSerializer) {
    MemoryStream stream;
    Serializer writer(&stream);
    writer.writeUInt64(0).writeUInt64(5).writeUInt8('h');
    stream.bytes.insert(stream.bytes.end(), {'e', 'l', 'l', 'o'});
    writer.writeUInt32(77);

    Serializer reader(&stream);
    ReadBuffer buffer;
    buffer.fillFromSerializer(reader);
    EXPECT_EQ(buffer.getSize(), 0u);
    EXPECT_TRUE(buffer.eof());
    EXPECT_EQ(stream.position, 8u); // nothing beyond the length was read

    buffer.fillFromSerializer(reader);
    EXPECT_EQ(contentOf(buffer), "hello");
    EXPECT_EQ(buffer.getPosition(), 0u);
    uint32_t after = 0;
    reader.readUInt32(after);
    EXPECT_EQ(after, 77u);
}

TEST(ReadBufferTest, FillFromSerializerPassesTheSerializersErrorOn) {
    MemoryStream stream({1, 2, 3});
    Serializer reader(&stream);
    ReadBuffer buffer;
    try {
        buffer.fillFromSerializer(reader);
        FAIL() << "no exception";
    } catch (const ExceptionCore& error) {
        EXPECT_EQ(error.getMessage(), "unable to read an unsigned 64 bits integer");
    }
}

TEST(ReadBufferTest, BlockCutShortHoldsOnlyWhatWasThere) {
    // A corrupt length of 2^40 in front of three bytes: the buffer keeps the
    // three bytes and never asks for more than a bounded chunk at once.
    MemoryStream stream;
    Serializer writer(&stream);
    writer.writeUInt64(uint64_t(1) << 40);
    stream.bytes.insert(stream.bytes.end(), {'a', 'b', 'c'});
    Serializer reader(&stream);
    ReadBuffer buffer;
    buffer.fillFromSerializer(reader);
    EXPECT_EQ(contentOf(buffer), "abc");
    EXPECT_LE(stream.largestRead, size_t(1) << 20);
    EXPECT_LE(buffer.getCapacity(), uint64_t(1) << 20);
}

TEST(ReadBufferTest, FillFromReaderReusesItsRoom) {
    MemoryStream source(Bytes(3 * (size_t(1) << 20) + 10, 'q'));
    ReadBuffer buffer;
    EXPECT_EQ(buffer.fillFromReader(source, 3 * (uint64_t(1) << 20)), 3 * (uint64_t(1) << 20));
    const uint64_t room = buffer.getCapacity();
    EXPECT_EQ(buffer.fillFromReader(source, 100), 10u); // only ten bytes left
    EXPECT_EQ(contentOf(buffer), std::string(10, 'q'));
    EXPECT_EQ(buffer.getCapacity(), room); // grown, never shrunk
}

TEST(ReadBufferTest, UncompressWithKnownAndUnknownSize) {
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    const Bytes packed = compress(text);

    ReadBuffer known;
    known.uncompress(packed.data(), packed.size(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(contentOf(known), text);
    EXPECT_EQ(known.getPosition(), 0u);

    ReadBuffer unknown;
    unknown.uncompress(packed.data(), packed.size(), -1);
    EXPECT_EQ(contentOf(unknown), text);
}

TEST(ReadBufferTest, UnknownSizeDoublesUntilTheStreamFits) {
    // Four MiB of one byte squeeze about a thousand times: far beyond the first
    // guess of ten times the input.
    const std::string text(4 << 20, 'z');
    const Bytes packed = compress(text);
    ASSERT_GT(text.size(), packed.size() * 100);
    ReadBuffer buffer;
    buffer.uncompress(packed.data(), packed.size(), -1);
    EXPECT_EQ(buffer.getSize(), text.size());
    EXPECT_EQ(buffer.getCapacity(), text.size()); // exactly the decompressed bytes
    EXPECT_EQ(contentOf(buffer), text);
}

TEST(ReadBufferTest, ReadThroughASerializerAfterUncompress) {
    MemoryStream stream;
    Serializer writer(&stream);
    writer.writeString("annotation").writeDouble(0.25);
    const Bytes packed = compress(std::string(stream.bytes.begin(), stream.bytes.end()));

    ReadBuffer buffer;
    buffer.uncompress(packed.data(), packed.size(), -1);
    Serializer reader(&buffer, nullptr);
    std::string name;
    double value = 0;
    reader.readString(name).readDouble(value);
    EXPECT_EQ(name, "annotation");
    EXPECT_EQ(value, 0.25);
    EXPECT_TRUE(buffer.eof());
}

TEST(ReadBufferTest, CorruptStreamsFailInBothForms) {
    const std::string text(5000, 'k');
    Bytes truncated = compress(text);
    truncated.resize(truncated.size() / 2);
    Bytes garbage = {'n', 'o', 't', ' ', 'z', 'l', 'i', 'b'};
    const std::vector<Bytes> inputs = {garbage, truncated, Bytes{}};

    for (const Bytes& input : inputs) {
        for (int32_t expected : {-1, 5000}) {
            SCOPED_TRACE(std::to_string(input.size()) + " bytes, expected " + std::to_string(expected));
            const char held[] = "held";
            ReadBuffer buffer(held, 4);
            char first = 0;
            buffer.read(&first, 1);
            EXPECT_EQ(uncompressMessage(buffer, input, expected), "Exception: uncompress error");
            EXPECT_EQ(buffer.getSize(), 4u);
            EXPECT_EQ(buffer.getPosition(), 1u);
        }
    }
}

TEST(ReadBufferTest, KnownSizeTooSmallFails) {
    const Bytes packed = compress(std::string(100, 'a'));
    ReadBuffer buffer;
    EXPECT_EQ(uncompressMessage(buffer, packed, 99), "Exception: uncompress error");
    EXPECT_EQ(buffer.getSize(), 0u);
}

} // namespace
} // namespace Ormel::Core
