#include "Core/Zip/ZipArchiveReader.h"
#include "Core/Zip/ZipArchiveWriter.h"
#include "Core/Zip/ZipParallelWriter.h"

#include <gtest/gtest.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Core/Exception.h"
#include "Core/SystemTestSupport.h"
#include "Core/ZipTestSupport.h"

namespace Ormel::Core {
namespace {

namespace fs = std::filesystem;
using Testing::readText;
using Testing::ScratchFolder;
using Testing::writeText;

template <typename Thrown = ExceptionFile> std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Thrown& e) {
        return e.getMessage();
    }
    return "<no exception>";
}

std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// Compressible but not trivial: text lines with numbers.
std::string textBytes(size_t size, unsigned seed) {
    std::string text;
    for (unsigned i = 0; text.size() < size; ++i)
        text += "line " + std::to_string(i * 7919u + seed) + " of the entry\n";
    text.resize(size);
    return text;
}

// Every file and folder below the folder, as paths relative to it.
std::vector<std::string> listTree(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        found.push_back(fs::relative(it->path(), folder).string());
    std::sort(found.begin(), found.end());
    return found;
}

// An archive written with minizip directly, for contents the engine's writer
// never produces (odd names, links, duplicates, stored entries).
struct RawEntry {
    std::string name;
    std::string content;
    int method = Z_DEFLATED;
    bool symbolicLink = false;
};

void writeRawArchive(const std::string& path, const std::vector<RawEntry>& entries) {
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(archive, nullptr);
    for (const RawEntry& entry : entries) {
        zip_fileinfo info;
        std::memset(&info, 0, sizeof info);
        // Unix "made by" with the link type in the high half of the attributes.
        const int madeBy = entry.symbolicLink ? (3 << 8) | 20 : 0;
        if (entry.symbolicLink)
            info.external_fa = static_cast<uLong>(S_IFLNK | 0777) << 16;
        ASSERT_EQ(zipOpenNewFileInZip4(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       entry.method, entry.method == 0 ? 0 : 6, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                       Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, 0),
                  ZIP_OK);
        ASSERT_EQ(
            zipWriteInFileInZip(archive, entry.content.data(), static_cast<unsigned>(entry.content.size())),
            ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(archive), ZIP_OK);
    }
    ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
}

// The whole content of one entry, read in small pieces.
std::string readEntry(ZipArchiveReader& reader, const std::string& name) {
    ZipFileRead* file = reader.openFile(name);
    EXPECT_NE(file, nullptr);
    if (file == nullptr)
        return "";
    file->open();
    std::string content;
    char chunk[777];
    for (int count; (count = file->read(chunk, sizeof chunk)) != 0;) {
        EXPECT_GT(count, 0) << "reading " << name;
        if (count < 0)
            break;
        content.append(chunk, static_cast<size_t>(count));
    }
    file->close();
    return content;
}

// Python's own zip module reads every entry and checks its CRC: true when it
// finds the archive sound, false when not, nothing without python3. It reports
// a damaged entry on its output only, so the output is read as well.
std::optional<bool> pythonFindsSound(const std::string& path) {
    if (std::system("command -v python3 >/dev/null 2>&1") != 0)
        return std::nullopt;
    const std::string command = "python3 -m zipfile -t '" + path + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return false;
    std::string output;
    char buffer[512];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, count);
    const int status = ::pclose(pipe);
    return status == 0 && output.find("Done testing") != std::string::npos &&
           output.find("corrupted") == std::string::npos;
}

void expectPythonAccepts(const std::string& path) {
    const std::optional<bool> sound = pythonFindsSound(path);
    if (!sound) {
        std::cout << "python3 is missing: the independent archive check is skipped\n";
        return;
    }
    EXPECT_TRUE(*sound) << "python3 -m zipfile -t " << path;
}

// What minizip reports about an archive written by the engine.
struct ArchiveFacts {
    std::string comment;
    std::vector<std::string> names;
    std::vector<unz_file_info64> infos;
};

ArchiveFacts factsOf(const std::string& path) {
    ArchiveFacts facts;
    unzFile archive = unzOpen64(path.c_str());
    EXPECT_NE(archive, nullptr);
    if (archive == nullptr)
        return facts;
    char comment[256] = {};
    EXPECT_GE(unzGetGlobalComment(archive, comment, sizeof comment - 1), 0);
    facts.comment = comment;
    for (int result = unzGoToFirstFile(archive); result == UNZ_OK; result = unzGoToNextFile(archive)) {
        unz_file_info64 info;
        char name[4096];
        EXPECT_EQ(unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
        facts.names.emplace_back(name, info.size_filename);
        facts.infos.push_back(info);
    }
    unzClose(archive);
    return facts;
}

class ZipArchiveTest : public ::testing::Test {
protected:
    ScratchFolder scratch_;
    std::string path(const std::string& name) const { return scratch_ / name; }
};

// ---------------------------------------------------------------------------
// Writing

TEST_F(ZipArchiveTest, WrittenArchiveCarriesFixedSettingsAndReadsBackIdentical) {
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"b/second.bin", randomBytes(300000, 1)},
        {"a.txt", textBytes(100000, 2)},
        {"empty", ""},
        {"dir/", ""},
    };
    const std::string archive = path("out.zip");
    Testing::writeZip(archive, entries);

    const ArchiveFacts facts = factsOf(archive);
    EXPECT_EQ(facts.comment, "Created by Ormel framework");
    ASSERT_EQ(facts.names.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(facts.names[i], entries[i].first) << "entries keep the order they were opened in";
        const unz_file_info64& info = facts.infos[i];
        EXPECT_EQ(info.compression_method, static_cast<uLong>(Z_DEFLATED));
        EXPECT_EQ(info.flag & 6u, 6u) << "deflate level 1 (fastest) is flagged in bits 1 and 2";
        EXPECT_EQ(info.size_file_extra, 0u);
        EXPECT_EQ(info.size_file_comment, 0u);
        EXPECT_EQ(info.external_fa, 0u);
        EXPECT_EQ(info.tmu_date.tm_hour + info.tmu_date.tm_min + info.tmu_date.tm_sec, 0u);
        EXPECT_EQ(info.tmu_date.tm_mday, 0u) << "no date";
    }
    expectPythonAccepts(archive);

    ZipArchiveReader reader(archive);
    reader.open();
    for (const auto& [name, content] : entries) {
        EXPECT_TRUE(reader.contains(name));
        EXPECT_EQ(readEntry(reader, name), content) << name;
    }
    EXPECT_EQ(listTree(scratch_.path()), std::vector<std::string>{"out.zip"}) << "no temporary file left";
}

TEST_F(ZipArchiveTest, EntryBufferKeepsWriteOrderAcrossFlushesAndDirectWrites) {
    // 3 bytes are buffered; 4,194,303 do not fit beside them, so the 3 go out
    // and the block is written directly; 10 are buffered again and go at close.
    // A block larger than the whole buffer and a run of small writes that
    // fills it exactly are covered too.
    const std::vector<std::vector<size_t>> plans = {
        {3, 4194303, 10},
        {ZipFileWrite::BUFFER_SIZE + 5},
        {ZipFileWrite::BUFFER_SIZE / 2, ZipFileWrite::BUFFER_SIZE / 2, 1},
        {1, ZipFileWrite::BUFFER_SIZE - 1, ZipFileWrite::BUFFER_SIZE, 7},
    };
    for (size_t p = 0; p < plans.size(); ++p) {
        size_t total = 0;
        for (size_t size : plans[p])
            total += size;
        const std::string content = randomBytes(total, static_cast<unsigned>(p));
        const std::string archive = path("buffer" + std::to_string(p) + ".zip");
        {
            ZipArchiveWriter writer(archive);
            writer.create();
            ZipFileWrite* entry = writer.openFile("data");
            entry->open();
            size_t offset = 0;
            for (size_t size : plans[p]) {
                EXPECT_EQ(entry->write(content.data() + offset, size), size);
                offset += size;
            }
            entry->close();
            writer.close();
        }
        ZipArchiveReader reader(archive);
        reader.open();
        ZipFileRead* file = reader.openFile("data");
        EXPECT_EQ(file->getSize(), total);
        file->close();
        EXPECT_TRUE(readEntry(reader, "data") == content) << "plan " << p;
    }
}

TEST_F(ZipArchiveTest, OpeningTheNextEntryClosesTheCurrentOne) {
    const std::string archive = path("two.zip");
    {
        ZipArchiveWriter writer(archive);
        writer.create();
        ZipFileWrite* first = writer.openFile("first");
        first->open();
        first->printf("%s %d", "value", 42);
        ZipFileWrite* second = writer.openFile("second"); // closes and destroys `first`
        second->open();
        second->write("2", 1);
        // Left open: the writer's close finishes it.
        writer.close();
    }
    expectPythonAccepts(archive);
    ZipArchiveReader reader(archive);
    reader.open();
    EXPECT_EQ(readEntry(reader, "first"), "value 42");
    EXPECT_EQ(readEntry(reader, "second"), "2");
}

TEST_F(ZipArchiveTest, EntryStreamRefusesReadingPositioningAndFlushing) {
    ZipArchiveWriter writer(path("refuse.zip"));
    writer.create();
    ZipFileWrite* entry = writer.openFile("x");
    entry->open();
    char byte;
    const std::vector<std::pair<const char*, std::function<void()>>> refused = {
        {"read", [&]() { entry->read(&byte, 1); }},
        {"eof", [&]() { entry->eof(); }},
        {"skip", [&]() { entry->skip(1); }},
        {"tell", [&]() { entry->tell(); }},
        {"seek", [&]() { entry->seek(0, 0); }},
        {"flush", [&]() { entry->flush(); }},
        {"open with a mode", [&]() { entry->open(FILE_MODE_WRITE); }},
    };
    for (const auto& [what, action] : refused)
        EXPECT_EQ(messageOf(action), "invalid operation") << what;
    EXPECT_TRUE(entry->isOpen());
    EXPECT_TRUE(entry->isLittleEndian());
    EXPECT_FALSE(entry->hasFormatVersion());
    writer.close();
}

TEST_F(ZipArchiveTest, WriterLifecycleErrors) {
    {
        ZipArchiveWriter writer("");
        EXPECT_EQ(messageOf([&]() { writer.create(); }), "Empty file name");
    }
    {
        ZipArchiveWriter writer(path("missing-folder/out.zip"));
        EXPECT_EQ(messageOf([&]() { writer.create(); }), "Zip file not open");
        EXPECT_FALSE(writer.isCreated());
    }
    {
        ZipArchiveWriter writer(path("ignored.zip"));
        writer.create(path("twice.zip")); // a non-empty argument replaces the path
        EXPECT_EQ(writer.getPath(), path("twice.zip"));
        EXPECT_EQ(messageOf([&]() { writer.create(); }), "Zip archive create error");
        writer.close();
        writer.close(); // nothing left to do
    }
    EXPECT_TRUE(fs::exists(path("twice.zip")));
    EXPECT_FALSE(fs::exists(path("ignored.zip")));
    // Closed without writing anything: a valid, empty archive.
    expectPythonAccepts(path("twice.zip"));
}

TEST_F(ZipArchiveTest, ArchiveReplacesTheDestinationOnlyWhenComplete) {
    const std::string archive = path("keep.zip");
    Testing::writeZip(archive, {{"old", "old content"}});
    const std::string before = readText(archive);

    // Abandoned by an exception while an entry was being written.
    EXPECT_THROW(
        {
            ZipArchiveWriter writer(archive);
            writer.create();
            ZipFileWrite* entry = writer.openFile("new");
            entry->open();
            entry->write("partial", 7);
            throw std::runtime_error("producer failed");
        },
        std::runtime_error);
    EXPECT_EQ(readText(archive), before);

    // A failed step poisons the archive: an entry written before it was started.
    {
        ZipArchiveWriter writer(archive);
        writer.create();
        ZipFileWrite* entry = writer.openFile("never started");
        const std::string big(ZipFileWrite::BUFFER_SIZE + 1, 'x');
        EXPECT_EQ(messageOf([&]() { entry->write(big.data(), big.size()); }), "Zip archive write failed");
        EXPECT_EQ(messageOf([&]() { writer.close(); }), "Zip close error");
    }
    EXPECT_EQ(readText(archive), before);
    EXPECT_EQ(listTree(scratch_.path()), std::vector<std::string>{"keep.zip"}) << "no temporary file left";

    // A complete archive replaces it.
    Testing::writeZip(archive, {{"new", "new content"}});
    ZipArchiveReader reader(archive);
    reader.open();
    EXPECT_FALSE(reader.contains("old"));
    EXPECT_EQ(readEntry(reader, "new"), "new content");
}

// Runs the action in a child process whose files may not grow past `limit`
// bytes (writes beyond fail with EFBIG instead of raising a signal) and
// expects it to answer true there. The child ends without unwinding, so it
// empties `scratch` itself.
void expectUnderFileSizeLimit(rlim_t limit, const std::string& scratch, const std::function<bool()>& action) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    const auto child = [&]() {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        bool ok = false;
        try {
            ok = action();
        } catch (...) {
        }
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ZipArchiveTest, DiskFullWhileWritingIsReportedAndLeavesNothing) {
    const std::string archive = path("full.zip");
    const std::string content = randomBytes(2 << 20, 7);
    expectUnderFileSizeLimit(256 << 10, scratch_.path(), [&]() {
        ZipArchiveWriter writer(archive);
        writer.create();
        bool reported = false;
        try {
            ZipFileWrite* entry = writer.openFile("big");
            entry->open();
            entry->write(content.data(), content.size());
            entry->close();
        } catch (const ExceptionFile&) {
            reported = true;
        }
        try {
            writer.close();
            return false;
        } catch (const ExceptionFile& e) {
            return reported && e.getMessage() == "Zip close error" && !fs::exists(archive) &&
                   listTree(scratch_.path()).empty();
        }
    });
}

// ---------------------------------------------------------------------------
// Reading

TEST_F(ZipArchiveTest, ReaderOpenErrors) {
    writeText(path("garbage.zip"), "this is not an archive at all, only text that goes on for a while");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "Empty file name"},
        {path("absent.zip"), "Zip file open failed"},
        {path("garbage.zip"), "Zip file open failed"},
        {scratch_.path(), "Zip file open failed"},
    };
    for (const auto& [file, expected] : cases) {
        ZipArchiveReader reader(file);
        EXPECT_EQ(messageOf([&]() { reader.open(); }), expected) << file;
        EXPECT_FALSE(reader.isOpen());
        EXPECT_EQ(reader.openFile("x"), nullptr);
    }
}

TEST_F(ZipArchiveTest, EmptyArchiveOpensWithNoEntries) {
    // Without and with the archive comment.
    writeRawArchive(path("bare.zip"), {});
    Testing::writeZip(path("engine.zip"), {});
    for (const std::string name : {"bare.zip", "engine.zip"}) {
        SCOPED_TRACE(name);
        ZipArchiveReader reader(path(name));
        reader.open();
        EXPECT_TRUE(reader.isOpen());
        EXPECT_TRUE(reader.getEntries().empty());
        EXPECT_EQ(messageOf([&]() { reader.open(); }), "Zip file already open");
        ZipFileRead* absent = reader.openFile("x");
        EXPECT_EQ(absent->getSize(), 0u);
        EXPECT_EQ(messageOf([&]() { absent->open(); }), "Zip file open error");
        reader.close();
        EXPECT_FALSE(reader.isOpen());
        reader.open(); // opens again after a close

        // extractAll creates the folder and nothing in it.
        const std::string target = path("target-" + name);
        ZipArchiveReader closed(path(name));
        closed.extractAll(target);
        EXPECT_TRUE(fs::is_directory(target));
        EXPECT_TRUE(listTree(target).empty());
        EXPECT_FALSE(closed.isOpen()) << "extractAll closes what it opened";
    }
    // An end record alone that claims entries is no empty archive.
    std::string bytes = readText(path("bare.zip"));
    bytes[8] = 1;
    bytes[10] = 1;
    writeText(path("claims.zip"), bytes);
    EXPECT_EQ(messageOf([&]() { ZipArchiveReader(path("claims.zip")).open(); }), "Zip file open failed");
}

TEST_F(ZipArchiveTest, TableKeepsLaterDuplicateAndLongNames) {
    const std::string longName = "folder/" + std::string(1500, 'n') + ".txt";
    const std::string archive = path("dup.zip");
    writeRawArchive(archive, {{"same", "earlier"}, {longName, "long"}, {"same", "later"}});
    ZipArchiveReader reader(archive);
    reader.open();
    EXPECT_EQ(reader.getEntries().size(), 2u);
    EXPECT_EQ(readEntry(reader, "same"), "later");
    EXPECT_TRUE(reader.contains(longName));
    EXPECT_EQ(readEntry(reader, longName), "long");
    EXPECT_FALSE(reader.contains(std::string(longName, 0, 1023)));
}

TEST_F(ZipArchiveTest, EntryObjectsForAbsentNamesAndClosedArchives) {
    const std::string archive = path("a.zip");
    Testing::writeZip(archive, {{"present", "data"}});
    ZipArchiveReader reader(archive);
    EXPECT_EQ(messageOf([&]() { reader.extract("present", path("out")); }), "Zip file not found");

    reader.open();
    ZipFileRead* absent = reader.openFile("absent");
    ASSERT_NE(absent, nullptr);
    EXPECT_EQ(absent->getSize(), 0u);
    EXPECT_EQ(messageOf([&]() { absent->open(); }), "Zip file open error");
    char buffer[4];
    EXPECT_LT(absent->read(buffer, sizeof buffer), 0);
    absent->close();
    EXPECT_FALSE(reader.contains("absent"));
    EXPECT_EQ(messageOf([&]() { reader.extract("absent", path("out")); }), "Zip file open error");
    EXPECT_FALSE(fs::exists(path("out")));
    EXPECT_EQ(reader.openFile("present")->getSize(), 4u);

    // Entry objects still open at close are closed with the archive (the
    // sanitizer reports any that would leak).
    ZipFileRead* reading = reader.openFile("present");
    reading->open();
    EXPECT_EQ(reading->read(buffer, 2), 2);
    reader.openFile("absent");
    reader.close();
    EXPECT_FALSE(reader.isOpen());
    EXPECT_FALSE(reader.contains("present"));
}

TEST_F(ZipArchiveTest, OnlyTheEntryOpenedLastCanBeRead) {
    const std::string archive = path("two.zip");
    Testing::writeZip(archive, {{"a", "AAAA"}, {"b", "BBBB"}});
    ZipArchiveReader reader(archive);
    reader.open();
    ZipFileRead* a = reader.openFile("a");
    ZipFileRead* b = reader.openFile("b");
    a->open();
    EXPECT_EQ(b->getSize(), 4u); // moving to another entry's information does not disturb `a`
    char buffer[8] = {};
    EXPECT_EQ(a->read(buffer, 2), 2);
    b->open(); // minizip ends a's reading: its reads must fail, not yield b's bytes
    EXPECT_LT(a->read(buffer, 2), 0);
    EXPECT_EQ(b->read(buffer, 8), 4);
    EXPECT_EQ(std::string(buffer, 4), "BBBB");
    a->close(); // must not end b's reading
    EXPECT_EQ(b->read(buffer, 8), 0);
    b->close();
}

TEST_F(ZipArchiveTest, ChecksumMismatchIsReportedAtClose) {
    const std::string archive = path("crc.zip");
    const std::string content = "stored entry whose bytes get changed on disk";
    writeRawArchive(archive, {{"stored", content, 0}});
    // Stored data starts after the 30-byte local header and the name.
    std::string bytes = readText(archive);
    bytes[30 + 6 + 3] ^= 0x20;
    writeText(archive, bytes);
    EXPECT_NE(pythonFindsSound(archive), std::optional<bool>(true)) << "the independent check sees it too";

    ZipArchiveReader reader(archive);
    reader.open();
    ZipFileRead* file = reader.openFile("stored");
    file->open();
    char buffer[256];
    EXPECT_EQ(file->read(buffer, sizeof buffer), static_cast<int>(content.size()));
    EXPECT_EQ(file->read(buffer, sizeof buffer), 0);
    EXPECT_EQ(messageOf([&]() { file->close(); }), "Zip file close error");
    file->close(); // still held by the reader; now released

    writeText(path("out"), "previous");
    EXPECT_EQ(messageOf([&]() { reader.extract("stored", path("out")); }), "Zip file close error");
    EXPECT_EQ(readText(path("out")), "previous") << "a damaged entry does not replace the file";
    EXPECT_EQ(listTree(scratch_.path()), (std::vector<std::string>{"crc.zip", "out"}));
}

TEST_F(ZipArchiveTest, ThreadsReadEntriesUnderTheReadersMutex) {
    const std::string archive = path("shared.zip");
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 16; ++i)
        entries.emplace_back("entry" + std::to_string(i),
                             textBytes(20000 + static_cast<size_t>(i) * 1000, static_cast<unsigned>(i)));
    Testing::writeZip(archive, entries);
    ZipArchiveReader reader(archive);
    reader.open();
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t]() {
            for (int round = 0; round < 3; ++round) {
                for (size_t i = static_cast<size_t>(t); i < entries.size(); i += 2) {
                    ThreadLock guard(reader.mutex);
                    if (readEntry(reader, entries[i].first) != entries[i].second)
                        ++mismatches[static_cast<size_t>(t)];
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// ---------------------------------------------------------------------------
// Extraction

TEST_F(ZipArchiveTest, ExtractAllRecreatesFoldersAndFiles) {
    const std::string archive = path("tree.zip");
    const std::string binary = randomBytes(150000, 3);
    Testing::writeZip(archive, {{"dir/", ""}, {"dir/a.txt", "alpha"}, {"deep/er/b.bin", binary}, {"top", ""}});
    ZipArchiveReader reader(archive);
    const std::string target = path("absent/target");
    reader.extractAll(target);
    EXPECT_EQ(listTree(target),
              (std::vector<std::string>{"deep", "deep/er", "deep/er/b.bin", "dir", "dir/a.txt", "top"}));
    EXPECT_EQ(readText(target + "/dir/a.txt"), "alpha");
    EXPECT_TRUE(readText(target + "/deep/er/b.bin") == binary);
    EXPECT_EQ(fs::file_size(target + "/top"), 0u);

    // Extracting again replaces the files in place.
    writeText(target + "/dir/a.txt", "changed");
    reader.extractAll(target);
    EXPECT_EQ(readText(target + "/dir/a.txt"), "alpha");

    // One entry to a chosen place; a destination ending in "/" is a folder.
    reader.open();
    reader.extract("dir/a.txt", path("single/copy.txt"));
    EXPECT_EQ(readText(path("single/copy.txt")), "alpha");
    reader.extract("dir/", path("made/here/"));
    EXPECT_TRUE(fs::is_directory(path("made/here")));
    reader.extract("dir/a.txt", ""); // nothing
    EXPECT_TRUE(reader.isOpen()) << "an archive opened by the caller stays open";
}

TEST_F(ZipArchiveTest, EntriesNamingPlacesOutsideTheTargetAreRefused) {
    struct Case {
        std::string name;
        bool refused;
    };
    const std::string outside = path("outside");
    const std::vector<Case> cases = {
        {"../evil", true},
        {"a/../../evil", true},
        {"a/b/../../../evil", true},
        {"..\\evil", true},
        {"a\\..\\..\\evil", true},
        {"..", true},
        {"../", true},
        {outside + "/abs", true},
        {"\\abs", true},
        // Dots that do not form a ".." segment are ordinary names.
        {"a..b", false},
        {"..hidden", false},
        {"dots../x", false},
        {"./plain", false},
        {"a//b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string archive = path("evil.zip");
        const std::string target = path("target");
        fs::remove_all(target);
        fs::remove_all(outside);
        fs::create_directories(outside);
        writeRawArchive(archive, {{c.name, "payload"}});
        ZipArchiveReader reader(archive);
        if (c.refused) {
            EXPECT_EQ(messageOf([&]() { reader.extractAll(target); }), "Zip extract error");
        } else {
            EXPECT_NO_THROW(reader.extractAll(target));
        }
        EXPECT_TRUE(listTree(outside).empty());
        // Nothing beside the archive, the target and the outside folder.
        EXPECT_EQ(listTree(scratch_.path()).size(), 3u + listTree(target).size());
        EXPECT_EQ(listTree(target).empty(), c.refused);
        EXPECT_FALSE(reader.isOpen());
    }
}

TEST_F(ZipArchiveTest, LinksAreNeitherCreatedNorFollowed) {
    const std::string target = path("target");
    const std::string outside = path("outside");
    fs::create_directories(target);
    fs::create_directories(outside);
    writeText(outside + "/secret", "untouched");

    // A link entry becomes an ordinary file holding the link text.
    const std::string archive = path("links.zip");
    writeRawArchive(archive, {{"link", "../outside/secret", Z_DEFLATED, true}});
    ZipArchiveReader(archive).extractAll(target);
    EXPECT_FALSE(fs::is_symlink(target + "/link"));
    EXPECT_EQ(readText(target + "/link"), "../outside/secret");

    // A link planted in the target is never walked through...
    fs::create_directory_symlink(outside, target + "/planted");
    writeRawArchive(archive, {{"planted/new", "payload"}});
    EXPECT_EQ(messageOf([&]() { ZipArchiveReader(archive).extractAll(target); }), "Zip extract error");
    writeRawArchive(archive, {{"planted/", ""}, {"planted/sub/", ""}});
    EXPECT_EQ(messageOf([&]() { ZipArchiveReader(archive).extractAll(target); }), "Zip extract error");

    // ...and a link in the place of a file is replaced, not written through.
    fs::create_symlink(outside + "/secret", target + "/file");
    writeRawArchive(archive, {{"file", "payload"}});
    ZipArchiveReader(archive).extractAll(target);
    EXPECT_FALSE(fs::is_symlink(target + "/file"));
    EXPECT_EQ(readText(target + "/file"), "payload");

    EXPECT_EQ(listTree(outside), std::vector<std::string>{"secret"});
    EXPECT_EQ(readText(outside + "/secret"), "untouched");
}

TEST_F(ZipArchiveTest, TruncatedArchivesFailCleanly) {
    const std::string whole = path("whole.zip");
    Testing::writeZip(whole, {{"one.txt", textBytes(5000, 1)}, {"two/three.bin", randomBytes(3000, 2)}});
    const std::string bytes = readText(whole);
    // The end record is 22 bytes plus the 26-byte comment: every cut below
    // loses at least its signature.
    const size_t endRecord = bytes.size() - 22 - 26;
    for (const size_t length :
         {size_t(0), size_t(4), size_t(100), bytes.size() / 2, endRecord - 1, endRecord}) {
        SCOPED_TRACE(length);
        const std::string cut = path("cut.zip");
        writeText(cut, bytes.substr(0, length));
        ZipArchiveReader reader(cut);
        EXPECT_EQ(messageOf([&]() { reader.open(); }), "Zip file open failed");
        EXPECT_EQ(messageOf([&]() { reader.extractAll(path("target")); }), "Zip file open failed");
        EXPECT_FALSE(reader.isOpen());
        EXPECT_FALSE(fs::exists(path("target")));
    }
}

TEST_F(ZipArchiveTest, DamagedEntryDataEndsExtractionWithoutPartialFile) {
    const std::string archive = path("bad.zip");
    writeRawArchive(archive, {{"a-good", "fine"}, {"b-bad", textBytes(50000, 4)}, {"c-after", "later"}});
    // The second entry's deflate stream gets a reserved block type (binary 11),
    // which the inflater rejects: its reads return an error.
    std::string bytes = readText(archive);
    const size_t second = bytes.find(std::string("PK\3\4", 4), 4);
    ASSERT_NE(second, std::string::npos);
    bytes[second + 30 + 5] = static_cast<char>(0xFF);
    writeText(archive, bytes);

    const std::string target = path("target");
    ZipArchiveReader reader(archive);
    EXPECT_EQ(messageOf([&]() { reader.extractAll(target); }), "Zip extract error");
    EXPECT_EQ(listTree(target), std::vector<std::string>{"a-good"}) << "no partial or temporary file";

    reader.open();
    writeText(path("kept"), "previous");
    EXPECT_EQ(messageOf([&]() { reader.extract("b-bad", path("kept")); }), "Zip extract error");
    EXPECT_EQ(readText(path("kept")), "previous");
}

TEST_F(ZipArchiveTest, DiskFullWhileExtractingIsReportedAndLeavesNothing) {
    const std::string archive = path("big.zip");
    Testing::writeZip(archive, {{"big", std::string(1 << 20, 'z')}});
    const std::string target = path("target");
    expectUnderFileSizeLimit(64 << 10, scratch_.path(), [&]() {
        try {
            ZipArchiveReader(archive).extractAll(target);
            return false;
        } catch (const ExceptionFile& e) {
            return e.getMessage() == "Zip extract error" && listTree(target).empty();
        }
    });
}

TEST_F(ZipArchiveTest, UnwritableDestinationIsAnExtractError) {
    const std::string archive = path("a.zip");
    Testing::writeZip(archive, {{"file", "x"}, {"file/inside", "y"}});
    ZipArchiveReader reader(archive);
    reader.open();
    // A file where a folder is needed, and a folder where the file goes.
    fs::create_directories(path("taken"));
    EXPECT_EQ(messageOf([&]() { reader.extract("file", path("taken")); }), "Zip extract error");
    writeText(path("plain"), "");
    EXPECT_EQ(messageOf([&]() { reader.extract("file", path("plain/sub/out")); }), "Zip extract error");
    EXPECT_EQ(messageOf([&]() { reader.extractAll(path("target")); }), "Zip extract error");
    EXPECT_EQ(readText(path("target/file")), "x");
}

// ---------------------------------------------------------------------------
// Writing from several threads

// Stands in for the engine's memory file: bytes kept in 64 KiB blocks and
// handed to a writer one block per write; optionally failing after the first.
class BlockContent : public File {
public:
    BlockContent(const std::string& path, std::string bytes, bool failing = false)
        : File(path), bytes_(std::move(bytes)), failing_(failing) {}
    void writeTo(IWriter& writer) const {
        constexpr size_t block = 65536;
        for (size_t offset = 0; offset < bytes_.size(); offset += block) {
            writer.write(bytes_.data() + offset, std::min(block, bytes_.size() - offset));
            if (failing_)
                throw ExceptionFile("content failed", "", "", 0);
        }
    }

private:
    std::string bytes_;
    bool failing_;
};

TEST_F(ZipArchiveTest, EightProducersFillOneArchiveInQueueOrder) {
    const std::string archive = path("parallel.zip");
    std::map<std::string, std::string> expected;
    std::vector<std::string> queued;
    std::mutex queueMutex;
    {
        ZipParallelWriter writer(archive);
        writer.start();
        std::vector<std::thread> producers;
        for (int t = 0; t < 8; ++t) {
            producers.emplace_back([&, t]() {
                Producer producer;
                producer.setConsumer(&writer);
                for (int i = 0; i < 20; ++i) {
                    const std::string name = "entry-" + std::to_string(t) + "-" + std::to_string(i) + ".bin";
                    const auto seed = static_cast<unsigned>(t * 100 + i);
                    // Mostly small entries, some larger than the entry buffer.
                    std::string bytes =
                        i % 3 == 0 ? randomBytes(1000 + seed * 37, seed) : textBytes(20000 + seed * 50, seed);
                    if (i == 7 && t < 2)
                        bytes = randomBytes(ZipFileWrite::BUFFER_SIZE + 70000, seed);
                    // Folder parts, with either separator, do not reach the archive.
                    auto* content =
                        new BlockContent("textures/t" + std::to_string(t) + "\\sub\\" + name, bytes);
                    std::lock_guard<std::mutex> guard(queueMutex);
                    expected[name] = std::move(bytes);
                    queued.push_back(name);
                    producer.produce(new ZipWriterProduct(content));
                }
            });
        }
        for (std::thread& producer : producers)
            producer.join();
        Producer owner;
        owner.setConsumer(&writer);
        owner.finish();
        writer.close();
    }
    expectPythonAccepts(archive);
    const ArchiveFacts facts = factsOf(archive);
    EXPECT_EQ(facts.names, queued);
    EXPECT_EQ(facts.comment, "Created by Ormel framework");
    ZipArchiveReader reader(archive);
    reader.open();
    ASSERT_EQ(reader.getEntries().size(), 160u);
    for (const auto& [name, bytes] : expected)
        EXPECT_TRUE(readEntry(reader, name) == bytes) << name;
}

TEST_F(ZipArchiveTest, DestroyingTheParallelWriterWritesEveryQueuedEntry) {
    const std::string archive = path("drained.zip");
    {
        ZipParallelWriter writer(archive);
        writer.start();
        Producer producer;
        producer.setConsumer(&writer);
        producer.produce(new ZipWriterProduct(new BlockContent("textures\\a\\wood.png", "wood")));
        for (int i = 0; i < 40; ++i)
            producer.produce(
                new ZipWriterProduct(new BlockContent("n" + std::to_string(i), textBytes(5000, 1))));
    }
    ZipArchiveReader reader(archive);
    reader.open();
    EXPECT_EQ(reader.getEntries().size(), 41u);
    EXPECT_EQ(readEntry(reader, "wood.png"), "wood");
}

TEST_F(ZipArchiveTest, FailedEntrySpoilsTheParallelArchive) {
    const std::string archive = path("keep.zip");
    Testing::writeZip(archive, {{"old", "old"}});
    const std::string before = readText(archive);
    for (const bool finishFirst : {true, false}) {
        SCOPED_TRACE(finishFirst);
        ZipParallelWriter writer(archive);
        writer.start();
        Producer producer;
        producer.setConsumer(&writer);
        producer.produce(new ZipWriterProduct(new BlockContent("good", "good")));
        producer.produce(new ZipWriterProduct(new BlockContent("bad", std::string(200000, 'b'), true)));
        producer.produce(new ZipWriterProduct(new BlockContent("after", "after")));
        if (finishFirst) {
            // The owner learns of the entry's failure from finish, and the
            // archive's close still refuses to put the archive in place.
            EXPECT_EQ(messageOf([&]() { producer.finish(); }), "content failed");
            EXPECT_EQ(messageOf([&]() { writer.close(); }), "Zip close error");
        } else {
            EXPECT_EQ(messageOf([&]() { writer.close(); }), "content failed");
        }
        EXPECT_EQ(readText(archive), before);
    }
    EXPECT_EQ(messageOf([&]() { ZipParallelWriter(path("absent/x.zip")); }), "Zip file not open");
    EXPECT_EQ(listTree(scratch_.path()), std::vector<std::string>{"keep.zip"});
}

} // namespace
} // namespace Ormel::Core
