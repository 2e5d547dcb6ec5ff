#include "Core/Persistence/WriteBuffer.h"

#include "Core/Exception.h"
#include "Core/Persistence/ReadBuffer.h"
#include "Core/Persistence/Serializer.h"

#include "Core/ByteStreamTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace Ormel::Core;
using namespace Ormel::Core::Testing;
using Ormel::ExceptionCore;
using Ormel::ExceptionNotYetImplemented;

std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

TEST(WriteBufferTest, GrowsByWholeStepsAndKeepsTheTailZero) {
    struct Step {
        size_t size;
        uint64_t capacity; // after the write
    };
    const Step steps[] = {{10, 256}, {300, 512}, {0, 512}, {202, 512}, {1, 768}, {1000, 1536}};
    WriteBuffer buffer;
    EXPECT_EQ(buffer.getGrowthStep(), 256u);
    EXPECT_EQ(buffer.getCapacity(), 0u);
    std::vector<uint8_t> expected;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.size);
        const std::vector<uint8_t> bytes = pattern(step.size, static_cast<uint8_t>(expected.size()));
        EXPECT_EQ(buffer.write(bytes.data(), bytes.size()), step.size);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        EXPECT_EQ(buffer.getSize(), expected.size());
        EXPECT_EQ(buffer.getCapacity(), step.capacity);
        ASSERT_EQ(std::vector<uint8_t>(buffer.getData(), buffer.getData() + buffer.getSize()), expected);
        for (uint64_t i = buffer.getSize(); i < buffer.getCapacity(); ++i)
            ASSERT_EQ(buffer.getData()[i], 0) << i;
    }
}

TEST(WriteBufferTest, SerializeWritesTheSizeThenTheBytes) {
    WriteBuffer buffer;
    const std::vector<uint8_t> first = pattern(10, 1);
    const std::vector<uint8_t> second = pattern(300, 2);
    buffer.write(first.data(), first.size());
    buffer.write(second.data(), second.size());

    for (bool littleEndian : {true, false}) {
        SCOPED_TRACE(littleEndian);
        MemoryStream stream;
        stream.littleEndian = littleEndian;
        Serializer serializer(&stream);
        buffer.serialize(serializer);
        ASSERT_EQ(stream.bytes.size(), 8u + 310u);
        uint64_t size = 0;
        serializer.readUInt64(size);
        EXPECT_EQ(size, 310u);
        EXPECT_EQ(stream.bytes[littleEndian ? 0 : 7], 310 & 0xFF);
        std::vector<uint8_t> content(stream.bytes.begin() + 8, stream.bytes.end());
        std::vector<uint8_t> expected = first;
        expected.insert(expected.end(), second.begin(), second.end());
        EXPECT_EQ(content, expected); // only the used bytes, never the zero tail

        // A memory read buffer takes the block back as it was.
        stream.position = 0;
        ReadBuffer readBack;
        readBack.fillFromSerializer(serializer);
        EXPECT_EQ(std::vector<uint8_t>(readBack.getData(), readBack.getData() + readBack.getSize()), expected);
    }
}

TEST(WriteBufferTest, CopiesOutAsTheyAre) {
    WriteBuffer buffer;
    EXPECT_EQ(buffer.toString(), "");
    MemoryStream empty;
    EXPECT_EQ(buffer.writeTo(empty), 0u);
    EXPECT_TRUE(empty.bytes.empty());

    // Values serialised into a buffer come out unchanged, in one write.
    Serializer into(nullptr, &buffer);
    into.writeUInt32(0x64636261).writeString("xyz");
    EXPECT_EQ(buffer.toString(), std::string("abcd\x03\0\0\0xyz", 11));
    MemoryStream target;
    EXPECT_EQ(buffer.writeTo(target), 11u);
    EXPECT_EQ(target.writeCalls, 1u);
    EXPECT_EQ(std::string(target.bytes.begin(), target.bytes.end()), buffer.toString());

    // A writer that takes less answers less.
    MemoryStream narrow;
    narrow.writeLimit = 4;
    EXPECT_EQ(buffer.writeTo(narrow), 4u);
}

TEST(WriteBufferTest, FailedWritesAndMissingPositionAreReported) {
    WriteBuffer block;
    const std::vector<uint8_t> bytes = pattern(20, 3);
    block.write(bytes.data(), bytes.size());
    MemoryStream narrow;
    narrow.writeLimit = 9; // the size goes through, the 20 bytes do not
    Serializer serializer(&narrow);
    try {
        block.serialize(serializer);
        ADD_FAILURE() << "no exception";
    } catch (const ExceptionCore& e) {
        EXPECT_EQ(e.getMessage(), "unable to write the buffer");
    }

    WriteBuffer buffer;
    buffer.write("abc", 3);
    EXPECT_THROW(buffer.tell(), ExceptionNotYetImplemented);
    EXPECT_THROW(buffer.seek(0, 0), ExceptionNotYetImplemented);
    EXPECT_EQ(buffer.printf("%d-%s", 42, "x"), 4);
    EXPECT_EQ(buffer.toString(), "abc42-x");
    EXPECT_TRUE(buffer.isLittleEndian());
}

} // namespace
