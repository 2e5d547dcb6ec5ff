#include "Core/Json/JSONWriter.h"
#include "Core/Exception.h"
#include "Core/Persistence/File.h"
#include "Core/Persistence/IWriter.h"
#include "Core/Json/JSONReader.h"
#include "Core/Persistence/MemoryFile.h"
#include "Core/Persistence/RegularFile.h"
#include "Core/Text/StringUtils.h"
#include "Core/Zip/ZipParallelWriter.h"

#include "Core/SystemTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace Ormel::Core {
namespace {

// Collects everything written and the size of every write call.
class TextWriter : public IWriter {
public:
    size_t write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
        writes.push_back(size);
        return size;
    }

    std::string text;
    std::vector<size_t> writes;
};

template <class Call> void expectMessage(Call call, const std::string& message) {
    try {
        call();
        ADD_FAILURE() << "no exception, expected \"" << message << "\"";
    } catch (const Exception& error) {
        EXPECT_EQ(error.getMessage(), message);
    }
}

TEST(JSONWriterTest, WritesTheIndentedLayoutByteForByte) {
    TextWriter out;
    JSONWriter writer(out);
    writer.beginObject("");
    writer.writeString("a", "x");
    writer.beginArray("b");
    writer.writeKey("");
    writer.writeRaw("1");
    writer.writeKey("");
    writer.writeRaw("2");
    writer.endArray();
    writer.endObject();
    EXPECT_EQ(out.text, "{\n \"a\" : \"x\",\n \"b\" : [\n  1,\n  2]}");
    EXPECT_EQ(writer.getDepth(), 0);
}

TEST(JSONWriterTest, CommasSeparateItemsAtEveryDepthButNeverLeadAContainer) {
    TextWriter out;
    JSONWriter writer(out);
    writer.beginArray("");
    writer.beginObject("");
    writer.beginObject("inner");
    writer.endObject();
    writer.writeKey("n");
    writer.writeRaw("3");
    writer.endObject();
    writer.beginArray("");
    writer.endArray();
    writer.writeString("", "s");
    writer.endArray();
    EXPECT_EQ(out.text, "[\n {\n  \"inner\" : {\n},\n  \"n\" : 3},\n [\n],\n \"s\"]");
}

TEST(JSONWriterTest, EscapesWhatJsonRequires) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"a\"b", "a\\\"b"},
        {"back\\slash", "back\\\\slash"},
        {"\\\"", "\\\\\\\""},
        {"line\nfeed", "line\\nfeed"},
        {"\t\r\b\f", "\\t\\r\\b\\f"},
        {std::string("\x01|\x1f|\0|", 6), "\\u0001|\\u001f|\\u0000|"},
        {"caf\xc3\xa9 / \x7f", "caf\xc3\xa9 / \x7f"},
        {"", ""},
    };
    for (const auto& [raw, escaped] : cases) {
        EXPECT_EQ(JSONWriter::escape(raw), escaped) << raw;
        EXPECT_EQ(JSONWriter::quote(raw), "\"" + escaped + "\"") << raw;
    }
}

TEST(JSONWriterTest, KeysAreEscapedLikeStrings) {
    TextWriter out;
    JSONWriter writer(out);
    writer.writeString("k\\\"\n", "v");
    EXPECT_EQ(out.text, "\"k\\\\\\\"\\n\" : \"v\"");
}

// The written text must be JSON for an independent reader, and our own reader
// must give back exactly the keys and strings that went in.
TEST(JSONWriterTest, AwkwardKeysAndStringsAreValidJsonAndReadBackEqual) {
    const std::vector<std::string> texts = {
        "quote \" inside",
        "back\\slash",
        "new\nline",
        std::string("ctrl \x01 one"),
        "tab\tand\rreturn",
        "\\\"\\n literal",
        "caf\xc3\xa9",
        "\xf0\x9f\x98\x80 emoji",
        "trailing \\",
        std::string("\x1f\x7f"),
        "",
    };
    Testing::ScratchFolder folder;
    const std::string path = folder / "awkward.json";
    {
        RegularFile file(path);
        file.open(FILE_MODE_WRITE);
        JSONWriter writer(file);
        writer.beginObject("");
        for (size_t i = 0; i < texts.size(); ++i)
            writer.writeString("key " + std::to_string(i) + " " + texts[i], texts[i]);
        writer.beginArray("list");
        for (const auto& text : texts)
            writer.writeString("", text);
        writer.endArray();
        writer.endObject();
        file.close();
    }

    const std::string command = "/usr/bin/python3 -m json.tool '" + path + "' > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << Testing::readText(path);

    const std::string written = Testing::readText(path);
    const auto root = JSONReader::parse(written.c_str());
    ASSERT_TRUE(root) << written;
    ASSERT_TRUE(root->isObject());
    EXPECT_EQ(root->getObject().size(), texts.size() + 1);
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto* value = root->child(utf8ToWide("key " + std::to_string(i) + " " + texts[i]));
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(value->getString(), utf8ToWide(texts[i])) << i;
    }
    const auto* list = root->child(u"list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getArray().size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(list->getArray()[i]->getString(), utf8ToWide(texts[i])) << i;
}

TEST(JSONWriterTest, FormatsNumbersAsShortDecimals) {
    const std::pair<double, const char*> cases[] = {
        {1.5, "1.5"},
        {2.0, "2"},
        {-0.0001, "-0.0001"},
        {0.0, "0"},
        {-0.0, "-0"},
        {1e-6, "0.000001"},
        {0.1, "0.1"},
        {-123456.75, "-123456.75"},
        {1e20, "100000000000000000000"},
        // No fixed form with six decimals may swallow small values.
        {1e-7, "1e-07"},
        {-1e-7, "-1e-07"},
        {1e21, "1e+21"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {5e-324, "5e-324"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(JSONWriter::formatNumber(value), text) << value;
}

TEST(JSONWriterTest, NumbersReadBackToTheSameDouble) {
    std::vector<double> values = {0.1,
                                  0.3,
                                  1.0 / 3.0,
                                  2.0 / 3.0 * 1e-7,
                                  123456789.123456789,
                                  9007199254740993.0,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::epsilon(),
                                  -2.2250738585072009e-308,
                                  0.000001,
                                  0.0000009999999999999999};
    // Random bit patterns cover every exponent; the fixed seed keeps failures
    // reproducible.
    std::mt19937_64 random(20240611);
    while (values.size() < 5000) {
        const uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof(value));
        if (std::isfinite(value))
            values.push_back(value);
    }
    for (double value : values) {
        const std::string text = JSONWriter::formatNumber(value);
        const auto parsed = JSONReader::parse(text.c_str());
        ASSERT_TRUE(parsed) << text;
        ASSERT_TRUE(parsed->isNumber()) << text;
        const double back = parsed->getNumber();
        uint64_t expectedBits, actualBits;
        std::memcpy(&expectedBits, &value, sizeof(value));
        std::memcpy(&actualBits, &back, sizeof(back));
        ASSERT_EQ(actualBits, expectedBits) << text;
    }
}

TEST(JSONWriterTest, RefusesNumbersWithoutJsonForm) {
    const std::pair<double, const char*> cases[] = {
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& [value, name] : cases) {
        expectMessage([&] { JSONWriter::formatNumber(value); },
                      std::string("Unable to write the number ") + name +
                          " in JSON: only finite numbers have a JSON form");
        EXPECT_THROW(JSONWriter::formatNumber(value), ExceptionCore);
    }
}

TEST(JSONWriterTest, OutputFailuresPassThrough) {
    RegularFile closed("/nonexistent/never-opened.json");
    JSONWriter writer(closed);
    EXPECT_THROW(writer.beginObject(""), ExceptionFile);
}

// A file that records being closed, to watch the writer's owned output.
class ClosingFile : public File {
public:
    ClosingFile(int& closes) : File("owned"), closes_(closes) {}
    size_t write(const void*, size_t size) override { return size; }
    int close() override {
        ++closes_;
        return 0;
    }

private:
    int& closes_;
};

class OwningWriter : public JSONWriter {
public:
    OwningWriter(File* file) : JSONWriter(*file) { ownedOutput_.reset(file); }
};

TEST(JSONWriterTest, ClosesAnOwnedOutputWhenItGoes) {
    int closes = 0;
    {
        OwningWriter writer(new ClosingFile(closes));
        writer.writeRaw("1");
    }
    EXPECT_EQ(closes, 1);
}

std::string bytes(size_t count, char fill) {
    return std::string(count, fill);
}

TEST(MemoryFileTest, GrowsByWholeChunks) {
    MemoryFile file("full.bin");
    const std::string full = bytes(MemoryFile::CHUNK_SIZE, 'a');
    EXPECT_EQ(file.write(full.data(), full.size()), full.size());
    TextWriter one;
    file.writeTo(one);
    EXPECT_EQ(one.writes, std::vector<size_t>{MemoryFile::CHUNK_SIZE});

    EXPECT_EQ(file.write("b", 1), 1u);
    EXPECT_EQ(file.getSize(), 65537u);
    TextWriter two;
    file.writeTo(two);
    EXPECT_EQ(two.writes, (std::vector<size_t>{MemoryFile::CHUNK_SIZE, 1}));
    EXPECT_EQ(two.text, full + "b");
}

TEST(MemoryFileTest, KeepsLargeAndSmallWritesInOrder) {
    MemoryFile file("mixed.bin");
    std::string expected;
    std::mt19937 random(7);
    for (int i = 0; i < 40; ++i) {
        std::string block = bytes(random() % 50000, static_cast<char>('a' + i % 26));
        if (i % 5 == 0)
            block = bytes(3 * MemoryFile::CHUNK_SIZE + 17, static_cast<char>('A' + i % 26));
        file.write(block.data(), block.size());
        expected += block;
    }
    EXPECT_EQ(file.getSize(), expected.size());
    TextWriter out;
    file.writeTo(out);
    EXPECT_EQ(out.text, expected);
    for (size_t size : out.writes)
        EXPECT_LE(size, MemoryFile::CHUNK_SIZE);
}

TEST(MemoryFileTest, EmptyFileWritesNothing) {
    MemoryFile file("empty.bin");
    EXPECT_EQ(file.write(nullptr, 0), 0u);
    EXPECT_EQ(file.getSize(), 0u);
    TextWriter out;
    file.writeTo(out);
    EXPECT_TRUE(out.writes.empty());
}

TEST(MemoryFileTest, IsAWriteOnlyFileInMemory) {
    MemoryFile file("dir/name.json");
    EXPECT_EQ(file.getPath(), "dir/name.json");
    EXPECT_TRUE(file.isOpen());
    EXPECT_FALSE(file.isOnDisk());
    EXPECT_TRUE(file.isLittleEndian());
    EXPECT_FALSE(file.hasFormatVersion());
    file.open(FILE_MODE_WRITE);
    EXPECT_EQ(file.close(), 0);

    char buffer[4];
    std::string line;
    expectMessage([&] { file.read(buffer, sizeof(buffer)); }, "invalid operation");
    expectMessage([&] { file.eof(); }, "invalid operation");
    expectMessage([&] { file.tell(); }, "invalid operation");
    expectMessage([&] { file.seek(0, 0); }, "invalid operation");
    expectMessage([&] { file.skip(1); }, "invalid operation");
    expectMessage([&] { file.readLine(line, false); }, "invalid operation");
    expectMessage([&] { file.flush(); }, "invalid operation");
    expectMessage([&] { file.open("elsewhere", FILE_MODE_WRITE); }, "invalid operation");
    EXPECT_THROW(file.read(buffer, sizeof(buffer)), ExceptionFile);
}

TEST(MemoryFileTest, PrintfAppendsFormattedText) {
    MemoryFile file("text");
    file.printf("%d-%s", 42, "x");
    TextWriter out;
    file.writeTo(out);
    EXPECT_EQ(out.text, "42-x");
}

TEST(MemoryFileTest, AppendsFilesFromDisk) {
    Testing::ScratchFolder folder;
    std::string content;
    for (int i = 0; i < 3000; ++i)
        content += static_cast<char>(i * 7);
    Testing::writeText(folder / "a.bin", content);
    Testing::writeText(folder / "empty.bin", "");

    MemoryFile file("collected");
    file.write("<", 1);
    file.appendFile(folder / "a.bin");
    file.appendFile(folder / "empty.bin");
    file.appendFile(folder / "a.bin");
    TextWriter out;
    file.writeTo(out);
    EXPECT_EQ(out.text, "<" + content + content);

    EXPECT_THROW(file.appendFile(folder / "missing.bin"), ExceptionFile);
    EXPECT_EQ(file.getSize(), 1 + 2 * content.size());
}

TEST(MemoryFileTest, CollectsJsonAndFeedsAZipEntry) {
    auto* file = new MemoryFile("scene.json");
    {
        JSONWriter writer(*file);
        writer.beginObject("");
        writer.writeKey("n");
        writer.writeRaw(JSONWriter::formatNumber(0.5));
        writer.endObject();
    }
    ZipWriterProduct product(file);
    EXPECT_EQ(product.getContent().getPath(), "scene.json");
    TextWriter entry;
    product.writeTo(entry);
    EXPECT_EQ(entry.text, "{\n \"n\" : 0.5}");
}

} // namespace
} // namespace Ormel::Core
