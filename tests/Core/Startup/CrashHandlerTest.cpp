#include "Core/Startup/CrashHandler.h"

#include "Core/Logging/Console.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Logging/Logger.h"
#include "Core/OrmelCore.h"
#include "Core/CoreProcessTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Ormel::Core {
namespace {

using Testing::readWholeFile;
using Testing::StartFolder;

TEST(CrashHandler, CrashCopyIsNamedAfterTheMoment) {
    EXPECT_EQ(getCrashLogFileName("2020-7-4 9:5:3"), "2020-7-4 9_5_3.session.log");
    EXPECT_EQ(getCrashLogFileName("2021-12-31 23:59:59"), "2021-12-31 23_59_59.session.log");
}

// What reportTerminateReason writes while the given exception is handled
// (none: outside any handler).
std::string terminateReasonFor(void (*thrower)()) {
    std::ostringstream output;
    Console& console = Logger::instance().getConsole();
    console.setOutput(output);
    if (thrower == nullptr) {
        reportTerminateReason();
    } else {
        try {
            thrower();
        } catch (...) {
            reportTerminateReason();
        }
    }
    console.setOutput(std::cout);
    return output.str();
}

TEST(CrashHandler, TerminateReasonNamesTheException) {
    struct Case {
        void (*thrower)();
        const char* expected;
    };
    const Case cases[] = {
        {[] { throw ExceptionCore("lost %d items", "", "", 0, 7); }, "lost 7 items\n"},
        {[] { throw std::runtime_error("disk full"); }, "Terminated due to unhandled exception: disk full\n"},
        {[] { throw 42; }, "Terminated due to unknown exception\n"},
        {nullptr, "Terminated due to unknown reason :(\n"},
    };
    for (const Case& c : cases) {
        const std::string text = terminateReasonFor(c.thrower);
        // The console's first output may carry a time stamp in front.
        ASSERT_GE(text.size(), std::string(c.expected).size()) << text;
        EXPECT_EQ(text.substr(text.size() - std::string(c.expected).size()), c.expected);
    }
}

std::vector<std::string> crashCopies(const StartFolder& folder) {
    std::vector<std::string> copies;
    const std::string userFolder = folder.appData + "/OrmelStudio";
    if (!isDirectory(userFolder))
        return copies;
    for (const std::string& name : listDirectory(userFolder))
        if (name.size() > 12 && name.substr(name.size() - 12) == ".session.log")
            copies.push_back(userFolder + "/" + name);
    return copies;
}

// In a fresh process (nothing started yet), with folders of its own: a forked
// child starts the Core, installs the handlers and runs `ending`; then the
// way the child ended and the files it left are checked.
struct CrashOutcome {
    int signal = 0;    // the signal that killed the child, 0 when it exited
    int exitCode = -1; // its exit code when it exited
    std::vector<std::string> copies;
    std::string firstCopy;
    bool sessionFolderLeft = true;
};

template <typename Ending> CrashOutcome watchEnd(const StartFolder& folder, Ending ending) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        OrmelCore::instance()->start("OrmelStudio", "2020.2.2.18", "Batch");
        installCrashHandlers();
        printInfo("before the end\n");
        ending();
        std::_Exit(99);
    }
    int status = 0;
    CrashOutcome outcome;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) {
        outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    outcome.copies = crashCopies(folder);
    if (!outcome.copies.empty())
        outcome.firstCopy = readWholeFile(outcome.copies[0]);
    outcome.sessionFolderLeft = !folder.sessionFolders().empty();
    return outcome;
}

TEST(CrashHandlerProcessTest, FatalSignalKeepsTheSessionLogAndEndsTheSession) {
    ORMEL_EXPECT_IN_FRESH_PROCESS({
        Testing::ChildChecks checks;
        StartFolder folder;
        const CrashOutcome outcome = watchEnd(folder, [] { std::raise(SIGSEGV); });
        checks.expect(outcome.signal == SIGABRT, "killed by SIGABRT, got signal " + std::to_string(outcome.signal));
        checks.expect(outcome.copies.size() == 1, "one crash copy");
        checks.expectContains(outcome.firstCopy, "before the end", "crash copy");
        checks.expectContains(outcome.firstCopy, "Error: signal received: 11\n", "crash copy");
        checks.expect(!outcome.sessionFolderLeft, "session folder removed");
        checks.finish();
    });
}

TEST(CrashHandlerProcessTest, ExceptionEscapingAThreadWritesItsMessage) {
    ORMEL_EXPECT_IN_FRESH_PROCESS({
        Testing::ChildChecks checks;
        StartFolder folder;
        const CrashOutcome outcome = watchEnd(folder, [] {
            std::thread([] { throw ExceptionCore("lost %s", "", "", 0, "the mesh"); }).join();
        });
        checks.expect(outcome.signal == SIGABRT, "killed by SIGABRT, got signal " + std::to_string(outcome.signal));
        checks.expect(outcome.copies.size() == 1, "one crash copy");
        checks.expectContains(outcome.firstCopy, "lost the mesh\n", "crash copy");
        checks.expectLacks(outcome.firstCopy, "Terminated due to", "crash copy");
        checks.expect(!outcome.sessionFolderLeft, "session folder removed");
        checks.finish();
    });
}

TEST(CrashHandlerProcessTest, NormalEndRunsTheExitRoutineWithoutCopy) {
    ORMEL_EXPECT_IN_FRESH_PROCESS({
        Testing::ChildChecks checks;
        StartFolder folder;
        const CrashOutcome outcome = watchEnd(folder, [] { endProcess(1); });
        checks.expect(outcome.signal == 0 && outcome.exitCode == 1, "exit code 1");
        checks.expect(outcome.copies.empty(), "no crash copy");
        checks.expect(!outcome.sessionFolderLeft, "session folder removed");
        checks.finish();
    });
}

} // namespace
} // namespace Ormel::Core
