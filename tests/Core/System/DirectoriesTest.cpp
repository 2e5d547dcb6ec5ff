#include <algorithm>
#include <atomic>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Exception.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "Core/SystemTestSupport.h"

namespace Ormel::Core {
namespace {

using Testing::readText;
using Testing::ScopedEnvironment;
using Testing::ScratchFolder;
using Testing::writeText;

// Sets the umask for one test and puts the earlier one back.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;
    ~ScopedUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

mode_t permissionsOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

bool exists(const std::string& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

template <typename Function> std::string messageOf(Function&& function) {
    try {
        function();
    } catch (const ExceptionSystem& e) {
        return e.getMessage();
    }
    return "(nothing thrown)";
}

TEST(DirectoriesTest, CreateDirectoryMakesEveryMissingFolder) {
    ScratchFolder folder;
    ScopedUmask mask(022);
    createDirectory(folder.path() + "\\a\\b/c", false);
    EXPECT_TRUE(isDirectory(folder / "a/b/c"));
    EXPECT_EQ(permissionsOf(folder / "a/b"), 0755u);

    // Existing folders are left as they are, whatever the flag.
    ::chmod((folder / "a/b/c").c_str(), 0750);
    createDirectory(folder / "a/b/c", true);
    createDirectory(folder / "a/b/c/", false);
    EXPECT_EQ(permissionsOf(folder / "a/b/c"), 0750u);

    createDirectory("", true); // nothing to do

    // Shared folders stay writable by their owner alone whatever the umask;
    // ordinary ones follow it.
    {
        ScopedUmask open(0);
        createDirectory(folder / "shared/plugins", true);
        createDirectory(folder / "ordinary", false);
    }
    EXPECT_EQ(permissionsOf(folder / "shared"), 0755u);
    EXPECT_EQ(permissionsOf(folder / "shared/plugins"), 0755u);
    EXPECT_EQ(permissionsOf(folder / "ordinary"), 0777u);

    // A file in the way.
    writeText(folder / "file", "x");
    EXPECT_EQ(messageOf([&] { createDirectory(folder / "file/sub", false); }),
              "error while creating directory " + (folder / "file/sub"));
}

TEST(DirectoriesTest, CreateDirectoryMakesTheFirstFolderOfARelativePath) {
    ScratchFolder folder;
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(folder.path().c_str()), 0);
    createDirectory("first/second", false);
    const bool made = isDirectory("first/second");
    ASSERT_EQ(::chdir(previous), 0);
    EXPECT_TRUE(made);
}

TEST(DirectoriesTest, ConcurrentCreationOfTheSameFoldersSucceeds) {
    ScratchFolder folder;
    for (int round = 0; round < 20; ++round) {
        const std::string path = folder / ("r" + std::to_string(round) + "/x/y/z");
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 6; ++t)
            threads.emplace_back([&] {
                try {
                    createDirectory(path, false);
                } catch (const ExceptionSystem&) {
                    ++failures;
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(failures.load(), 0) << path;
        EXPECT_TRUE(isDirectory(path));
    }
}

TEST(DirectoriesTest, PrivateDirectoryIsOwnerOnlyWhateverTheUmask) {
    ScratchFolder folder;
    ScopedUmask mask(0);
    createPrivateDirectory(folder / "missing/parent/private", false);
    EXPECT_EQ(permissionsOf(folder / "missing/parent/private"), 0700u);
    EXPECT_EQ(permissionsOf(folder / "missing/parent"), 0700u);
    EXPECT_EQ(permissionsOf(folder / "missing"), 0700u);

    // An existing folder of the user is accepted as it is.
    createPrivateDirectory(folder / "missing/parent/private", false);
    createPrivateDirectory(folder.path() + "\\missing\\parent\\private\\", false);
}

TEST(DirectoriesTest, ExclusivePrivateDirectoryRefusesAnythingInPlace) {
    ScratchFolder folder;
    createPrivateDirectory(folder / "session", true);
    EXPECT_EQ(permissionsOf(folder / "session"), 0700u);

    EXPECT_EQ(messageOf([&] { createPrivateDirectory(folder / "session", true); }),
              "error while creating directory " + (folder / "session"));
    // A dangling link planted under the name is not followed either.
    ::symlink((folder / "elsewhere").c_str(), (folder / "planted").c_str());
    EXPECT_THROW(createPrivateDirectory(folder / "planted", true), ExceptionSystem);
    EXPECT_FALSE(exists(folder / "elsewhere"));
    EXPECT_THROW(createPrivateDirectory("", true), ExceptionSystem);
}

TEST(DirectoriesTest, PrivateDirectoryRefusesALinkOrAFileInPlace) {
    ScratchFolder folder;
    ::mkdir((folder / "realFolder").c_str(), 0700);
    ::symlink((folder / "realFolder").c_str(), (folder / "linked").c_str());
    writeText(folder / "aFile", "x");

    const std::string refused = " is not a private directory of the current user";
    EXPECT_EQ(messageOf([&] { createPrivateDirectory(folder / "linked", false); }),
              "directory " + (folder / "linked") + refused);
    EXPECT_EQ(messageOf([&] { createPrivateDirectory(folder / "linked/", false); }),
              "directory " + (folder / "linked") + refused);
    EXPECT_EQ(messageOf([&] { createPrivateDirectory(folder / "aFile", false); }),
              "directory " + (folder / "aFile") + refused);

    // A folder of the user's own that others may write to could hold what
    // they planted; one they may only read is still private enough.
    for (const mode_t mode : {0777, 0770, 0702}) {
        ::chmod((folder / "realFolder").c_str(), mode);
        EXPECT_EQ(messageOf([&] { createPrivateDirectory(folder / "realFolder", false); }),
                  "directory " + (folder / "realFolder") + refused)
            << std::oct << mode;
    }
    ::chmod((folder / "realFolder").c_str(), 0755);
    EXPECT_NO_THROW(createPrivateDirectory(folder / "realFolder", false));
}

TEST(DirectoriesTest, PrivateDirectoryRefusesAFolderOfAnotherUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    ScratchFolder folder;
    const uid_t nobody = 65534;
    ::mkdir((folder / "theirs").c_str(), 0700);
    ASSERT_EQ(::chown((folder / "theirs").c_str(), nobody, nobody), 0);
    EXPECT_EQ(messageOf([&] { createPrivateDirectory(folder / "theirs", false); }),
              "directory " + (folder / "theirs") + " is not a private directory of the current user");

    // A parent owned by someone else could swap the folder afterwards.
    ::mkdir((folder / "theirParent").c_str(), 0755);
    ASSERT_EQ(::chown((folder / "theirParent").c_str(), nobody, nobody), 0);
    EXPECT_EQ(messageOf([&] { createPrivateDirectory(folder / "theirParent/mine", false); }),
              "directory " + (folder / "theirParent") + " is not safe: it can be changed by another user");
    EXPECT_FALSE(exists(folder / "theirParent/mine"));
}

TEST(DirectoriesTest, PrivateDirectoryNeedsAParentOthersCannotChange) {
    ScratchFolder folder;
    ::mkdir((folder / "open").c_str(), 0700);
    ::chmod((folder / "open").c_str(), 0777);
    EXPECT_EQ(messageOf([&] { createPrivateDirectory(folder / "open/mine", true); }),
              "directory " + (folder / "open") + " is not safe: it can be changed by another user");
    EXPECT_FALSE(exists(folder / "open/mine"));

    // With the sticky bit, as /tmp, others cannot rename what is ours.
    ::chmod((folder / "open").c_str(), 01777);
    createPrivateDirectory(folder / "open/mine", true);
    EXPECT_EQ(permissionsOf(folder / "open/mine"), 0700u);
}

TEST(DirectoriesTest, ListDirectorySeparatesFilesAndFolders) {
    ScratchFolder folder;
    writeText(folder / "a.txt", "");
    writeText(folder / "b", "");
    ::mkdir((folder / "sub").c_str(), 0755);
    writeText(folder / "sub/inner", "");
    ::symlink((folder / "sub").c_str(), (folder / "subLink").c_str());
    ::symlink((folder / "gone").c_str(), (folder / "dangling").c_str());

    std::vector<std::string> folders;
    EXPECT_EQ(sorted(listDirectory(folder.path() + "/", &folders)),
              (std::vector<std::string>{"a.txt", "b", "dangling"}));
    EXPECT_EQ(sorted(folders), (std::vector<std::string>{"sub", "subLink"}));
    EXPECT_EQ(sorted(listDirectory(folder.path())), (std::vector<std::string>{"a.txt", "b", "dangling"}));
    EXPECT_TRUE(listDirectory(folder / "sub/..\\sub/").size() == 1);

    EXPECT_EQ(messageOf([&] { listDirectory(folder / "missing"); }),
              "error while listing directory " + (folder / "missing") + " : (errno=2)");
    EXPECT_THROW(listDirectory(folder / "a.txt"), ExceptionSystem);
}

TEST(DirectoriesTest, RemoveDirectoryRemovesTheTree) {
    ScratchFolder folder;
    createDirectory(folder / "tree/a/b/c", false);
    writeText(folder / "tree/top", "1");
    writeText(folder / "tree/a/b/deep", "2");
    writeText(folder / "tree/a/readOnly", "3");
    ::chmod((folder / "tree/a/readOnly").c_str(), 0400);
    // A folder whose entries its owner may not remove as it stands.
    ::chmod((folder / "tree/a/b").c_str(), 0500);

    removeDirectory(folder.path() + "\\tree");
    EXPECT_FALSE(exists(folder / "tree"));

    // A plain file or a missing path is left alone.
    writeText(folder / "plain", "kept");
    removeDirectory(folder / "plain");
    removeDirectory(folder / "missing");
    EXPECT_EQ(readText(folder / "plain"), "kept");
}

TEST(DirectoriesTest, RemoveDirectoryNeverFollowsLinks) {
    ScratchFolder folder;
    createDirectory(folder / "outside/nested", false);
    writeText(folder / "outside/precious", "keep me");
    writeText(folder / "outside/nested/also", "keep me too");

    createDirectory(folder / "tree/sub", false);
    ::symlink((folder / "outside").c_str(), (folder / "tree/dirLink").c_str());
    ::symlink((folder / "outside").c_str(), (folder / "tree/sub/deepLink").c_str());
    ::symlink((folder / "outside/precious").c_str(), (folder / "tree/fileLink").c_str());

    removeDirectory(folder / "tree");
    EXPECT_FALSE(exists(folder / "tree"));
    EXPECT_EQ(readText(folder / "outside/precious"), "keep me");
    EXPECT_EQ(readText(folder / "outside/nested/also"), "keep me too");

    // A path that is itself a link to a folder: only the link goes, with or
    // without a trailing separator.
    for (const char* suffix : {"", "/"}) {
        ::symlink((folder / "outside").c_str(), (folder / "top").c_str());
        removeDirectory(folder / "top" + suffix);
        EXPECT_FALSE(exists(folder / "top")) << suffix;
        EXPECT_EQ(readText(folder / "outside/precious"), "keep me") << suffix;
        EXPECT_EQ(readText(folder / "outside/nested/also"), "keep me too") << suffix;
    }

    // A link to a file is not a folder: left alone.
    ::symlink((folder / "outside/precious").c_str(), (folder / "toFile").c_str());
    removeDirectory(folder / "toFile");
    EXPECT_TRUE(exists(folder / "toFile"));
}

TEST(DirectoriesTest, RemoteVolumes) {
    ScratchFolder folder;
    EXPECT_FALSE(isRemotePath(folder.path()));
    // A path not created yet is answered for the volume that would hold it.
    EXPECT_FALSE(isRemotePath(folder / "not/yet/there.txt"));
    EXPECT_FALSE(isRemotePath("relative/missing"));
}

std::string accountHome() {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

TEST(DirectoriesTest, UserDirectoryFollowsTheEnvironment) {
    ScopedEnvironment appData("APPDATA");
    ScopedEnvironment xdg("XDG_DATA_HOME");
    ScopedEnvironment home("HOME");

    struct Case {
        const char* appData; // null: unset
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"C:\\Users\\me\\AppData", "/xdg", "/home/me", "C:/Users/me/AppData/Product"},
        {"", "/xdg/data", "/home/me", "/xdg/data/Product"},
        {nullptr, "/xdg/data", "/home/me", "/xdg/data/Product"},
        {nullptr, "relative/xdg", "/home/me", "/home/me/.local/share/Product"},
        {nullptr, nullptr, "/home/me", "/home/me/.local/share/Product"},
        {nullptr, "", "", accountHome() + "/.local/share/Product"},
    };
    for (const Case& c : cases) {
        c.appData ? appData.set(c.appData) : appData.unset();
        c.xdg ? xdg.set(c.xdg) : xdg.unset();
        c.home ? home.set(c.home) : home.unset();
        EXPECT_EQ(getUserDirectory("Product"), c.expected)
            << (c.appData ? c.appData : "-") << " " << (c.xdg ? c.xdg : "-") << " "
            << (c.home ? c.home : "-");
    }
}

TEST(DirectoriesTest, AllUsersAndTemporaryFolders) {
    ScopedEnvironment allUsers("ALLUSERSPROFILE");
    allUsers.set("C:\\ProgramData");
    EXPECT_EQ(getAllUsersDirectory("Product"), "C:/ProgramData/Product");
    allUsers.set("");
    EXPECT_EQ(getAllUsersDirectory("Product"), "/usr/local/share/Product");
    allUsers.unset();
    EXPECT_EQ(getAllUsersDirectory("Product"), "/usr/local/share/Product");

    ScopedEnvironment tmp("TMPDIR");
    tmp.set("/scratch/tmp");
    EXPECT_EQ(getTempPath(), "/scratch/tmp/");
    tmp.set("/scratch/tmp/");
    EXPECT_EQ(getTempPath(), "/scratch/tmp/");
    tmp.unset();
    EXPECT_EQ(getTempPath(), "/tmp/");
}

TEST(DirectoriesTest, CreateFileKeepsAnExistingFile) {
    ScratchFolder folder;
    ScopedUmask mask(022);
    createFile(folder / "new/folders/empty.txt");
    EXPECT_TRUE(fileExists(folder / "new/folders/empty.txt"));
    EXPECT_EQ(readText(folder / "new/folders/empty.txt"), "");
    EXPECT_EQ(permissionsOf(folder / "new/folders"), 0755u);

    writeText(folder / "existing", "content");
    createFile(folder / "existing");
    EXPECT_EQ(readText(folder / "existing"), "content");

    ::mkdir((folder / "aFolder").c_str(), 0755);
    EXPECT_EQ(messageOf([&] { createFile(folder / "aFolder"); }),
              "unable to create file " + (folder / "aFolder"));
}

} // namespace
} // namespace Ormel::Core
