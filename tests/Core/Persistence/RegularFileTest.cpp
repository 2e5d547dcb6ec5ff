#include "Core/Persistence/RegularFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Core/Exception.h"

namespace Ormel::Core {
namespace {

namespace fs = std::filesystem;

class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "ormel-regularfile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    std::string path(const std::string& name) const { return root_ + "/" + name; }

    std::string put(const std::string& name, const std::string& content) const {
        const std::string p = path(name);
        fs::create_directories(fs::path(p).parent_path());
        std::ofstream out(p, std::ios::binary);
        out << content;
        return p;
    }

    static std::string contentOf(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string root_;
};

template <typename Thrown> std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Thrown& e) {
        return e.getMessage();
    }
    return "<no exception>";
}

TEST_F(RegularFileTest, WritingCreatesMissingFoldersAndAppendingKeepsContent) {
    const std::string p = path("a/b/c/out.txt");
    {
        RegularFile file(p);
        file.open(FILE_MODE_WRITE);
        EXPECT_TRUE(file.isOpen());
        EXPECT_EQ(file.write("hello", 5), 5u);
        EXPECT_EQ(file.printf(" %d-%s\n", 42, "x"), 6);
    }
    EXPECT_TRUE(fs::is_directory(path("a/b/c")));
    EXPECT_EQ(contentOf(p), "hello 42-x\n");

    {
        RegularFile file(p);
        file.open(FILE_MODE_APPEND);
        file.write("more", 4);
        EXPECT_EQ(file.close(), 0);
    }
    EXPECT_EQ(contentOf(p), "hello 42-x\nmore");

    // Writing again replaces the content.
    RegularFile file(p);
    file.open(FILE_MODE_WRITE);
    file.write("new", 3);
    file.close();
    EXPECT_EQ(contentOf(p), "new");
}

TEST_F(RegularFileTest, FlushMakesWrittenBytesVisibleBeforeClose) {
    const std::string p = path("log.txt");
    RegularFile file(p);
    file.open(FILE_MODE_APPEND);
    file.printf("line %d\n", 1);
    EXPECT_EQ(file.flush(), 0);
    EXPECT_EQ(contentOf(p), "line 1\n");
    EXPECT_TRUE(file.isOpen());
}

TEST_F(RegularFileTest, OperationsCheckOpenStateAndMode) {
    const std::string readable = put("in.txt", "abc\n");
    const std::string writable = path("out.txt");
    char buffer[4];
    std::string text;

    struct Operation {
        const char* name;
        std::function<void(RegularFile&)> run;
        bool reads;
    };
    const std::vector<Operation> operations = {
        {"read", [&](RegularFile& f) { f.read(buffer, sizeof(buffer)); }, true},
        {"readAll", [&](RegularFile& f) { f.readAll(text); }, true},
        {"readLine", [&](RegularFile& f) { f.readLine(text, false); }, true},
        {"write", [&](RegularFile& f) { f.write("x", 1); }, false},
    };
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        RegularFile closed(readable);
        EXPECT_EQ(messageOf<ExceptionFile>([&] { op.run(closed); }), "File is not opened");

        for (FileMode mode : {FILE_MODE_READ, FILE_MODE_WRITE, FILE_MODE_APPEND}) {
            SCOPED_TRACE(mode);
            RegularFile file(mode == FILE_MODE_READ ? readable : writable);
            file.open(mode);
            const bool allowed = op.reads == (mode == FILE_MODE_READ);
            EXPECT_EQ(messageOf<ExceptionFile>([&] { op.run(file); }),
                      allowed ? "<no exception>" : "Invalid file mode");
        }
    }

    // The positioning and stream operations need a stream too.
    RegularFile closed(readable);
    const std::vector<std::pair<const char*, std::function<void()>>> streamOps = {
        {"eof", [&] { closed.eof(); }},          {"flush", [&] { closed.flush(); }},
        {"getChar", [&] { closed.getChar(); }},  {"tell", [&] { closed.tell(); }},
        {"seek", [&] { closed.seek(0, 0); }},    {"skip", [&] { closed.skip(1); }},
        {"printf", [&] { closed.printf("x"); }},
    };
    for (const auto& [name, run] : streamOps) {
        EXPECT_EQ(messageOf<ExceptionFile>(run), "File is not opened") << name;
    }
}

TEST_F(RegularFileTest, OpenFailuresLeaveTheFileClosed) {
    RegularFile missing(path("missing/none.txt"));
    EXPECT_EQ(messageOf<ExceptionFile>([&] { missing.open(FILE_MODE_READ); }),
              "Invalid file path '" + path("missing/none.txt") + "'");
    EXPECT_FALSE(missing.isOpen());
    EXPECT_FALSE(fs::exists(path("missing")));

    // A folder cannot be opened as a file for writing.
    fs::create_directories(path("folder"));
    RegularFile folder(path("folder"));
    EXPECT_EQ(messageOf<ExceptionFile>([&] { folder.open(FILE_MODE_WRITE); }),
              "Invalid file path '" + path("folder") + "'");
    EXPECT_FALSE(folder.isOpen());

    RegularFile unknown(path("new/x.txt"));
    for (int mode : {-1, 3, 100}) {
        EXPECT_EQ(messageOf<ExceptionFile>([&] { unknown.open(static_cast<FileMode>(mode)); }),
                  "Unknown file stream mode");
        EXPECT_FALSE(unknown.isOpen());
    }
    EXPECT_FALSE(fs::exists(path("new")));
}

TEST_F(RegularFileTest, ReadLineSplitsLinesOfAnyLength) {
    const std::string longLine(3000, 'L');
    const std::string chunk(1023, 'P'); // exactly one buffer's worth
    const std::string shortOfChunk(1022, 'S');
    struct Case {
        const char* name;
        std::string content;
        bool trim;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"crlf", "one\r\ntwo\r\n", false, {"one", "two"}},
        {"empty lines", "a\n\n\nb\n", false, {"a", "", "", "b"}},
        {"no final line end", "a\nlast", false, {"a", "last"}},
        {"trailing cr and lf mixed", "x\r\r\n\ny", false, {"x", "", "y"}},
        {"inner cr kept", "a\rb\n", false, {"a\rb"}},
        {"long crlf line", longLine + "\r\nnext\n", false, {longLine, "next"}},
        {"one full chunk at end", chunk, false, {chunk}},
        {"two full chunks at end", chunk + chunk, false, {chunk + chunk}},
        {"full chunk then line end", chunk + "\n" + "z", false, {chunk, "z"}},
        // The CR of a CRLF falls at the end of a chunk: still one line end.
        {"crlf across chunks", shortOfChunk + "\r\nz\n", false, {shortOfChunk, "z"}},
        {"lone cr at chunk end", shortOfChunk + "\rmore\n", false, {shortOfChunk + "\rmore"}},
        {"trim", "  \t x y \t\r\n \t \n", true, {"x y", ""}},
        {"no trim keeps blanks", "  x \t\n", false, {"  x \t"}},
        {"empty file", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegularFile file(put("lines.txt", c.content));
        file.open(FILE_MODE_READ);
        std::string line = "stale";
        for (const std::string& expected : c.lines) {
            ASSERT_EQ(file.readLine(line, c.trim), static_cast<int32_t>(expected.size()));
            EXPECT_EQ(line, expected);
        }
        EXPECT_EQ(file.readLine(line, c.trim), -1);
        EXPECT_EQ(line, "");
        EXPECT_TRUE(file.eof());
        file.close();
    }
}

TEST_F(RegularFileTest, ReadAllReturnsEveryByte) {
    const std::string binary("a\0b\r\n\xff\0", 7);
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {{"empty", ""}, {"binary", binary}, {"large", std::string(200000, 'q') + "end"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegularFile file(put("all.bin", c.content));
        file.open(FILE_MODE_READ);
        // Even after some reading, the whole file comes back.
        file.getChar();
        std::string text = "stale";
        EXPECT_EQ(file.readAll(text), c.content.size());
        EXPECT_EQ(text, c.content);
    }
}

TEST_F(RegularFileTest, ReadSeekTellSkipAndGetChar) {
    RegularFile file(put("digits.txt", "0123456789"));
    file.open(FILE_MODE_READ);
    char buffer[16] = {};
    EXPECT_EQ(file.read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "012");
    EXPECT_EQ(file.tell(), 3);
    file.skip(2);
    EXPECT_EQ(file.getChar(), '5');
    file.seek(1, 0);
    EXPECT_EQ(file.getChar(), '1');
    file.seek(-2, 2);
    EXPECT_EQ(file.tell(), 8);
    EXPECT_FALSE(file.eof());
    EXPECT_EQ(file.read(buffer, sizeof(buffer)), 2u);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_TRUE(file.eof());
    EXPECT_EQ(file.read(buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(file.getChar(), -1);

    EXPECT_EQ(messageOf<ExceptionFile>([&] { file.seek(-100, 0); }).rfind("unable to seek (error=", 0), 0u);
}

TEST_F(RegularFileTest, PathsAndReopening) {
    const std::string own = put("dir/own.data.txt", "own");
    const std::string other = put("other.txt", "other");
    RegularFile file(own);
    EXPECT_EQ(file.getDirectory(), path("dir"));
    EXPECT_EQ(file.getFileName(false), "own.data.txt");
    EXPECT_EQ(file.getFileName(true), "own.data");

    // Opening another path reads it but keeps the file's own path.
    file.open(other, FILE_MODE_READ);
    std::string text;
    file.readAll(text);
    EXPECT_EQ(text, "other");
    EXPECT_EQ(file.getPath(), own);

    // Reopening while open closes the held stream first.
    file.open(FILE_MODE_READ);
    file.readAll(text);
    EXPECT_EQ(text, "own");

    file.setPath(other);
    file.open(FILE_MODE_APPEND);
    file.write("+", 1);
    EXPECT_EQ(file.close(), 0);
    EXPECT_EQ(file.close(), 0); // a second close does nothing
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(contentOf(other), "other+");
}

TEST_F(RegularFileTest, ByteOrderAndKind) {
    RegularFile file(path("x"));
    const IReader& reader = file;
    const IWriter& writer = file;
    EXPECT_TRUE(file.isLittleEndian());
    EXPECT_TRUE(reader.isLittleEndian());
    EXPECT_TRUE(writer.isLittleEndian());
    EXPECT_FALSE(reader.hasFormatVersion());
    EXPECT_EQ(reader.getFormatVersion(), 0);
    EXPECT_TRUE(file.isOnDisk());
    EXPECT_FALSE(file.isOpen());
}

class HookedFile : public RegularFile {
public:
    using RegularFile::RegularFile;
    void onOpened() override { events.push_back(std::string("opened:") + (isOpen() ? "open" : "closed")); }
    void onClosing() override { events.push_back(std::string("closing:") + (isOpen() ? "open" : "closed")); }
    std::vector<std::string> events;
};

TEST_F(RegularFileTest, HooksRunAroundOpenAndClose) {
    HookedFile file(put("h.txt", "x"));
    file.open(FILE_MODE_READ);
    file.close();
    file.close();
    EXPECT_EQ(file.events, (std::vector<std::string>{"opened:open", "closing:open", "closing:closed"}));

    file.events.clear();
    file.setPath(path("missing.txt"));
    EXPECT_THROW(file.open(FILE_MODE_READ), ExceptionFile);
    EXPECT_TRUE(file.events.empty());
}

TEST_F(RegularFileTest, ThreadsReadLinesOfTheirOwnFilesAtOnce) {
    constexpr int threadCount = 4;
    std::vector<std::string> paths;
    for (int t = 0; t < threadCount; ++t) {
        std::string content;
        for (int l = 0; l < 300; ++l) {
            content += std::string(500 + (l * 37 + t * 101) % 2000, static_cast<char>('a' + t)) + "\r\n";
        }
        paths.push_back(put("t" + std::to_string(t) + ".txt", content));
    }
    std::vector<int> wrong(threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            RegularFile file(paths[t]);
            file.open(FILE_MODE_READ);
            std::string line;
            for (int l = 0; l < 300; ++l) {
                const std::string expected(500 + (l * 37 + t * 101) % 2000, static_cast<char>('a' + t));
                if (file.readLine(line, false) != static_cast<int32_t>(expected.size()) || line != expected) {
                    ++wrong[t];
                }
            }
            if (file.readLine(line, false) != -1) {
                ++wrong[t];
            }
        });
    }
    for (std::thread& th : threads) {
        th.join();
    }
    for (int t = 0; t < threadCount; ++t) {
        EXPECT_EQ(wrong[t], 0) << "thread " << t;
    }
}

// The stream interfaces' own defaults, seen through the smallest subclasses.
class CapturingWriter : public IWriter {
public:
    size_t write(const void* data, size_t size) override {
        text.append(static_cast<const char*>(data), size);
        return size / 2; // shows that printf answers what write answered
    }
    std::string text;
};

class BareFile : public File {
public:
    using File::File;
};

TEST(StreamDefaults, WriterPrintfFormatsWholeTextAndPositionIsNotImplemented) {
    CapturingWriter writer;
    const std::string big(10000, 'b');
    EXPECT_EQ(writer.printf("%s|%d|%.2f", big.c_str(), -7, 1.5), static_cast<int>((big.size() + 8) / 2));
    EXPECT_EQ(writer.text, big + "|-7|1.50");
    EXPECT_EQ(writer.printf("%s", ""), 0);
    EXPECT_TRUE(writer.isLittleEndian());
    EXPECT_EQ(messageOf<ExceptionNotYetImplemented>([&] { writer.tell(); }), "Not yet implemented");
    EXPECT_EQ(messageOf<ExceptionNotYetImplemented>([&] { writer.seek(0, 0); }), "Not yet implemented");
}

TEST(StreamDefaults, FileBaseRefusesWhatItDoesNotProvide) {
    BareFile file("dir\\sub/name.ext");
    EXPECT_EQ(file.getDirectory(), "dir/sub");
    EXPECT_EQ(file.getFileName(true), "name");
    EXPECT_TRUE(file.isLittleEndian());
    EXPECT_FALSE(file.isOnDisk());
    EXPECT_FALSE(file.isOpen());
    char byte;
    std::string line;
    const std::vector<std::pair<const char*, std::function<void()>>> refused = {
        {"read", [&] { file.read(&byte, 1); }},
        {"eof", [&] { file.eof(); }},
        {"skip", [&] { file.skip(1); }},
        {"open path", [&] { file.open("x", FILE_MODE_READ); }},
        {"open mode", [&] { file.open(FILE_MODE_WRITE); }},
        {"close", [&] { file.close(); }},
        {"readLine", [&] { file.readLine(line, true); }},
        {"flush", [&] { file.flush(); }},
        {"write", [&] { file.write("x", 1); }},
        {"tell", [&] { file.tell(); }},
        {"seek", [&] { file.seek(0, 0); }},
    };
    for (const auto& [name, run] : refused) {
        EXPECT_EQ(messageOf<ExceptionFile>(run), "invalid operation") << name;
    }
    // printf keeps the writer default, which reaches the refused write.
    EXPECT_EQ(messageOf<ExceptionFile>([&] { file.printf("x"); }), "invalid operation");
}

} // namespace
} // namespace Ormel::Core
