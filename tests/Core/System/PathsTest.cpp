#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Exception.h"
#include "Core/System/Paths.h"
#include "Core/SystemTestSupport.h"

namespace Ormel::Core {
namespace {

using Testing::readText;
using Testing::ScratchFolder;
using Testing::writeText;

struct PathCase {
    const char* path;
    const char* fileName;
    const char* baseName;
    const char* directory;
    const char* extension;
};

class PathTextTest : public testing::TestWithParam<PathCase> {};

TEST_P(PathTextTest, SplitsThePath) {
    const PathCase& c = GetParam();
    EXPECT_EQ(getFileName(c.path, false), c.fileName);
    EXPECT_EQ(getFileName(c.path, true), c.baseName);
    EXPECT_EQ(getDirectory(c.path), c.directory);
    EXPECT_EQ(getExtension(c.path), c.extension);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathTextTest,
                         testing::Values(PathCase{"file.txt", "file.txt", "file", ".", "txt"},
                                         PathCase{"/file.txt", "file.txt", "file", "", "txt"},
                                         PathCase{"/a/b/model.step", "model.step", "model", "/a/b", "step"},
                                         PathCase{"a\\b\\c.tar.gz", "c.tar.gz", "c.tar", "a/b", "gz"},
                                         PathCase{"mixed\\dir/name.x", "name.x", "name", "mixed/dir", "x"},
                                         PathCase{"dir.v2/name", "name", "name", "dir.v2", ""},
                                         PathCase{"dir/", "", "", "dir", ""}, PathCase{"", "", "", ".", ""},
                                         PathCase{"noext", "noext", "noext", ".", ""},
                                         PathCase{"a/.hidden", ".hidden", "", "a", "hidden"},
                                         // No UNC prefix here: a leading "//" is an ordinary root.
                                         PathCase{"//server/share/f.x", "f.x", "f", "//server/share", "x"},
                                         PathCase{"\\\\server\\share\\f.x", "f.x", "f", "//server/share",
                                                  "x"}));

TEST(PathsTest, SeparatorsAndRelativePaths) {
    std::string text = "a\\b/c\\";
    toSlashes(text);
    EXPECT_EQ(text, "a/b/c/");
    toBackslashes(text);
    EXPECT_EQ(text, "a\\b\\c\\");
    EXPECT_EQ(getPathSeparator(), "/");
    EXPECT_EQ(toSystemPath("C:\\x/y"), "C:/x/y");

    const std::pair<const char*, bool> cases[] = {{"", false},   {"/abs", false}, {"\\abs", false},
                                                  {"rel", true}, {"./rel", true}, {"../up", true}};
    for (const auto& [path, relative] : cases)
        EXPECT_EQ(isRelativePath(path), relative) << path;
}

TEST(PathsTest, FileAndDirectoryTests) {
    ScratchFolder folder;
    writeText(folder / "file.txt", "x");
    ::mkdir((folder / "dir").c_str(), 0755);
    ::symlink((folder / "file.txt").c_str(), (folder / "fileLink").c_str());
    ::symlink((folder / "dir").c_str(), (folder / "dirLink").c_str());

    EXPECT_TRUE(fileExists(folder / "file.txt"));
    EXPECT_TRUE(fileExists(folder.path() + "\\file.txt"));
    EXPECT_TRUE(fileExists(folder / "fileLink"));
    EXPECT_FALSE(fileExists(folder / "dir"));
    EXPECT_FALSE(fileExists(folder / "missing"));

    EXPECT_TRUE(isDirectory(folder / "dir"));
    EXPECT_TRUE(isDirectory(folder / "dirLink"));
    EXPECT_TRUE(isDirectory(folder.path() + "\\dir"));
    EXPECT_FALSE(isDirectory(folder / "file.txt"));
    EXPECT_FALSE(isDirectory(folder / "missing"));
}

TEST(PathsTest, DeleteFileRemovesALinkNotItsTarget) {
    ScratchFolder folder;
    writeText(folder / "target", "kept");
    ::symlink((folder / "target").c_str(), (folder / "link").c_str());
    deleteFile(folder / "link");
    EXPECT_EQ(readText(folder / "target"), "kept");
    struct stat status;
    EXPECT_NE(::lstat((folder / "link").c_str(), &status), 0);

    deleteFile(folder / "target");
    EXPECT_FALSE(fileExists(folder / "target"));

    try {
        deleteFile(folder / "target");
        FAIL() << "deleting a missing file must throw";
    } catch (const ExceptionSystem& e) {
        EXPECT_EQ(e.getMessage(), "error while deleting file " + (folder / "target"));
    }
}

// Bytes of every value, longer than one copy block.
std::string binaryContent() {
    std::string content;
    for (int i = 0; i < 200000; ++i)
        content += static_cast<char>((i * 7 + i / 256) & 0xFF);
    return content;
}

std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PathsTest, CopyFileCopiesEveryByte) {
    ScratchFolder folder;
    const std::string content = binaryContent();
    writeText(folder / "source.bin", content);

    copyFile(folder / "source.bin", folder / "copy.bin");
    EXPECT_EQ(readText(folder / "copy.bin"), content);

    // Into an existing folder, under the source's name.
    ::mkdir((folder / "into").c_str(), 0755);
    copyFile(folder / "source.bin", folder / "into");
    EXPECT_EQ(readText(folder / "into/source.bin"), content);

    // No temporary file stays behind.
    EXPECT_EQ(entriesOf(folder.path()), (std::vector<std::string>{"copy.bin", "into", "source.bin"}));
}

TEST(PathsTest, CopyFileReplacesATargetAndKeepsItsPermissions) {
    ScratchFolder folder;
    writeText(folder / "source", "new content");
    writeText(folder / "target", "old content that is longer");
    ::chmod((folder / "target").c_str(), 0640);

    copyFile(folder / "source", folder / "target");
    EXPECT_EQ(readText(folder / "target"), "new content");
    struct stat status;
    ASSERT_EQ(::stat((folder / "target").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST(PathsTest, CopyFileOntoItselfKeepsTheContent) {
    ScratchFolder folder;
    writeText(folder / "same", "precious");
    copyFile(folder / "same", folder / "same");
    EXPECT_EQ(readText(folder / "same"), "precious");
}

TEST(PathsTest, FailedCopyLeavesTheTargetIntact) {
    ScratchFolder folder;
    writeText(folder / "target", "old");

    // Missing source.
    EXPECT_THROW(copyFile(folder / "missing", folder / "target"), ExceptionSystem);
    EXPECT_EQ(readText(folder / "target"), "old");

    // A source that opens but cannot be read (a folder): the copy fails midway.
    ::mkdir((folder / "dirSource").c_str(), 0755);
    ::mkdir((folder / "dest").c_str(), 0755);
    writeText(folder / "dest/target", "old");
    EXPECT_THROW(copyFile(folder / "dirSource", folder / "dest/target"), ExceptionSystem);
    EXPECT_EQ(readText(folder / "dest/target"), "old");
    EXPECT_EQ(entriesOf(folder / "dest"), std::vector<std::string>{"target"});

    // A target folder that does not exist.
    writeText(folder / "source", "x");
    try {
        copyFile(folder / "source", folder / "nowhere/target");
        FAIL() << "copying into a missing folder must throw";
    } catch (const ExceptionSystem& e) {
        EXPECT_EQ(e.getMessage(), "unable to create file " + (folder / "nowhere/target"));
    }
}

TEST(PathsTest, StreamsSeekAndTellBeyondFourGigabytes) {
    ScratchFolder folder;
    EXPECT_EQ(openFile(folder / "missing", "rb"), nullptr);

    FILE* stream = openFile(folder / "sparse", "wb");
    ASSERT_NE(stream, nullptr);
    const int64_t far = int64_t(5) << 30;
    seekFile(stream, far, 0);
    EXPECT_EQ(tellFile(stream), far);
    ASSERT_EQ(std::fputc('z', stream), 'z');
    EXPECT_EQ(tellFile(stream), far + 1);
    std::fclose(stream);

    stream = openFile(folder / "sparse", "rb");
    ASSERT_NE(stream, nullptr);
    seekFile(stream, -1, 2);
    EXPECT_EQ(tellFile(stream), far);
    EXPECT_EQ(std::fgetc(stream), 'z');
    seekFile(stream, 10, 0);
    seekFile(stream, 5, 1);
    EXPECT_EQ(tellFile(stream), 15);
    std::fclose(stream);
}

TEST(PathsTest, SeekAndTellFailuresThrow) {
    ScratchFolder folder;
    writeText(folder / "f", "abc");
    FILE* stream = openFile(folder / "f", "rb");
    ASSERT_NE(stream, nullptr);
    try {
        seekFile(stream, -10, 0);
        FAIL() << "a negative position must throw";
    } catch (const ExceptionFile& e) {
        EXPECT_EQ(e.getMessage(), "unable to seek (error=-1)");
    }
    EXPECT_THROW(seekFile(stream, 0, 3), ExceptionFile);
    std::fclose(stream);

    EXPECT_THROW(seekFile(nullptr, 0, 0), ExceptionFile);
    try {
        tellFile(nullptr);
        FAIL() << "telling a null stream must throw";
    } catch (const ExceptionFile& e) {
        EXPECT_EQ(e.getMessage(), "unable to tell (error=-1)");
    }
}

} // namespace
} // namespace Ormel::Core
