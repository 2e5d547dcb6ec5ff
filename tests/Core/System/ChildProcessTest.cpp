// Child processes: arguments travel as a vector (blanks and quotes intact),
// exit codes come back unchanged, and failures to start are reported.

#include "Core/System/ChildProcess.h"

#include "Core/SystemTestSupport.h"

#include "Core/Exception.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace Ormel::Core::Testing {
namespace {

class ChildProcessTest : public ::testing::Test {
protected:
    // A shell script in a folder whose name holds a blank.
    std::string script(const std::string& body) {
        const std::string folderPath = folder / "with blank";
        ::mkdir(folderPath.c_str(), 0700);
        const std::string path = folderPath + "/tool.sh";
        writeText(path, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0700);
        return path;
    }

    std::string failure(const std::function<void()>& run) {
        try {
            run();
        } catch (const ExceptionSystem& exception) {
            return exception.getMessage();
        }
        return "(ran)";
    }

    ScratchFolder folder;
};

TEST_F(ChildProcessTest, ArgumentsArriveIntactAndTheExitCodeComesBack) {
    const std::string out = folder / "args";
    const std::string tool = script("for a in \"$@\"; do printf '[%s]' \"$a\" >> '" + out + "'; done\nexit 3");
    EXPECT_EQ(runProcess(tool, {"plain", "two words", "\"quoted\"", "it's", ""}, true, false, ""), 3);
    EXPECT_EQ(readText(out), "[plain][two words][\"quoted\"][it's][]");
}

TEST_F(ChildProcessTest, WorkingDirectoryAndNoWait) {
    const std::string out = folder / "pwd";
    EXPECT_EQ(runProcess(script("pwd > '" + out + "'"), {}, true, false, folder.path()), 0);
    EXPECT_EQ(readText(out), folder.path() + "\n");

    // Without waiting the answer is 0 whatever the child does.
    const std::string done = folder / "done";
    EXPECT_EQ(runProcess(script("touch '" + done + "'; exit 5"), {}, false, false, ""), 0);
    for (int i = 0; i < 500 && readText(done).empty() && !std::filesystem::exists(done); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(done));
}

TEST_F(ChildProcessTest, StartFailuresAreReported) {
    const std::string missing = folder / "missing tool";
    EXPECT_EQ(failure([&] { runProcess(missing, {}, true, false, ""); }), "Executable " + missing + " not found");

    const std::string notExecutable = folder / "data.txt";
    writeText(notExecutable, "not a program");
    EXPECT_EQ(failure([&] { runProcess(notExecutable, {}, true, false, ""); }).rfind("Process creation failed (errno=", 0),
              0u);
}

} // namespace
} // namespace Ormel::Core::Testing
