// Files read whole and files replaced whole: what a hostile folder can plant
// (links, pipes, folders, huge files) changes nothing outside the target.

#include "Core/System/WholeFiles.h"

#include "Core/Exception.h"
#include "Core/System/FileDescriptor.h"
#include "Core/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace Ormel::Core::Testing {
namespace {

std::size_t entryCount(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& error) {
        return error.getMessage();
    }
    return "no error";
}

mode_t modeOf(const std::string& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

TEST(WholeFilesTest, ReplacesTheTargetWithTheWholeContent) {
    ScratchFolder folder;
    const std::string path = folder / "page.html";
    writeText(path, "a much longer earlier content than the new one");
    writeFileReplacing(path, std::string("new\0page", 8));
    EXPECT_EQ(readText(path), std::string("new\0page", 8));
    writeFileReplacing(folder / "empty.html", "");
    EXPECT_EQ(readText(folder / "empty.html"), "");
    EXPECT_EQ(entryCount(folder.path()), 2u);
}

TEST(WholeFilesTest, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
    ScratchFolder folder;
    std::filesystem::create_directories(folder / "taken/inside");
    EXPECT_EQ(messageOf([&] { writeFileReplacing(folder / "taken", "text"); }),
              "unable to write file " + (folder / "taken"));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken/inside"));
    EXPECT_EQ(entryCount(folder.path()), 1u);
    EXPECT_EQ(messageOf([&] { writeFileReplacing(folder / "missing/page.html", "text"); }),
              "Invalid file path '" + (folder / "missing/page.html") + "'");

    // Not committed: the target stays as it was and the new file goes.
    writeText(folder / "kept", "old");
    {
        ReplacingFile file(folder / "kept");
        ASSERT_TRUE(file.write("new", 3));
    }
    EXPECT_EQ(readText(folder / "kept"), "old");
    EXPECT_EQ(entryCount(folder.path()), 2u);
}

TEST(WholeFilesTest, APlantedLinkIsReplacedNeverWrittenThrough) {
    ScratchFolder folder;
    const std::string victim = folder / "victim";
    writeText(victim, "precious");
    // A link at the target itself, and links at every name an older writer
    // used for its new file.
    ASSERT_EQ(::symlink(victim.c_str(), (folder / "target").c_str()), 0);
    for (const char* planted : {"target.saving", ".target.saving", "target.part", "target.tmp"})
        ASSERT_EQ(::symlink(victim.c_str(), (folder / planted).c_str()), 0);
    writeFileReplacing(folder / "target", "written");
    EXPECT_EQ(readText(victim), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "target"));
    EXPECT_EQ(readText(folder / "target"), "written");
}

TEST(WholeFilesTest, AReplacedFileKeepsItsModeAndANewOneFollowsTheUmask) {
    ScratchFolder folder;
    const std::string path = folder / "private.olm";
    writeText(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    writeFileReplacing(path, "new");
    EXPECT_EQ(modeOf(path), 0600u);

    const mode_t previous = ::umask(027);
    writeFileReplacing(folder / "fresh", "new");
    ::umask(previous);
    EXPECT_EQ(modeOf(folder / "fresh"), 0640u);
}

TEST(WholeFilesTest, ReadsOnlyRegularFilesWithinTheLimit) {
    ScratchFolder folder;
    writeText(folder / "file", "content");
    EXPECT_EQ(Core::readWholeFile(folder / "file"), "content");
    EXPECT_EQ(readWholeFileBytes(folder / "file", 7).size(), 7u);
    std::filesystem::create_directory(folder / "folder");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // A pipe without a writer would block for ever; a sparse file claims a
    // size nobody should allocate.
    {
        FileDescriptor sparse(::open((folder / "sparse").c_str(), O_WRONLY | O_CREAT, 0600));
        ASSERT_EQ(::ftruncate(sparse.get(), off_t(1) << 40), 0);
    }
    const struct {
        std::string path;
        uint64_t limit;
        std::string message;
    } refused[] = {
        {folder / "folder", kWholeFileLimit, "unable to read file " + (folder / "folder") + ": not a regular file"},
        {folder / "pipe", kWholeFileLimit, "unable to read file " + (folder / "pipe") + ": not a regular file"},
        {"/dev/zero", kWholeFileLimit, "unable to read file /dev/zero: not a regular file"},
        {folder / "missing", kWholeFileLimit, "unable to open file " + (folder / "missing")},
        {folder / "file", 6, "unable to read file " + (folder / "file") + ": larger than 6 bytes"},
        {folder / "sparse", kWholeFileLimit,
         "unable to read file " + (folder / "sparse") + ": larger than 1073741824 bytes"},
    };
    for (const auto& row : refused)
        EXPECT_EQ(messageOf([&] { Core::readWholeFile(row.path, row.limit); }), row.message) << row.path;
}

TEST(WholeFilesTest, PrivateFilesForWritingNeverFollowALink) {
    ScratchFolder folder;
    const std::string victim = folder / "victim";
    writeText(victim, "precious");
    ASSERT_EQ(::symlink(victim.c_str(), (folder / "log").c_str()), 0);
    EXPECT_EQ(messageOf([&] { ::close(openPrivateFileForWriting(folder / "log")); }),
              "unable to create file " + (folder / "log"));
    EXPECT_EQ(readText(victim), "precious");

    FileDescriptor created(openPrivateFileForWriting(folder / "new.log"));
    EXPECT_TRUE(created.valid());
    EXPECT_EQ(modeOf(folder / "new.log"), 0600u);
}

} // namespace
} // namespace Ormel::Core::Testing
