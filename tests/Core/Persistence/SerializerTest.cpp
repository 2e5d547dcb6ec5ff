#include "Core/Persistence/Serializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Core/ByteStreamTestSupport.h"
#include "Core/Utilities/Date.h"
#include "Core/Entities/Entity.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Exception.h"
#include "Core/Entities/Module.h"
#include "Core/OrmelCore.h"
#include "ErrorMessages.h"

namespace Ormel::Core {
namespace {

using Testing::MemoryStream;
using Bytes = std::vector<uint8_t>;

// One value of every serializer type: how it is written, its bytes on a
// little-endian stream, and a reader that checks it comes back unchanged.
struct ValueCase {
    const char* name;
    std::function<void(Serializer&)> write;
    Bytes littleEndian;
    std::function<void(Serializer&)> readAndCheck;
};

std::vector<ValueCase> valueCases() {
    return {
        {"uint8",
         [](Serializer& s) { s.writeUInt8(0xA5); },
         {0xA5},
         [](Serializer& s) {
             uint8_t v = 0;
             s.readUInt8(v);
             EXPECT_EQ(v, 0xA5);
         }},
        {"int8 through writeUInt8",
         [](Serializer& s) { s.writeUInt8(static_cast<int8_t>(-2)); },
         {0xFE},
         [](Serializer& s) {
             int8_t v = 0;
             s.readInt8(v);
             EXPECT_EQ(v, -2);
         }},
        {"char through writeUInt8",
         [](Serializer& s) { s.writeUInt8('z'); },
         {'z'},
         [](Serializer& s) {
             char v = 0;
             s.readChar(v);
             EXPECT_EQ(v, 'z');
         }},
        {"bool",
         [](Serializer& s) { s.writeBool(true).writeBool(false); },
         {0x01, 0x00},
         [](Serializer& s) {
             bool a = false, b = true;
             s.readBool(a).readBool(b);
             EXPECT_TRUE(a);
             EXPECT_FALSE(b);
         }},
        {"int16",
         [](Serializer& s) { s.writeInt16(-2); },
         {0xFE, 0xFF},
         [](Serializer& s) {
             int16_t v = 0;
             s.readInt16(v);
             EXPECT_EQ(v, -2);
         }},
        {"uint16 through writeInt16",
         [](Serializer& s) { s.writeInt16(static_cast<int16_t>(0xBEEF)); },
         {0xEF, 0xBE},
         [](Serializer& s) {
             uint16_t v = 0;
             s.readUInt16(v);
             EXPECT_EQ(v, 0xBEEF);
         }},
        {"int32",
         [](Serializer& s) { s.writeInt32(-123456789); },
         {0xEB, 0x32, 0xA4, 0xF8},
         [](Serializer& s) {
             int32_t v = 0;
             s.readInt32(v);
             EXPECT_EQ(v, -123456789);
         }},
        {"uint32",
         [](Serializer& s) { s.writeUInt32(0x01020304u); },
         {0x04, 0x03, 0x02, 0x01},
         [](Serializer& s) {
             uint32_t v = 0;
             s.readUInt32(v);
             EXPECT_EQ(v, 0x01020304u);
         }},
        {"float",
         [](Serializer& s) { s.writeFloat(1.5f); },
         {0x00, 0x00, 0xC0, 0x3F},
         [](Serializer& s) {
             float v = 0;
             s.readFloat(v);
             EXPECT_EQ(v, 1.5f);
         }},
        {"int64",
         [](Serializer& s) { s.writeInt64(-2); },
         {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         [](Serializer& s) {
             int64_t v = 0;
             s.readInt64(v);
             EXPECT_EQ(v, -2);
         }},
        {"uint64",
         [](Serializer& s) { s.writeUInt64(0x0102030405060708ull); },
         {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01},
         [](Serializer& s) {
             uint64_t v = 0;
             s.readUInt64(v);
             EXPECT_EQ(v, 0x0102030405060708ull);
         }},
        {"double",
         [](Serializer& s) { s.writeDouble(-2.5); },
         {0, 0, 0, 0, 0, 0, 0x04, 0xC0},
         [](Serializer& s) {
             double v = 0;
             s.readDouble(v);
             EXPECT_EQ(v, -2.5);
         }},
        {"string with a zero byte",
         [](Serializer& s) { s.writeString(std::string("a\0b", 3)); },
         {0x03, 0x00, 0x00, 0x00, 'a', 0x00, 'b'},
         [](Serializer& s) {
             std::string v = "previous";
             s.readString(v);
             EXPECT_EQ(v, std::string("a\0b", 3));
         }},
        {"empty string",
         [](Serializer& s) { s.writeString(""); },
         {0x00, 0x00, 0x00, 0x00},
         [](Serializer& s) {
             std::string v = "held text before";
             s.readString(v);
             EXPECT_EQ(v, "");
         }},
    };
}

// The little-endian bytes of each value reversed (a string: only its count).
Bytes bigEndianOf(const ValueCase& c) {
    const std::string name = c.name;
    Bytes bytes = c.littleEndian;
    if (name.find("string") != std::string::npos) {
        std::reverse(bytes.begin(), bytes.begin() + 4);
    } else if (name != "bool") {
        std::reverse(bytes.begin(), bytes.end());
    }
    return bytes;
}

TEST(SerializerTest, EveryTypeRoundTripsInBothByteOrders) {
    for (const ValueCase& c : valueCases()) {
        for (bool littleEndian : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (littleEndian ? " little-endian" : " big-endian"));
            MemoryStream stream;
            stream.littleEndian = littleEndian;
            Serializer serializer(&stream);
            c.write(serializer);
            EXPECT_EQ(stream.bytes, littleEndian ? c.littleEndian : bigEndianOf(c));
            EXPECT_EQ(serializer.getBytesWritten(), stream.bytes.size());

            c.readAndCheck(serializer);
            EXPECT_TRUE(stream.eof());
            EXPECT_EQ(serializer.getBytesRequested(), stream.bytes.size());
        }
    }
}

TEST(SerializerTest, ByteOrderIsTheStreamsNotTheSerializers) {
    // Written big-endian, the same bytes read back little-endian come reversed.
    MemoryStream stream;
    stream.littleEndian = false;
    Serializer serializer(&stream);
    serializer.writeUInt32(0x01020304u);
    EXPECT_TRUE(serializer.isLittleEndian());
    stream.littleEndian = true;
    uint32_t value = 0;
    serializer.readUInt32(value);
    EXPECT_EQ(value, 0x04030201u);
}

TEST(SerializerTest, SeparateReaderAndWriter) {
    MemoryStream source({0x2A, 0x00, 0x00, 0x00});
    MemoryStream sink;
    Serializer serializer(&source, &sink);
    int32_t value = 0;
    serializer.readInt32(value).writeInt32(value + 1);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(sink.bytes, (Bytes{0x2B, 0, 0, 0}));
    EXPECT_TRUE(source.eof());
}

TEST(SerializerTest, ChainedReads) {
    MemoryStream stream;
    Serializer serializer(&stream);
    serializer.writeString("first").writeString("second").writeBool(true);
    std::string a, b;
    bool flag = false;
    serializer.readString(a).readString(b).readBool(flag);
    EXPECT_EQ(a, "first");
    EXPECT_EQ(b, "second");
    EXPECT_TRUE(flag);
}

TEST(SerializerTest, AnyNonZeroByteReadsAsTrue) {
    MemoryStream stream({0x02, 0xFF});
    Serializer serializer(&stream);
    bool a = false, b = false;
    serializer.readBool(a).readBool(b);
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
}

TEST(SerializerTest, ShortInputGivesTheValuesMessage) {
    struct Case {
        size_t width;
        std::function<void(Serializer&)> read;
        const char* message;
    };
    const std::vector<Case> cases = {
        {1,
         [](Serializer& s) {
             int8_t v;
             s.readInt8(v);
         },
         "unable to read a 8 bits integer"},
        {1,
         [](Serializer& s) {
             char v;
             s.readChar(v);
         },
         "unable to read a char"},
        {1,
         [](Serializer& s) {
             uint8_t v;
             s.readUInt8(v);
         },
         "unable to read an unsigned 8 bits integer"},
        {1,
         [](Serializer& s) {
             bool v;
             s.readBool(v);
         },
         "unable to read the bool"},
        {2,
         [](Serializer& s) {
             int16_t v;
             s.readInt16(v);
         },
         "unable to read a 16 bits integer"},
        {2,
         [](Serializer& s) {
             uint16_t v;
             s.readUInt16(v);
         },
         "unable to read an unsigned 16 bits integer"},
        {4,
         [](Serializer& s) {
             int32_t v;
             s.readInt32(v);
         },
         "unable to read a 32 bits integer"},
        {4,
         [](Serializer& s) {
             uint32_t v;
             s.readUInt32(v);
         },
         "unable to read an unsigned 32 bits integer"},
        {4,
         [](Serializer& s) {
             float v;
             s.readFloat(v);
         },
         "unable to read the float"},
        {8,
         [](Serializer& s) {
             int64_t v;
             s.readInt64(v);
         },
         "unable to read a 64 bits integer"},
        {8,
         [](Serializer& s) {
             uint64_t v;
             s.readUInt64(v);
         },
         "unable to read an unsigned 64 bits integer"},
        {8,
         [](Serializer& s) {
             double v;
             s.readDouble(v);
         },
         "unable to read the double"},
        // A string's count is an unsigned 32-bit value.
        {4,
         [](Serializer& s) {
             std::string v;
             s.readString(v);
         },
         "unable to read an unsigned 32 bits integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        MemoryStream stream(Bytes(c.width - 1, 0x11));
        Serializer serializer(&stream);
        EXPECT_EQ(Tests::messageOf<ExceptionCore>([&] { c.read(serializer); }), c.message);
        // Counted before the read, whether or not it delivers.
        EXPECT_EQ(serializer.getBytesRequested(), c.width);
    }
}

TEST(SerializerTest, ShortWriteGivesTheValuesMessage) {
    struct Case {
        size_t width;
        std::function<void(Serializer&)> write;
        const char* message;
    };
    const std::vector<Case> cases = {
        {1, [](Serializer& s) { s.writeUInt8(1); }, "unable to write an unsigned 8 bits integer"},
        {1, [](Serializer& s) { s.writeBool(true); }, "unable to write the bool"},
        {2, [](Serializer& s) { s.writeInt16(1); }, "unable to write a 16 bits integer"},
        {4, [](Serializer& s) { s.writeInt32(1); }, "unable to write a 32 bits integer"},
        {4, [](Serializer& s) { s.writeUInt32(1); }, "unable to write an unsigned 32 bits integer"},
        {4, [](Serializer& s) { s.writeFloat(1); }, "unable to write the float"},
        {8, [](Serializer& s) { s.writeInt64(1); }, "unable to write a 64 bits integer"},
        {8, [](Serializer& s) { s.writeUInt64(1); }, "unable to write an unsigned 64 bits integer"},
        {8, [](Serializer& s) { s.writeDouble(1); }, "unable to write the double"},
        {4, [](Serializer& s) { s.writeString("text"); }, "unable to write an unsigned 32 bits integer"},
        {4, [](Serializer& s) { s.writeEntityRef(nullptr); }, "unable to write an unsigned 32 bits integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        MemoryStream stream;
        stream.writeLimit = c.width - 1;
        Serializer serializer(&stream);
        EXPECT_EQ(Tests::messageOf<ExceptionCore>([&] { c.write(serializer); }), c.message);
        EXPECT_EQ(serializer.getBytesWritten(), c.width);
    }
}

TEST(SerializerTest, StringBytesCutShort) {
    MemoryStream stream({0x05, 0, 0, 0, 'a', 'b'});
    Serializer serializer(&stream);
    std::string value;
    EXPECT_EQ(Tests::messageOf<ExceptionCore>([&] { serializer.readString(value); }), "unable to read the string");

    // The count goes out whole, the bytes do not.
    MemoryStream sink;
    sink.writeLimit = 4;
    Serializer writer(&sink);
    EXPECT_EQ(Tests::messageOf<ExceptionCore>([&] { writer.writeString("abcdef"); }), "unable to write the string");
}

TEST(SerializerTest, StringTooLongForItsCountIsRefusedBeforeAnythingIsWritten) {
    // The view is never read: the length alone decides.
    const char byte = 'x';
    const std::string_view huge(&byte, size_t(UINT32_MAX) + 1);
    MemoryStream stream;
    Serializer serializer(&stream);
    EXPECT_EQ(Tests::messageOf<ExceptionCore>([&] { serializer.writeString(huge); }), "unable to write the string");
    EXPECT_TRUE(stream.bytes.empty());
}

TEST(SerializerTest, CorruptStringLengthAllocatesOnlyWhatTheStreamHolds) {
    // A count of 4 GiB - 1 in front of ten bytes: the read fails with the
    // string's message after asking for no more than one bounded chunk.
    Bytes bytes = {0xFF, 0xFF, 0xFF, 0xFF};
    bytes.insert(bytes.end(), 10, 'x');
    MemoryStream stream(bytes);
    Serializer serializer(&stream);
    std::string value = "kept";
    EXPECT_EQ(Tests::messageOf<ExceptionCore>([&] { serializer.readString(value); }), "unable to read the string");
    EXPECT_LE(stream.largestRead, size_t(1) << 20);
    EXPECT_EQ(value, "kept");
}

TEST(SerializerTest, LongStringsRoundTrip) {
    std::string text(3 * (size_t(1) << 20) + 12345, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char>(i * 7 + i / 13);
    }
    MemoryStream stream;
    Serializer serializer(&stream);
    serializer.writeString(text);
    ASSERT_EQ(stream.bytes.size(), text.size() + 4);
    std::string back;
    serializer.readString(back);
    EXPECT_EQ(back, text);
    EXPECT_TRUE(stream.eof());
}

TEST(SerializerTest, MissingStreams) {
    MemoryStream stream({1, 2, 3, 4});
    Serializer readOnly(&stream, nullptr);
    EXPECT_EQ(Tests::messageOf<ExceptionCore>([&] { readOnly.writeInt32(1); }), "no writer defined");
    EXPECT_EQ(Tests::messageOf<ExceptionCore>([&] { readOnly.write(nullptr, 0); }), "no writer defined");
    EXPECT_EQ(readOnly.getBytesWritten(), 0u);

    Serializer writeOnly(nullptr, &stream);
    uint8_t byte = 0;
    EXPECT_EQ(Tests::messageOf<ExceptionCore>([&] { writeOnly.readUInt8(byte); }), "no reader defined");
    EXPECT_EQ(writeOnly.getBytesRequested(), 0u);
    EXPECT_FALSE(writeOnly.hasFormatVersion());
    EXPECT_EQ(writeOnly.getFormatVersion(), 0);
}

TEST(SerializerTest, WritingNothingDoesNotReachTheWriter) {
    MemoryStream stream;
    Serializer serializer(&stream);
    EXPECT_EQ(serializer.write("x", 0), 0u);
    EXPECT_EQ(stream.writeCalls, 0u);
}

TEST(SerializerTest, PositionRequestsAreNotSupported) {
    MemoryStream stream;
    Serializer serializer(&stream);
    EXPECT_THROW(serializer.tell(), ExceptionNotYetImplemented);
    EXPECT_THROW(serializer.seek(0, 0), ExceptionNotYetImplemented);
    try {
        serializer.tell();
    } catch (const Exception& error) {
        EXPECT_EQ(error.getMessage(), "Not yet implemented");
    }
}

TEST(SerializerTest, StreamOperationsForwardToTheReader) {
    MemoryStream stream({1, 2, 3, 4, 5});
    Serializer serializer(&stream);
    EXPECT_FALSE(serializer.hasFormatVersion());
    stream.formatVersion = 20020037;
    EXPECT_TRUE(serializer.hasFormatVersion());
    EXPECT_EQ(serializer.getFormatVersion(), 20020037);

    serializer.skip(3);
    uint8_t byte = 0;
    serializer.readUInt8(byte);
    EXPECT_EQ(byte, 4);
    EXPECT_FALSE(serializer.eof());
    serializer.readUInt8(byte);
    EXPECT_TRUE(serializer.eof());
}

TEST(SerializerTest, NoneEntityReferenceWritesZeroWithoutTellingTheHook) {
    struct Hook : Serializer::EntityPtrCallback {
        void onEntity(const Entity*) override { ++calls; }
        int calls = 0;
    } hook;
    MemoryStream stream;
    Serializer serializer(&stream);
    serializer.setEntityPtrCallback(&hook);
    serializer.writeEntityRef(nullptr);
    EXPECT_EQ(stream.bytes, (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(hook.calls, 0);
}

// An unregistered entity carrying the given id, as a stream reader makes it.
std::unique_ptr<Entity> entityWithId(uint32_t id) {
    auto entity = std::make_unique<Entity>(Entity::Unregistered{});
    MemoryStream stream;
    Serializer serializer(&stream);
    serializer.writeUInt32(id);
    entity->read(serializer);
    return entity;
}

TEST(SerializerTest, EntityReferenceWritesTheIdAndTellsTheHook) {
    struct Hook : Serializer::EntityPtrCallback {
        void onEntity(const Entity* entity) override { seen.push_back(entity); }
        std::vector<const Entity*> seen;
    } hook;
    const auto entity = entityWithId(7);
    MemoryStream stream;
    Serializer serializer(&stream);
    serializer.writeEntityRef(entity.get()); // no hook installed yet
    serializer.setEntityPtrCallback(&hook);
    serializer.writeEntityRef(entity.get());
    EXPECT_EQ(stream.bytes, (Bytes{7, 0, 0, 0, 7, 0, 0, 0}));
    EXPECT_EQ(hook.seen, (std::vector<const Entity*>{entity.get()}));
}

// A pointer waiting for an entity of the stream being read.
using WaitingPointer = TypedPointerAddress<Entity>;

TEST(SerializerTest, ResolverRegistersTheEntityAndFillsWhatWaitsForIt) {
    constexpr uint32_t storedId = 3900001;
    Entity* first = nullptr;
    Entity* second = nullptr;
    Entity* other = nullptr;
    Serializer::EntityResolver resolver;
    resolver.pending[storedId] = {new WaitingPointer(&first), new WaitingPointer(&second)};
    resolver.pending[storedId + 1] = {new WaitingPointer(&other)};

    auto entity = entityWithId(storedId);
    resolver.entityRead(entity.get());
    EXPECT_EQ(getEntity(storedId), entity.get());
    EXPECT_EQ(first, entity.get());
    EXPECT_EQ(second, entity.get());
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(resolver.pending.count(storedId), 0u);
    EXPECT_EQ(resolver.pending.count(storedId + 1), 1u); // dropped with the resolver
    entity.reset();
    EXPECT_EQ(getEntity(storedId), nullptr);
}

TEST(SerializerTest, DeferringResolverOnlyRegisters) {
    constexpr uint32_t storedId = 3900011;
    Entity* waiting = nullptr;
    Serializer::EntityResolver resolver(false, true);
    resolver.pending[storedId] = {new WaitingPointer(&waiting)};
    auto entity = entityWithId(storedId);
    resolver.entityRead(entity.get());
    EXPECT_EQ(getEntity(storedId), entity.get());
    EXPECT_EQ(waiting, nullptr);
    EXPECT_EQ(resolver.pending.at(storedId).size(), 1u);
}

class CountingModule : public Module {
public:
    std::string getModuleName() const override { return "SerializerTestModule"; }
    void readModule(Serializer& serializer) override { serializer.readInt32(value); }
    int32_t value = 0;
};

TEST(SerializerTest, ModuleBlocksAreFoundByName) {
    CountingModule module;
    OrmelCore::instance()->registerModule(&module);
    MemoryStream stream;
    Serializer serializer(&stream);
    serializer.writeString("SerializerTestModule").writeInt32(42);
    serializer.writeString("serializertestmodule").writeInt32(43);

    EXPECT_EQ(serializer.readModule(), &module);
    EXPECT_EQ(module.value, 42);
    // Names match exactly, case included; nothing beyond the name is read.
    EXPECT_EQ(serializer.readModule(), nullptr);
    int32_t next = 0;
    serializer.readInt32(next);
    EXPECT_EQ(next, 43);
    OrmelCore::instance()->unregisterModule(&module);
}

class RecordingCallback : public AfterDeserializationCallback {
public:
    RecordingCallback(int32_t priority, int tag, std::vector<int>* destroyed)
        : AfterDeserializationCallback(priority), tag(tag), destroyed_(destroyed) {}
    ~RecordingCallback() override { destroyed_->push_back(tag); }
    void run() override {}
    const int tag;

private:
    std::vector<int>* destroyed_;
};

TEST(SerializerTest, CallbacksMoveBehindTheTargetsOwnAndDieWithTheSerializer) {
    std::vector<int> destroyed;
    MemoryStream stream;
    {
        Serializer main(&stream);
        main.addAfterDeserializationCallback(new RecordingCallback(0, 1, &destroyed));
        {
            Serializer job(&stream);
            job.addAfterDeserializationCallback(new RecordingCallback(0, 2, &destroyed));
            job.addAfterDeserializationCallback(new RecordingCallback(5, 3, &destroyed));
            job.addAfterDeserializationCallback(new RecordingCallback(-1, 4, &destroyed));
            EXPECT_EQ(job.countAfterDeserializationCallbacks(), 3u);
            job.moveAfterDeserializationCallbacksTo(main);
            EXPECT_EQ(job.countAfterDeserializationCallbacks(), 0u);
        }
        EXPECT_TRUE(destroyed.empty()); // moved, not dropped with the job
        EXPECT_EQ(main.countAfterDeserializationCallbacks(), 4u);
    }
    // Dropped in registry order: priority -1, then 0 (own before moved), then 5.
    EXPECT_EQ(destroyed, (std::vector<int>{4, 1, 2, 3}));
}

TEST(SerializerTest, DateRoundTripsWithUnsetFields) {
    for (bool littleEndian : {true, false}) {
        MemoryStream stream;
        stream.littleEndian = littleEndian;
        Serializer serializer(&stream);
        Date(2021, 7, 4).write(serializer);
        Date().write(serializer);
        ASSERT_EQ(stream.bytes.size(), 24u);
        EXPECT_EQ(stream.bytes[littleEndian ? 0 : 3], 0xE5); // 2021 = 0x7E5
        Date first(1, 1, 1), second(1, 1, 1);
        first.read(serializer);
        second.read(serializer);
        EXPECT_EQ(first.year, 2021);
        EXPECT_EQ(first.month, 7);
        EXPECT_EQ(first.day, 4);
        EXPECT_EQ(second.year, -1);
        EXPECT_EQ(second.month, -1);
        EXPECT_EQ(second.day, -1);
    }
}

} // namespace
} // namespace Ormel::Core
