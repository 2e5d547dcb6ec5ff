// Archives that would expand far beyond their own size are refused from the
// sizes they declare, before anything is written.

#include "Core/Zip/ZipArchiveReader.h"

#include "Core/Exception.h"
#include "Core/SystemTestSupport.h"
#include "Core/ZipTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace Ormel::Core::Testing {
namespace {

// Bytes no compressor can shrink.
std::string noise(size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

std::size_t entryCount(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::recursive_directory_iterator(folder), {}));
}

TEST(ZipBombTest, ArchivesBeyondTheLimitsAreRefusedBeforeAnythingIsWritten) {
    ScratchFolder folder;
    const std::string zeros(size_t(2) << 20, '\0');
    // Each row: entries, limits, refused or not. Zeros compress about a
    // thousand times.
    struct Row {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        ZipLimits limits;
        bool refused;
    };
    std::vector<std::pair<std::string, std::string>> manySmall;
    for (int i = 0; i < 20; ++i)
        manySmall.emplace_back("part" + std::to_string(i), std::string(100000, '\0'));
    const Row rows[] = {
        {"one entry of 2 MB of zeros", {{"a.txt", "text"}, {"zeros", zeros}}, ZipLimits{}, true},
        {"many small entries of zeros", manySmall, ZipLimits{}, true},
        {"more bytes than the total allows", {{"a", noise(600, 1)}, {"b", noise(600, 2)}}, ZipLimits{1000, 200, 1 << 20},
         true},
        {"within a low ratio, noise", {{"a", noise(600, 3)}}, ZipLimits{1000, 2, 100}, false},
        {"a small text compresses well and passes", {{"t.txt", std::string(5000, 'a')}}, ZipLimits{}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string archive = folder / "archive.zip";
        writeZip(archive, row.entries);
        const std::string target = folder / "out";
        std::filesystem::remove_all(target);
        ZipArchiveReader reader(archive);
        reader.setLimits(row.limits);
        reader.open();
        if (!row.refused) {
            reader.extractAll(target);
            EXPECT_EQ(entryCount(target), row.entries.size());
            continue;
        }
        try {
            reader.extractAll(target);
            ADD_FAILURE() << "extracted";
        } catch (const ExceptionFile& error) {
            EXPECT_EQ(error.getMessage(), "Zip extract error: the archive expands beyond its limits");
        }
        EXPECT_TRUE(!std::filesystem::exists(target) || entryCount(target) == 0);
        // A single entry is held to the same rule.
        const std::string& name = row.entries.back().first;
        if (row.entries.back().second.size() > row.limits.ratioFloor) {
            EXPECT_THROW(reader.extract(name, folder / "single"), ExceptionFile);
            EXPECT_FALSE(std::filesystem::exists(folder / "single"));
        }
    }
}

// An archive of no real entries whose end records (zip64, since 16 bits
// cannot count that far) declare `declared` of them.
std::string archiveDeclaring(std::uint64_t declared) {
    std::string bytes;
    const auto put = [&bytes](std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    // The reader takes a zip64 end record at offset 0 for a missing one: the
    // archive starts with a few bytes of padding.
    put(0, 4);
    put(0x06064b50, 4); // zip64 end record, at offset 4
    put(44, 8);         // size of the rest of the record
    put(45, 2);
    put(45, 2);
    put(0, 4);
    put(0, 4);
    put(declared, 8); // entries on this disk
    put(declared, 8); // entries in all
    put(0, 8);        // directory size
    put(0, 8);        // directory offset
    put(0x07064b50, 4); // zip64 end locator
    put(0, 4);
    put(4, 8); // where the zip64 end record is
    put(1, 4);
    put(0x06054b50, 4); // end record, pointing on to the zip64 one
    put(0, 2);
    put(0, 2);
    put(0xffff, 2);
    put(0xffff, 2);
    put(0xffffffff, 4);
    put(0xffffffff, 4);
    put(0, 2);
    return bytes;
}

// The entry count is refused from what the end records declare, before the
// directory is read: an archive of 2^31 tiny entries costs nothing to make.
TEST(ZipBombTest, DeclaredEntryCountsAboveTheLimitAreRefusedAtOpen) {
    ScratchFolder folder;
    const std::string path = folder / "many.zip";
    const std::pair<std::uint64_t, const char*> rows[] = {
        {100001, "Zip file open failed: too many entries"},
        {std::uint64_t(1) << 31, "Zip file open failed: too many entries"},
        // At the limit the count passes; the missing directory is the failure.
        {100000, "Zip archive error in unzGoToFirstFile"},
    };
    for (const auto& [declared, message] : rows) {
        SCOPED_TRACE(declared);
        writeText(path, archiveDeclaring(declared));
        ZipArchiveReader reader(path);
        try {
            reader.open();
            ADD_FAILURE() << "opened";
        } catch (const ExceptionFile& error) {
            EXPECT_EQ(error.getMessage(), message);
        }
    }
}

} // namespace
} // namespace Ormel::Core::Testing
