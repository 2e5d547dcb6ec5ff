#pragma once
// Support for tests of the Core's start, settings and exit, which touch
// process-wide state (the Core singleton, the logger, the worker pool, the
// environment). Each such test runs in a fresh process: a threadsafe-style
// death test re-executes the test program, so its statement meets a Core that
// nothing has started yet. Inside, a check list gathers failures and the
// process reports them on stderr and through its exit code; a further fork
// lets the test watch a started Core end its process.

#include "Core/Exception.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "Core/System/SystemInfo.h"
#include "Core/WholeFileText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Ormel::Core::Testing {

// Failures found in a child process.
class ChildChecks {
public:
    void expect(bool condition, const std::string& what) {
        if (!condition)
            failures_.push_back(what);
    }
    void expectEqual(const std::string& actual, const std::string& expected, const std::string& what) {
        if (actual != expected)
            failures_.push_back(what + ": got \"" + actual + "\", expected \"" + expected + "\"");
    }
    void expectContains(const std::string& text, const std::string& part, const std::string& what) {
        if (text.find(part) == std::string::npos)
            failures_.push_back(what + ": \"" + part + "\" missing from:\n" + text);
    }
    void expectLacks(const std::string& text, const std::string& part, const std::string& what) {
        if (text.find(part) != std::string::npos)
            failures_.push_back(what + ": \"" + part + "\" unexpected in:\n" + text);
    }
    void fail(const std::string& what) { failures_.push_back(what); }
    bool passed() const { return failures_.empty(); }

    // Writes the failures to stderr and returns the exit code to end with.
    int report() const {
        for (const std::string& failure : failures_)
            std::fprintf(stderr, "CHECK FAILED: %s\n", failure.c_str());
        std::fflush(stderr);
        return passed() ? 0 : 1;
    }
    // Ends the process at once with the report's code.
    [[noreturn]] void finish() const { std::_Exit(report()); }

private:
    std::vector<std::string> failures_;
};

// Runs `body`, which must end the process, in a fresh death-test process and
// expects it to exit with 0; the failures it reports are shown otherwise.
// The folders the child makes lie in one the parent removes afterwards: the
// child ends without running destructors.
#define ORMEL_EXPECT_IN_FRESH_PROCESS(body)                                                                  \
    do {                                                                                                     \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                                      \
        const ::Ormel::Core::Testing::ChildFolderRoot childFolders_;                                         \
        EXPECT_EXIT({ body; }, ::testing::ExitedWithCode(0), "");                                            \
    } while (false)


inline void writeWholeFile(const std::string& path, const std::string& text) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << text;
}

inline std::size_t countOccurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The folder under which the test folders of death-test children are made
// (ORMEL_TEST_CHILD_ROOT). The parent makes it and removes it with all the
// children left there; in a child, which inherits the variable, it does
// nothing.
class ChildFolderRoot {
public:
    ChildFolderRoot() {
        if (!getEnv(VARIABLE).empty())
            return;
        std::string pattern = getTempPath() + "ormel-children-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw ExceptionSystem("mkdtemp failed", "", "", 0);
        root_ = pattern;
        setEnv(VARIABLE, root_);
    }
    ChildFolderRoot(const ChildFolderRoot&) = delete;
    ChildFolderRoot& operator=(const ChildFolderRoot&) = delete;
    ~ChildFolderRoot() {
        if (root_.empty())
            return;
        setEnv(VARIABLE, "");
        try {
            removeDirectory(root_);
        } catch (const Exception&) {
        }
    }

    // Where a new test folder goes: the children's root when there is one.
    static std::string parentOfNewFolders() {
        const std::string root = getEnv(VARIABLE);
        return root.empty() ? getTempPath() : root + "/";
    }

private:
    static constexpr const char* VARIABLE = "ORMEL_TEST_CHILD_ROOT";
    std::string root_;
};

// A folder of its own for one test, with the Core's folders pointed into it:
// APPDATA (per-user folder), ALLUSERSPROFILE (all-users folder), OLM_TMP_DIR
// (session folders) and TMPDIR (the system temporary folder). When the object
// goes, the folder is removed and the variables get their earlier values
// back, so that a test process using it leaves no trace for the next tests.
//
// A death test re-executes the test program, which then builds the test's
// StartFolder again: the re-executed child takes over the folder of the
// process that started it (it owns none of it), so that the parent finds
// there what the child left.
class StartFolder {
public:
    StartFolder() {
        for (const char* name : VARIABLES)
            saved_.push_back(getEnv(name));
        const std::string self = std::to_string(::getpid());
        const std::string inherited = getEnv(MARK);
        const std::size_t colon = inherited.find(':');
        if (colon != std::string::npos && inherited.substr(0, colon) != self &&
            isDirectory(inherited.substr(colon + 1))) {
            root = inherited.substr(colon + 1);
            owned_ = false;
        } else {
            std::string pattern = ChildFolderRoot::parentOfNewFolders() + "ormel-core-XXXXXX";
            if (::mkdtemp(pattern.data()) == nullptr)
                throw ExceptionSystem("mkdtemp failed", "", "", 0);
            root = pattern;
        }
        appData = root + "/appdata";
        allUsers = root + "/allusers";
        tmp = root + "/tmp";
        systemTmp = root + "/systmp";
        createDirectory(systemTmp, false);
        setEnv("APPDATA", appData);
        setEnv("ALLUSERSPROFILE", allUsers);
        setEnv("OLM_TMP_DIR", tmp);
        setEnv("TMPDIR", systemTmp);
        setEnv(MARK, self + ":" + root);
    }
    StartFolder(const StartFolder&) = delete;
    StartFolder& operator=(const StartFolder&) = delete;
    ~StartFolder() {
        for (std::size_t i = 0; i < saved_.size(); ++i)
            setEnv(VARIABLES[i], saved_[i]);
        if (!owned_)
            return;
        try {
            removeDirectory(root);
        } catch (const Exception&) {
        }
    }

    // The session folders under OLM_TMP_DIR.
    std::vector<std::string> sessionFolders() const {
        std::vector<std::string> folders;
        if (isDirectory(tmp))
            listDirectory(tmp, &folders);
        return folders;
    }

    std::string root, appData, allUsers, tmp, systemTmp;

private:
    // The variables set, the last one naming the process and the folder.
    static constexpr const char* MARK = "ORMEL_TEST_START_FOLDER";
    static constexpr const char* VARIABLES[] = {"APPDATA", "ALLUSERSPROFILE", "OLM_TMP_DIR", "TMPDIR", MARK};
    std::vector<std::string> saved_;
    bool owned_ = true;
};

// Runs `body` in a forked child of the calling process and returns the
// child's exit code (-1 when it did not exit normally). `body` should end the
// child itself; if it returns, the child ends with code 0.
inline int runInChild(const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        std::_Exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace Ormel::Core::Testing
