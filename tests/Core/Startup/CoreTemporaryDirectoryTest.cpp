// Session temporary folders: creation with their lock, and the clean-up of
// the folders that ended sessions left behind.

#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Core/Startup/SessionTemporaryDirectory.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "Core/System/SystemInfo.h"

#include "Core/CoreProcessTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <csignal>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Ormel::Core;
using namespace Ormel::Core::Testing;

std::string sessionName(char letter) {
    return std::string(64, letter);
}

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

class SessionTemporaryDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = getTempPath() + "ormel-sessions-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base = pattern;
        root = base + "/root/";
    }
    void TearDown() override { removeDirectory(base); }

    std::string base, root;
};

TEST(SessionTemporaryDirectoryNameTest, OnlySixtyFourLowerCaseLettersNameASession) {
    const struct {
        std::string name;
        bool session;
    } cases[] = {
        {sessionName('a'), true},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijkl", true},
        {std::string(63, 'a'), false},
        {std::string(65, 'a'), false},
        {std::string(63, 'a') + "A", false},
        {std::string(63, 'a') + "1", false},
        {std::string(63, 'a') + ".", false},
        {"", false},
        {"keepme", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(SessionTemporaryDirectory::isSessionIdName(row.name), row.session) << row.name;
}

TEST(SessionTemporaryDirectoryNameTest, RootIsTheVariableElseAFolderPerUserInTheSystemTemporaryFolder) {
    EXPECT_EQ(SessionTemporaryDirectory::getRootDirectory("\\data\\tmp"), "/data/tmp/");
    EXPECT_EQ(SessionTemporaryDirectory::getRootDirectory("/data/tmp"), "/data/tmp/");
    // A relative value would follow the current folder: it is made absolute.
    const std::string current = std::filesystem::current_path().string();
    EXPECT_EQ(SessionTemporaryDirectory::getRootDirectory("D:\\tmp"), current + "/D:/tmp/");
    EXPECT_EQ(SessionTemporaryDirectory::getRootDirectory("sessions"), current + "/sessions/");
    EXPECT_EQ(SessionTemporaryDirectory::getRootDirectory(""),
              getTempPath() + "OrmelTMP-" + std::to_string(::geteuid()) + "/");
}

TEST_F(SessionTemporaryDirectoryTest, CreateMakesAPrivateLockedFolderOnlyWhereNothingIs) {
    const std::string path = root + sessionName('a');
    SessionTemporaryDirectory directory;
    EXPECT_EQ(directory.getPath(), "");
    directory.create(path);
    EXPECT_EQ(directory.getPath(), path);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_TRUE(fileExists(path + "/" + SessionTemporaryDirectory::LOCK_FILE_NAME));

    // A name already taken is refused, and the folder there is left alone.
    SessionTemporaryDirectory other;
    EXPECT_THROW(other.create(path), Ormel::ExceptionSystem);
    EXPECT_EQ(other.getPath(), "");
    EXPECT_TRUE(isDirectory(path));

    writeWholeFile(path + "/unpacked.bin", "data");
    directory.remove();
    EXPECT_FALSE(exists(path));
    EXPECT_EQ(directory.getPath(), "");
    directory.remove(); // nothing left to remove
}

TEST_F(SessionTemporaryDirectoryTest, ASharedRootTakenByAnotherUserGivesWayToAPrivateOne) {
    const char* saved = std::getenv("TMPDIR");
    const std::string savedValue = saved != nullptr ? saved : "";
    ::setenv("TMPDIR", base.c_str(), 1);
    const std::string shared = base + "/OrmelTMP-" + std::to_string(::geteuid());
    // Created first by someone else, open to all: the user's sessions would
    // otherwise never start.
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    ::chmod(shared.c_str(), 0777);
    ASSERT_EQ(::chown(shared.c_str(), ::geteuid() + 1, ::getegid()), 0);
    const std::string root = SessionTemporaryDirectory::getUsableRootDirectory("");
    EXPECT_NE(root, shared + "/");
    EXPECT_EQ(root.rfind(shared + "-", 0), 0u) << root;
    struct stat status {};
    ASSERT_EQ(::lstat(root.substr(0, root.size() - 1).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(status.st_uid, ::geteuid());
    SessionTemporaryDirectory directory;
    EXPECT_NO_THROW(directory.create(root + sessionName('b')));
    directory.remove();
    // A root of the user's own is used as it is.
    ::chown(shared.c_str(), ::geteuid(), ::getegid());
    ::chmod(shared.c_str(), 0700);
    EXPECT_EQ(SessionTemporaryDirectory::getUsableRootDirectory(""), shared + "/");
    if (saved != nullptr)
        ::setenv("TMPDIR", savedValue.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST_F(SessionTemporaryDirectoryTest, ClearingRemovesOnlyFoldersOfEndedSessionsOfTheUser) {
    const std::string own = sessionName('o');
    SessionTemporaryDirectory ownFolder;
    ownFolder.create(root + own);
    auto live = std::make_unique<SessionTemporaryDirectory>();
    live->create(root + sessionName('l'));

    // A session that ended without removing its folder: its lock is gone.
    {
        SessionTemporaryDirectory crashed;
        crashed.create(root + sessionName('c'));
        createDirectory(root + sessionName('c') + "/_IOFileTmp/part", false);
        writeWholeFile(root + sessionName('c') + "/_IOFileTmp/part/mesh.bin", "data");
    }
    // A folder of the session form without lock file at all is ended too.
    createDirectory(root + sessionName('d'), false);

    // Everything else stays.
    createDirectory(root + "keepme", false);
    createDirectory(root + std::string(63, 'k'), false);
    createDirectory(root + std::string(63, 'k') + "K", false);
    writeWholeFile(root + sessionName('f'), "a file named like a session");
    const std::string outside = base + "/outside";
    createDirectory(outside, false);
    writeWholeFile(outside + "/precious.txt", "keep");
    ASSERT_EQ(::symlink(outside.c_str(), (root + sessionName('s')).c_str()), 0);
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        createDirectory(root + sessionName('n'), false);
        ASSERT_EQ(::chown((root + sessionName('n')).c_str(), 65534, 65534), 0);
    }

    SessionTemporaryDirectory::clearEndedSessions(root, own);

    EXPECT_FALSE(exists(root + sessionName('c')));
    EXPECT_FALSE(exists(root + sessionName('d')));
    EXPECT_TRUE(isDirectory(root + own));
    EXPECT_TRUE(fileExists(root + own + "/" + SessionTemporaryDirectory::LOCK_FILE_NAME));
    EXPECT_TRUE(isDirectory(root + sessionName('l')));
    EXPECT_TRUE(isDirectory(root + "keepme"));
    EXPECT_TRUE(isDirectory(root + std::string(63, 'k')));
    EXPECT_TRUE(isDirectory(root + std::string(63, 'k') + "K"));
    EXPECT_TRUE(fileExists(root + sessionName('f')));
    struct stat link {};
    ASSERT_EQ(::lstat((root + sessionName('s')).c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(readWholeFile(outside + "/precious.txt"), "keep");
    if (asRoot) {
        EXPECT_TRUE(isDirectory(root + sessionName('n'))) << "another user's folder";
    }

    // Once its session has ended, the live one goes too; the own one never.
    live.reset();
    SessionTemporaryDirectory::clearEndedSessions(root, own);
    EXPECT_FALSE(exists(root + sessionName('l')));
    EXPECT_TRUE(isDirectory(root + own));

    // A missing root is nothing to clear.
    EXPECT_NO_THROW(SessionTemporaryDirectory::clearEndedSessions(base + "/missing/", own));
}

// Two Cores in two processes share OLM_TMP_DIR: the running one's folder
// stays until its process is killed, then the other clears it.
void clearingBetweenProcesses() {
    ChildChecks checks;
    StartFolder folder;
    int ready[2], hold[2];
    if (::pipe(ready) != 0 || ::pipe(hold) != 0)
        checks.fail("pipe");
    std::fflush(nullptr);
    const pid_t other = ::fork();
    if (other == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        OrmelCore::instance()->start("Ormel", "2020.2.2.18", "");
        const std::string temp = OrmelCore::instance()->getTempDirectory() + "\n";
        (void)!::write(ready[1], temp.data(), temp.size());
        char byte;
        (void)!::read(hold[0], &byte, 1); // until the test lets go
        std::_Exit(0);
    }
    ::close(ready[1]);
    std::string otherFolder;
    char c;
    while (::read(ready[0], &c, 1) == 1 && c != '\n')
        otherFolder += c;

    OrmelCore* core = OrmelCore::instance();
    core->start("Ormel", "2020.2.2.18", "");
    const std::string own = core->getTempDirectory();
    checks.expect(!otherFolder.empty() && otherFolder != own, "two session folders");
    checks.expectEqual(getDirectory(otherFolder), getDirectory(own), "one root");

    core->clearOtherTemporaryDirectories();
    checks.expect(isDirectory(otherFolder), "a running session's folder stays");
    checks.expect(isDirectory(own), "own folder stays");

    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    checks.expect(isDirectory(otherFolder), "a killed session leaves its folder");
    core->clearOtherTemporaryDirectories();
    checks.expect(!isDirectory(otherFolder), "an ended session's folder is cleared");
    checks.expect(isDirectory(own), "own folder still stays");
    checks.finish();
}

TEST(CoreTemporaryDirectoryDeathTest, ClearingKeepsRunningSessionsAndRemovesKilledOnes) {
    ORMEL_EXPECT_IN_FRESH_PROCESS(clearingBetweenProcesses());
}

} // namespace
