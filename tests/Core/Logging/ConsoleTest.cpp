// The console (text output, progress bar, questions read from its input) and
// the question functions that fall back to their defaults when it is not
// interactive.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Logging/Console.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/LogTestSupport.h"
#include "Core/Logging/Questions.h"

namespace Ormel::Core {
namespace {

using Testing::CapturedLogger;
using Testing::FIXED_PREFIX;
using Testing::onFreshThread;

const std::string BLANK_LINE = std::string(57, ' ') + "\r";

std::string bar(int filled, int percentage) {
    char number[16];
    std::snprintf(number, sizeof number, "]%3d %%\r", percentage);
    return "[" + std::string(filled, '#') + std::string(50 - filled, '_') + number;
}

struct InteractiveConsole : CapturedLogger {
    explicit InteractiveConsole(const std::string& typed) {
        input.str(typed);
        console().setInteractive(true);
    }
    // What is left unread in the input.
    std::string unread() {
        std::string rest;
        std::getline(input, rest, '\0');
        return rest;
    }
};

TEST(ConsoleWrite, PrintsTextUnchangedAndRemembersItWrote) {
    CapturedLogger captured;
    EXPECT_TRUE(captured.console().hasWrittenNothing());
    captured.console().write("plain text\nwith two lines", ERR);
    EXPECT_FALSE(captured.console().hasWrittenNothing());
    captured.console().printText("!");
    EXPECT_EQ(captured.output.str(), "plain text\nwith two lines!");
}

TEST(ConsoleProgress, DrawsFiftyCellsAndBlanksTheBarBeforeText) {
    struct Case {
        int percentage;
        std::string drawn;
    };
    const Case cases[] = {
        {1, bar(0, 1)},    {2, bar(1, 2)},      {50, bar(25, 50)},
        {99, bar(49, 99)}, {100, bar(50, 100)}, {250, bar(50, 250)}, // never beyond the cells
        {-1, BLANK_LINE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percentage);
        CapturedLogger captured;
        captured.console().setProgress(c.percentage);
        EXPECT_EQ(captured.output.str(), c.drawn);
    }
}

TEST(ConsoleProgress, SequenceOfBarsErasingAndText) {
    CapturedLogger captured;
    Console& console = captured.console();
    console.setProgress(0); // the last value drawn starts at 0
    console.setProgress(40);
    console.setProgress(40); // unchanged: not drawn again
    console.write("text\n", INFO);
    console.write("more\n", INFO); // the bar is already gone
    console.setProgress(60);
    console.setProgress(-1);
    // Erasing leaves the bar marked as shown, so the next text blanks again.
    console.write("end\n", INFO);
    EXPECT_EQ(captured.output.str(),
              bar(20, 40) + BLANK_LINE + "text\nmore\n" + bar(30, 60) + BLANK_LINE + BLANK_LINE + "end\n");
}

TEST(ConsoleProgress, NothingDrawnWhenTheConsoleMaskLacksInfo) {
    CapturedLogger captured;
    captured.logger.removeConsoleVerbose(INFO);
    captured.console().setProgress(30);
    captured.console().setProgress(-1);
    EXPECT_EQ(captured.output.str(), "");
    captured.logger.addConsoleVerbose(INFO);
    captured.console().setProgress(30);
    EXPECT_EQ(captured.output.str(), bar(15, 30));
}

TEST(ConsoleAskYesNo, ReadsAnswersUntilOneIsValid) {
    struct Case {
        const char* typed;
        bool defaultAnswer;
        bool expected;
        int invalidCount;
    };
    const Case cases[] = {
        {"y\n", false, true, 0},
        {"Yes please\n", false, true, 0},
        {"n\n", true, false, 0},
        {"NO\n", true, false, 0},
        {"\ny\n", false, true, 1},
        {"maybe\n \nn\n", true, false, 2},
        {"y", false, true, 0}, // last line without a line end still counts
        // End of input takes the default, also after bad answers.
        {"", true, true, 0},
        {"", false, false, 0},
        {"what\n", true, true, 1},
        {"what\n\n", false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        InteractiveConsole session(c.typed);
        EXPECT_EQ(session.console().askYesNo("Overwrite? ", c.defaultAnswer), c.expected);
        std::string expected = "Overwrite? Overwrite? (Y/N) ";
        for (int i = 0; i < c.invalidCount; ++i)
            expected += "invalid inputOverwrite? (Y/N) ";
        EXPECT_EQ(session.output.str(), expected);
    }
}

TEST(ConsoleAskYesNo, StopsReadingAtTheFirstValidAnswer) {
    InteractiveConsole session("x\nN\ny\n");
    EXPECT_FALSE(session.console().askYesNo("Q", true));
    EXPECT_EQ(session.unread(), "y\n");
}

TEST(ConsoleAskChoice, MatchesAWholeAnswerIgnoringCase) {
    const std::vector<std::string> answers = {"Yes", "Create New File", "Cancel"};
    struct Case {
        const char* typed;
        int expected;
        int invalidCount;
    };
    const Case cases[] = {
        {"cancel\n", 2, 0},         {"CREATE NEW FILE\n", 1, 0}, {"yes\n", 0, 0},
        {"Create\nCancel\n", 2, 1}, {"yes \nno\nYES\n", 0, 2},   {"", 1, 0}, // end of input: default
        {"nope\n", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        InteractiveConsole session(c.typed);
        EXPECT_EQ(session.console().askChoice("File exists. ", answers, 1), c.expected);
        const std::string prompt = "File exists. (YesCreate New FileCancel)";
        std::string expected = "File exists. " + prompt;
        for (int i = 0; i < c.invalidCount; ++i)
            expected += "invalid input" + prompt;
        EXPECT_EQ(session.output.str(), expected);
    }
}

TEST(ConsoleAskIndex, ParsesTheLineOrTakesTheDefault) {
    const std::vector<std::string> choices = {"first", "second", "third"};
    struct Case {
        const char* typed;
        int expected;
    };
    const Case cases[] = {
        {"2\n", 2},   {"002\n", 2}, {"0\n", 0},  {"000\n", 0}, {"  1\n", 1},         {" 0 0\n", 0},
        {"+1\n", 1},  {"3\n", 7},   {"-1\n", 7}, {"1x\n", 7},  {"1 \n", 7},          {"\n", 7},
        {"   \n", 7}, {"x\n", 7},   {"+\n", 7},  {"", 7},      {"99999999999\n", 7}, {"2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        InteractiveConsole session(c.typed);
        onFreshThread([&] { EXPECT_EQ(session.console().askIndex("Which one?\n", choices, 7), c.expected); });
        // Choices go through the logger: stamped after each line end.
        EXPECT_EQ(session.output.str(), "Which one?\n 0 - first\n" + FIXED_PREFIX + " 1 - second\n" +
                                            FIXED_PREFIX + " 2 - third\n");
    }
}

TEST(ConsoleAskIndex, AsksOnlyOnce) {
    InteractiveConsole session("9\n1\n");
    EXPECT_EQ(session.console().askIndex("Q", {"a", "b"}, 0), 0);
    EXPECT_EQ(session.unread(), "1\n");
}

TEST(ConsoleAskString, ReadsOneLineOrTakesTheDefaultAtTheEnd) {
    InteractiveConsole session("hello world\n\n/data/model.olm\n");
    Console& console = session.console();
    EXPECT_EQ(console.askString("Name? ", "nobody"), "hello world");
    EXPECT_EQ(console.askString("", "nobody"), ""); // an empty line is an answer
    EXPECT_EQ(console.askPath("Open? ", "default.olm", "Ormel files(*.olm)"), "/data/model.olm");
    EXPECT_EQ(console.askString("Again? ", "nobody"), "nobody");
    EXPECT_EQ(console.askPathWithFilter("Where? ", "here", ""), "here");
    EXPECT_EQ(session.output.str(), "Name? Open? Again? Where? ");
}

TEST(ConsoleQuestions, NonInteractiveConsoleNeverReadsItsInput) {
    CapturedLogger captured;
    captured.input.str("n\n2\ntext\n");
    Console& console = captured.console();
    EXPECT_TRUE(console.askYesNo("Q? ", true));
    EXPECT_EQ(console.askChoice("Q? ", {"a", "b", "c"}, 1), 1);
    EXPECT_EQ(console.askString("Q? ", "d"), "d");
    std::string rest;
    std::getline(captured.input, rest);
    EXPECT_EQ(rest, "n");
}

TEST(Questions, NonInteractiveQuestionsLogTheQuestionAndTheDefault) {
    CapturedLogger captured;
    captured.input.str("n\n");
    Console& console = captured.console();
    onFreshThread([&] {
        EXPECT_TRUE(askYesNo(console, "Overwrite %s (%d bytes)?\n", true, "a.txt", 12));
        EXPECT_FALSE(askYesNo(console, "Plain?\n", false));
    });
    const std::string P = FIXED_PREFIX;
    EXPECT_EQ(captured.output.str(), P + "Overwrite a.txt (12 bytes)?\n" + P + "default answer is Yes\n" + P +
                                         "Plain?\n" + P + "default answer is No\n");
    std::string rest;
    std::getline(captured.input, rest);
    EXPECT_EQ(rest, "n") << "a non-interactive question must not read the input";
}

TEST(Questions, NonInteractiveChoiceShowsTheDefaultAnswer) {
    const std::vector<std::string> answers = {"Yes", "Create New File", "Cancel", "Later"};
    struct Case {
        int defaultAnswer;
        const char* shown;
    };
    const Case cases[] = {{0, "Yes"}, {1, "Create New File"}, {2, "Cancel"}, {3, "Cancel"}, {-4, "Cancel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultAnswer);
        CapturedLogger captured;
        onFreshThread([&] {
            EXPECT_EQ(askChoice(captured.console(), "File exists\n", answers, c.defaultAnswer),
                      c.defaultAnswer);
        });
        EXPECT_EQ(captured.output.str(),
                  FIXED_PREFIX + "File exists\n" + FIXED_PREFIX + "default answer is " + c.shown + "\n");
    }
}

TEST(Questions, ChoiceNeedsThreeAnswersEvenWhenNotInteractive) {
    for (bool interactive : {false, true}) {
        SCOPED_TRACE(interactive);
        CapturedLogger captured;
        captured.console().setInteractive(interactive);
        try {
            askChoice(captured.console(), "Keep it?", {"Yes", "No"}, 0);
            FAIL() << "expected an exception";
        } catch (const Exception& error) {
            EXPECT_EQ(error.getMessage(), "Can't have less than three answers for this question : Keep it?");
        }
        EXPECT_EQ(captured.output.str(), "");
    }
}

TEST(Questions, NonInteractiveIndexPathAndStringLogTheirDefaults) {
    CapturedLogger captured;
    Console& console = captured.console();
    onFreshThread([&] {
        EXPECT_EQ(askIndex(console, "Pick", {"a", "b"}, 1), 1);
        EXPECT_EQ(askPath(console, "Open", "in.olm", "Ormel files(*.olm)"), "in.olm");
        EXPECT_EQ(askString(console, "Name", "anon"), "anon");
    });
    const std::string P = FIXED_PREFIX;
    EXPECT_EQ(captured.output.str(),
              P + "Pick\n" + P + " 0 - a\n" + P + " 1 - b\n" + P + "default choice is 1\n" + P + "Open\n" +
                  P + "default path is 'in.olm'\n" + P + "Name\n" + P + "default entry is 'anon'\n");
}

TEST(Questions, InteractiveQuestionsAreAskedOnTheConsole) {
    InteractiveConsole session("y\ncancel\n1\n/tmp/x\nname\n");
    Console& console = session.console();
    EXPECT_TRUE(askYesNo(console, "Sure %s?", false, "now"));
    EXPECT_EQ(askChoice(console, "File", {"Yes", "Create New File", "Cancel"}, 0), 2);
    EXPECT_EQ(askIndex(console, "Pick", {"a", "b"}, 0), 1);
    EXPECT_EQ(askPath(console, "Open", "in.olm", ""), "/tmp/x");
    EXPECT_EQ(askString(console, "Name", "anon"), "name");
    EXPECT_EQ(session.unread(), "");
}

TEST(Questions, SuspenderMakesQuestionsTakeTheirDefaults) {
    InteractiveConsole session("n\n");
    Console& console = session.console();
    {
        InteractiveModeSuspender suspend(console);
        EXPECT_FALSE(console.isInteractive());
        {
            InteractiveModeSuspender nested(console);
            EXPECT_FALSE(console.isInteractive());
        }
        // The inner one found the console already suspended: it leaves it so.
        EXPECT_FALSE(console.isInteractive());
        EXPECT_TRUE(askYesNo(console, "Q\n", true));
    }
    EXPECT_TRUE(console.isInteractive());
    EXPECT_FALSE(askYesNo(console, "Q\n", true));

    CapturedLogger quiet;
    { InteractiveModeSuspender suspend(quiet.console()); }
    EXPECT_FALSE(quiet.console().isInteractive()) << "a console that was not interactive stays so";
}

TEST(Questions, InteractiveModeOfTheProcessWideConsole) {
    const bool before = getConsole().isInteractive();
    setInteractiveMode(true);
    EXPECT_TRUE(getConsole().isInteractive());
    setInteractiveMode(false);
    EXPECT_FALSE(getConsole().isInteractive());
    setInteractiveMode(before);
}

} // namespace
} // namespace Ormel::Core
