// Documentation files replace their target whole or not at all.

#include "Core/Documentation/DocumentFiles.h"

#include "Core/Exception.h"
#include "Core/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace Ormel::Core::Testing {
namespace {

std::string contentOf(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

std::size_t entryCount(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(DocumentFilesTest, ReplacesTheTargetWithTheWholeContent) {
    ScratchFolder folder;
    const std::string path = folder / "page.html";
    std::ofstream(path) << "a much longer earlier content than the new one";
    writeFileReplacing(path, std::string("new\0page", 8));
    EXPECT_EQ(contentOf(path), std::string("new\0page", 8));
    writeFileReplacing(folder / "empty.html", "");
    EXPECT_EQ(contentOf(folder / "empty.html"), "");
    EXPECT_EQ(entryCount(folder.path()), 2u);
}

TEST(DocumentFilesTest, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
    ScratchFolder folder;
    std::filesystem::create_directories(folder / "taken/inside");
    try {
        writeFileReplacing(folder / "taken", "text");
        ADD_FAILURE() << "no error";
    } catch (const ExceptionFile& error) {
        EXPECT_EQ(error.getMessage(), "unable to write file " + (folder / "taken"));
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder / "taken/inside"));
    EXPECT_EQ(entryCount(folder.path()), 1u);

    try {
        writeFileReplacing(folder / "missing/page.html", "text");
        ADD_FAILURE() << "no error";
    } catch (const ExceptionFile& error) {
        EXPECT_EQ(error.getMessage(), "Invalid file path '" + (folder / "missing/page.html") + "'");
    }
}

} // namespace
} // namespace Ormel::Core::Testing
