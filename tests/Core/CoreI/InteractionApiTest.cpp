// Questions and messages in and out of interactive mode, code run through
// the script host, interruption polling and the script's progress levels.

#include "CoreApiTestSupport.h"

#include "Core/Logging/Console.h"
#include "Core/CoreI/InteractionApi.h"
#include "Core/CoreI/ProgressApi.h"
#include "Core/OrmelCore.h"
#include "Core/Events/ProgressManager.h"
#include "Core/Logging/Questions.h"

#include <iostream>
#include <sstream>

namespace Ormel::Core::Testing {
namespace {

namespace CoreI = Ormel::CoreI;
using CoreI::String;

// Stands in for the script host.
class FakeScriptHost : public OrmelCore::ScriptCallBack {
public:
    bool runScript(const std::string& code, std::string& errorText, std::int32_t) override {
        ran.push_back(code);
        errorText = error;
        return error.empty() && !failSilently;
    }
    std::string evaluate(const std::string&) override { return ""; }
    bool interruptionRequested() override { return interrupt; }
    std::string getPluginPath(const ModuleDesc*) override { return ""; }
    void restart(bool) override {}
    bool isInteractive() override { return false; }

    std::vector<std::string>& ran;
    std::string error;
    bool failSilently = false;
    bool interrupt = false;

    explicit FakeScriptHost(std::vector<std::string>& ran) : ran(ran) {}
};

class InteractionApiTest : public CoreApiTest {
protected:
    void SetUp() override {
        CoreApiTest::SetUp();
        getConsole().setInput(input);
        Core::setInteractiveMode(false);
    }
    void TearDown() override {
        CoreI::clearProgressionStack();
        OrmelCore::instance()->setScriptCallBack(nullptr);
        Core::setInteractiveMode(false);
        getConsole().setInput(std::cin);
        CoreApiTest::TearDown();
    }

    // The printout with the journal's own lines taken out.
    std::string takeShown() {
        std::istringstream lines(takeOutput());
        std::string shown;
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty() || line.rfind("executing command", 0) == 0 ||
                line.find(":\t ") != std::string::npos || line.find(" = ") != std::string::npos ||
                line.rfind("core.", 0) == 0 || line.rfind("Command execution time", 0) == 0)
                continue;
            shown += line + "\n";
        }
        return shown;
    }

    std::istringstream input;
};

TEST_F(InteractionApiTest, OutsideInteractiveModeQuestionsLogAndTakeTheirDefaults) {
    EXPECT_FALSE(CoreI::isInteractiveMode());
    // Shown as it is, never used as a format; without a line feed of its own
    // the question shares its line with the answer.
    EXPECT_TRUE(CoreI::askYesNo(String("Use 100%s of the cores?"), true));
    EXPECT_EQ(takeShown(), "Use 100%s of the cores?default answer is Yes\n");
    EXPECT_FALSE(CoreI::askYesNo(String("Continue?")));
    EXPECT_EQ(takeShown(), "Continue?default answer is No\n");

    EXPECT_EQ(CoreI::choose(String("Pick"), CoreI::StringList{String("a"), String("b"), String("c")}, 2), 2);
    EXPECT_EQ(takeShown(), "Pick\n 0 - a\n 1 - b\n 2 - c\ndefault choice is 2\n");
    EXPECT_EQ(CoreI::askString(String("Name?"), String("bob")).str(), "bob");
    EXPECT_EQ(takeShown(), "Name?\ndefault entry is 'bob'\n");
    CoreI::message(String("hello"));
    EXPECT_EQ(takeShown(), "hello\n");
}

TEST_F(InteractionApiTest, InteractiveModeReadsTheAnswers) {
    CoreI::setInteractiveMode();
    EXPECT_TRUE(CoreI::isInteractiveMode());
    const CoreI::StringList values{String("a"), String("b"), String("c")};
    const struct {
        const char* typed;
        std::int32_t expected;
    } choices[] = {{"2\n", 2}, {"3\n", 1}, {"2x\n", 1}, {"\n", 1}, {"00\n", 0}};
    for (const auto& row : choices) {
        SCOPED_TRACE(row.typed);
        input.clear();
        input.str(row.typed);
        EXPECT_EQ(CoreI::choose(String("Pick"), values, 1), row.expected);
    }
    // A default that names no value is refused before anything is asked.
    for (const std::int32_t outside : {-1, 3, 9}) {
        input.clear();
        input.str("2\n");
        EXPECT_EQ(interfaceError([&] { CoreI::choose(String("Pick"), values, outside); }),
                  "invalid defaultValue " + std::to_string(outside) + ": there are 3 values to choose from");
    }
    EXPECT_EQ(interfaceError([&] { CoreI::choose(String("Pick"), CoreI::StringList{}, 0); }),
              "invalid defaultValue 0: there are 0 values to choose from");
    input.clear();
    input.str("maybe\ny\n");
    EXPECT_TRUE(CoreI::askYesNo(String("Sure?")));
    EXPECT_NE(takeOutput().find("invalid input"), std::string::npos);
    input.clear();
    input.str("\n");
    EXPECT_EQ(CoreI::askString(String("Name?"), String("bob")).str(), "");

    // A message goes to the console as it is, no line feed added.
    takeOutput();
    CoreI::message(String("plain"));
    const std::string shown = takeOutput();
    EXPECT_NE(shown.find("\nplainCommand execution time"), std::string::npos) << shown;
    CoreI::setInteractiveMode(false);
    EXPECT_FALSE(CoreI::isInteractiveMode());
}

TEST_F(InteractionApiTest, CommandsRunThroughTheScriptHost) {
    std::vector<std::string> ran;
    auto* host = new FakeScriptHost(ran);
    OrmelCore::instance()->setScriptCallBack(host);
    CoreI::pushProgression(3, String("left open"));
    CoreI::executeCommand(String("x = 1"));
    EXPECT_EQ(ran, std::vector<std::string>{"x = 1"});
    // Levels left open do not outlive the command.
    EXPECT_EQ(CoreI::getProgressionDepth(), 0u);

    host->error = "ZeroDivisionError: division by zero";
    EXPECT_EQ(interfaceError([] { CoreI::executeCommand(String("1/0")); }),
              "Command execution error : ZeroDivisionError: division by zero");
    host->error.clear();
    host->failSilently = true;
    EXPECT_EQ(interfaceError([] { CoreI::executeCommand(String("boom")); }),
              "Command execution error : Unknown error");
}

TEST_F(InteractionApiTest, InterruptionPollingIsNotJournalled) {
    std::vector<std::string> ran;
    auto* host = new FakeScriptHost(ran);
    OrmelCore::instance()->setScriptCallBack(host);
    setConsoleLevels({WARNING, INFO, SCRIPT});
    EXPECT_FALSE(CoreI::interruptionRequested());
    EXPECT_EQ(takeOutput(), "");
    host->interrupt = true;
    EXPECT_TRUE(CoreI::interruptionRequested());
    EXPECT_EQ(takeOutput(), "Warning : Ormel process/scenario ended by user or terminated\n");
}

TEST_F(InteractionApiTest, ProgressionLevelsNestAndStep) {
    CoreI::pushProgression(4, String("outer"));
    CoreI::pushProgression(2);
    EXPECT_EQ(CoreI::getProgressionDepth(), 2u);
    CoreI::stepProgression();
    CoreI::popProgression();
    CoreI::stepProgression(2);
    // The finished inner level counted as one step of the outer one.
    EXPECT_EQ(ProgressManager::instance()->getLastPercent(), 75);
    EXPECT_EQ(CoreI::getProgressionDepth(), 1u);
    CoreI::popProgression();
    EXPECT_EQ(interfaceError([] { CoreI::popProgression(); }), "Progress stack is empty");
}

} // namespace
} // namespace Ormel::Core::Testing
