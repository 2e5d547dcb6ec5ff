// The call journal: its printout and script lines, switches, recording rule,
// nesting, undo steps, analytics hand-off, timing and thread rules.

#include "Core/CoreI/List.h"
#include "Core/Utilities/Color.h"
#include "Core/Exception.h"
#include "Core/Logging/InterfaceLogger.h"
#include "Core/Events/ProgressManager.h"
#include "Core/Text/TextConversions.h"

#include "Core/InterfaceLoggerTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Ormel::Core;
using namespace Ormel::Core::Testing;

const std::string PLUGIN_PATH = "/home/user/My Plugins/tools.olmext";

// A journalled installPlugin as its entry makes it; the implementation logs a
// notice of its own.
void installPlugin(const std::string& pluginFile) {
    InterfaceLogger journal("core", "installPlugin", false, false);
    journal.addStringParameter("pluginFile", pluginFile, false)
        .addBoolParameter("installForAllUsers", false, false)
        .addBoolParameter("generateDocumentation", false, false);
    journal.start();
    printInfo("Plugin installed\n");
}

std::string infoLines(const std::string& path) {
    return "\n"
           "executing command core.installPlugin\n"
           "pluginFile:\t \"" +
           path +
           "\"\n"
           "installForAllUsers:\t False\n"
           "generateDocumentation:\t False\n";
}

std::string scriptLines(const std::string& path) {
    return "\n"
           "pluginFile = \"" +
           path +
           "\"\n"
           "installForAllUsers = False\n"
           "generateDocumentation = False\n"
           "core.installPlugin(pluginFile, installForAllUsers, generateDocumentation)\n";
}

TEST_F(JournalTest, PrintsTheInstallPluginCallLineForLineAtItsLevels) {
    installPlugin(PLUGIN_PATH);
    EXPECT_EQ(takeOutput(), infoLines(PLUGIN_PATH) + scriptLines(PLUGIN_PATH) + "Plugin installed\n" +
                                executionTimeLine() + "\n");

    setConsoleLevels({INFO});
    installPlugin(PLUGIN_PATH);
    EXPECT_EQ(takeOutput(), infoLines(PLUGIN_PATH) + "Plugin installed\n" + executionTimeLine());

    setConsoleLevels({SCRIPT});
    installPlugin(PLUGIN_PATH);
    EXPECT_EQ(takeOutput(), scriptLines(PLUGIN_PATH) + "\n");
}

TEST_F(JournalTest, SwitchesSilenceTheirPartsOfThePrintoutOnly) {
    struct Row {
        bool function, parameters, executionTime;
        bool callLine, parameterLines, timeLine;
    };
    const Row rows[] = {
        {true, true, true, true, true, true},
        {false, true, true, false, false, true},
        {true, false, true, true, false, true},
        {true, true, false, true, true, false},
        {false, false, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.function << row.parameters << row.executionTime);
        configureInterfaceLogger(row.function, row.parameters, row.executionTime);
        const InterfaceLoggerConfiguration read = getInterfaceLoggerConfiguration();
        EXPECT_EQ(read.enableFunction, row.function);
        EXPECT_EQ(read.enableParameters, row.parameters);
        EXPECT_EQ(read.enableExecutionTime, row.executionTime);

        setConsoleLevels({INFO});
        installPlugin(PLUGIN_PATH);
        std::string expected;
        if (row.callLine)
            expected += "\nexecuting command core.installPlugin\n";
        if (row.parameterLines)
            expected += infoLines(PLUGIN_PATH).substr(std::string("\nexecuting command core.installPlugin\n").size());
        expected += "Plugin installed\n";
        if (row.timeLine)
            expected += executionTimeLine();
        EXPECT_EQ(takeOutput(), expected);

        // Parameters are still recorded for analytics (on), so the script
        // lines never change.
        setConsoleLevels({SCRIPT});
        installPlugin(PLUGIN_PATH);
        EXPECT_EQ(takeOutput(), scriptLines(PLUGIN_PATH) + "\n");
    }
}

TEST_F(JournalTest, NothingIsRecordedOrCheckedWithParametersAndAnalyticsOff) {
    configureInterfaceLogger(true, false, true);
    setAnalytics(false);
    setConsoleLevels({SCRIPT});
    {
        InterfaceLogger journal("core", "addConsoleVerbose", false, false);
        EXPECT_FALSE(InterfaceLogger::isRecordingParameters());
        EXPECT_NO_THROW(journal.addVerboseParameter("level", 3, false));
        journal.addStringParameter("text", "x", false);
        EXPECT_TRUE(journal.getParameterNames().empty());
        journal.start();
    }
    EXPECT_EQ(takeOutput(), "\ncore.addConsoleVerbose()\n\n");

    // Either switch brings recording, and the enumeration check, back.
    for (const bool analytics : {true, false}) {
        configureInterfaceLogger(true, !analytics, true);
        setAnalytics(analytics);
        InterfaceLogger journal("core", "addConsoleVerbose", false, false);
        try {
            journal.addVerboseParameter("level", 3, false);
            ADD_FAILURE() << "no exception";
        } catch (const Ormel::Exception& error) {
            EXPECT_EQ(error.getMessage(), "invalid value 3 for enum type Core.Verbose");
        }
        journal.addVerboseParameter("level", 5, false);
        EXPECT_EQ(journal.getParameterValues(), std::vector<std::string>{"core.Verbose.SCRIPT"});
    }
}

// Printout and script forms of every kind of value.
TEST_F(JournalTest, RecordersWriteTheTextFormsOfTheirValues) {
    struct Point {
        double x, y, z;
    };
    struct Box {
        Point low, high;
    };
    InterfaceLogger journal("core", "f", true, false);
    journal.addUIntParameter("u", 4000000000u, true)
        .addIntParameter("i", -7, false)
        .addDoubleParameter("d", 0.5, false)
        .addBoolParameter("b", true, false)
        .addStringParameter("s", "", false)
        .addStringParameter("q", "say \"hi\" \\o/", false)
        .addStringListParameter("sl", std::vector<std::string>{"a", "b\"c"}, false)
        .addStringListParameter("empty", std::vector<std::string>{}, false)
        .addUIntListParameter("ul", std::vector<std::uint32_t>{1, 2, 3}, true)
        .addIntListParameter("il", std::vector<int>{-1, 0}, false)
        .addPointParameter("p", Point{1, 2, 3}, false)
        .addAABBParameter("box", Box{{0, 0, 0}, {1, 1, 1}}, false)
        .addPointListParameter("pl", std::vector<Point>{{1, 2, 3}, {-1, 0, 0.25}}, false)
        .addByteArrayParameter("data", false)
        .addDoubleParameter("inf", 1.0 / 0.0, false);

    const std::vector<std::string> printout = {
        "4000000000",
        "-7",
        "0.500000",
        "True",
        "\"\"",
        "\"say \"hi\" \\o/\"",
        "[\"a\", \"b\"c\"]",
        "[]",
        "[1, 2, 3]",
        "[-1, 0]",
        "Point3(1.000000, 2.000000, 3.000000)",
        "AABB(Point3(0.000000, 0.000000, 0.000000), Point3(1.000000, 1.000000, 1.000000))",
        "[Point3(1.000000, 2.000000, 3.000000), Point3(-1.000000, 0.000000, 0.250000)]",
        "<data>",
        "1.#INF00",
    };
    EXPECT_EQ(journal.getParameterValues(), printout);

    std::vector<std::string> script = printout;
    script[5] = "\"say \\\"hi\\\" \\\\o/\"";
    script[6] = "[\"a\", \"b\\\"c\"]";
    script[14] = "float(\"inf\")";
    EXPECT_EQ(journal.getParameterScriptValues(), script);
    EXPECT_EQ(journal.getParameterMarks(),
              (std::vector<bool>{true, false, false, false, false, false, false, false, true, false, false, false,
                                 false, false, false}));
}

// The CAD parameter types: surface parameters, knot and weight lists, shell
// orientations.
TEST_F(JournalTest, CADParameterTypesRecordTheirTexts) {
    struct UV {
        double x, y;
    };
    using Ormel::CoreI::List;
    struct CADValueRow {
        const char* what;
        std::function<void(InterfaceLogger&)> add;
        std::string printout;
        std::string script;
    };
    const CADValueRow rows[] = {
        {"point2", [](InterfaceLogger& j) { j.addPoint2Parameter("parameter", UV{0.5, -2}, false); },
         "Point2(0.500000, -2.000000)", "Point2(0.500000, -2.000000)"},
        {"tiny point2 coordinates round to six decimals",
         [](InterfaceLogger& j) { j.addPoint2Parameter("parameter", UV{1e-7, 123456.0000004}, false); },
         "Point2(0.000000, 123456.000000)", "Point2(0.000000, 123456.000000)"},
        {"knots", [](InterfaceLogger& j) { j.addDoubleListParameter("knots", List<double>{0, 0, 0.25, 1}, false); },
         "[0.000000, 0.000000, 0.250000, 1.000000]", "[0.000000, 0.000000, 0.250000, 1.000000]"},
        {"one weight", [](InterfaceLogger& j) { j.addDoubleListParameter("weights", List<double>{-1.5}, false); },
         "[-1.500000]", "[-1.500000]"},
        {"no weights", [](InterfaceLogger& j) { j.addDoubleListParameter("weights", List<double>{}, false); }, "[]",
         "[]"},
        {"values that are not finite replay as Python floats",
         [](InterfaceLogger& j) {
             j.addDoubleListParameter("knots", List<double>{1.0 / 0.0, std::nan(""), -1.0 / 0.0}, false);
         },
         "[1.#INF00, nan, -1.#INF00]",
         "[float(\"inf\"), float(\"nan\"), float(\"-inf\")]"},
        {"orientations",
         [](InterfaceLogger& j) { j.addBoolListParameter("orientations", List<bool>{true, false, true}, false); },
         "[True, False, True]", "[True, False, True]"},
        {"no orientations",
         [](InterfaceLogger& j) { j.addBoolListParameter("orientations", List<bool>{}, false); }, "[]", "[]"},
    };
    for (const CADValueRow& row : rows) {
        SCOPED_TRACE(row.what);
        InterfaceLogger journal("cad", "f", true, false);
        row.add(journal);
        EXPECT_EQ(journal.getParameterValues(), std::vector<std::string>{row.printout});
        EXPECT_EQ(journal.getParameterScriptValues(), std::vector<std::string>{row.script});
        EXPECT_EQ(journal.getParameterMarks(), std::vector<bool>{false});
    }

    // The mark passes through; with recording off nothing is kept.
    {
        InterfaceLogger journal("cad", "f", true, false);
        journal.addPoint2Parameter("p", UV{0, 0}, true)
            .addDoubleListParameter("k", List<double>{1}, true)
            .addBoolListParameter("o", List<bool>{false}, true);
        EXPECT_EQ(journal.getParameterNames(), (std::vector<std::string>{"p", "k", "o"}));
        EXPECT_EQ(journal.getParameterMarks(), (std::vector<bool>{true, true, true}));
    }
    configureInterfaceLogger(true, false, true);
    setAnalytics(false);
    InterfaceLogger journal("cad", "f", true, false);
    journal.addPoint2Parameter("p", UV{0, 0}, false)
        .addDoubleListParameter("k", List<double>{1}, false)
        .addBoolListParameter("o", List<bool>{true}, false);
    EXPECT_TRUE(journal.getParameterNames().empty());
    EXPECT_TRUE(journal.getParameterValues().empty());
}

// Numbers are formatted into buffers of their own length: no value is cut.
TEST_F(JournalTest, HugeNumbersAreRecordedInFull) {
    struct Point {
        double x, y, z;
    };
    InterfaceLogger journal("core", "f", true, false);
    // 2^1000 has 302 digits, 2^900 has 271.
    const double big = std::ldexp(1.0, 1000);
    journal.addDoubleParameter("d", -big, false).addPointParameter("p", Point{std::ldexp(1.0, 900), 0, 0}, false);
    const std::string& number = journal.getParameterValues()[0];
    EXPECT_EQ(number.size(), 1u + 302u + 7u);
    double read = 0;
    ASSERT_TRUE(parseDouble(number, read));
    EXPECT_EQ(read, -big);
    const std::string& point = journal.getParameterValues()[1];
    EXPECT_EQ(point.size(), std::string("Point3(").size() + 271u + 7u + std::string(", 0.000000, 0.000000)").size());
    EXPECT_EQ(point.substr(point.size() - 21), ", 0.000000, 0.000000)");
}

// A whole file's text or a list of millions once grew the session log by
// hundreds of megabytes per call: each value keeps its first kilobyte.
TEST_F(JournalTest, LongValuesAreCutToTheirStart) {
    setConsoleLevels({INFO, SCRIPT});
    const std::string longText(1 << 20, 'x');
    // A two-byte character straddling the cut is kept whole or not at all.
    const std::string accented = std::string(1022, 'a') + "\xC3\xA9" + std::string(10, 'b');
    const std::vector<std::string> manyItems(100000, "item");
    {
        InterfaceLogger journal("core", "f", true, false);
        journal.addStringParameter("text", longText, false)
            .addStringParameter("accented", accented, false)
            .addStringListParameter("items", manyItems, false)
            .addStringParameter("short", "kept", false);
        const std::vector<std::string>& values = journal.getParameterValues();
        EXPECT_EQ(values[0], "\"" + std::string(1023, 'x') + "... (1048578 bytes)");
        EXPECT_EQ(values[1], "\"" + std::string(1022, 'a') + "... (1036 bytes)");
        EXPECT_EQ(values[2].substr(0, 9), "[\"item\", ");
        EXPECT_EQ(values[2].substr(values[2].size() - 14), "(800000 bytes)");
        EXPECT_EQ(values[3], "\"kept\"");
        for (const std::string& value : journal.getParameterScriptValues())
            EXPECT_LE(value.size(), InterfaceLogger::kLoggedValueLimit + 24);
        journal.start();
    }
    EXPECT_LT(takeOutput().size(), 10000u);
}

TEST_F(JournalTest, EnumerationsAndCoreTypesPrintQualifiedNames) {
    const InterfaceLogger::EnumValue attributes[] = {{0, "Patches"}, {4, "Normals"}};
    EXPECT_EQ(InterfaceLogger::enumText("Algo", "AttributType", 0, attributes), "algo.AttributType.Patches");
    EXPECT_EQ(InterfaceLogger::enumText("AI", "Kind", 4, attributes), "ai.Kind.Normals");
    struct Bad {
        std::function<std::string()> call;
        const char* message;
    };
    const Bad bads[] = {
        {[&] { return InterfaceLogger::enumText("Algo", "AttributType", 1, attributes); },
         "invalid value 1 for enum type Algo.AttributType"},
        {[] { return InterfaceLogger::verboseText(3); }, "invalid value 3 for enum type Core.Verbose"},
        {[] { return InterfaceLogger::verboseText(-1); }, "invalid value -1 for enum type Core.Verbose"},
        {[] { return InterfaceLogger::inheritableBoolText(3); }, "invalid value 3 for enum type Core.InheritableBool"},
    };
    for (const Bad& bad : bads) {
        try {
            bad.call();
            ADD_FAILURE() << bad.message;
        } catch (const Ormel::Exception& error) {
            EXPECT_EQ(error.getMessage(), bad.message);
        }
    }

    const std::pair<int, const char*> verbose[] = {
        {0, "core.Verbose.ERR"}, {1, "core.Verbose.WARNING"}, {2, "core.Verbose.INFO"}, {5, "core.Verbose.SCRIPT"}};
    for (const auto& [value, text] : verbose)
        EXPECT_EQ(InterfaceLogger::verboseText(value), text);
    EXPECT_EQ(InterfaceLogger::inheritableBoolText(0), "core.InheritableBool.False");
    EXPECT_EQ(InterfaceLogger::inheritableBoolText(1), "core.InheritableBool.True");
    EXPECT_EQ(InterfaceLogger::inheritableBoolText(2), "core.InheritableBool.Inherited");
    EXPECT_EQ(InterfaceLogger::colorText(Ormel::CoreI::Color(1, 0.5, 0)), "Color(1.000000, 0.500000, 0.000000)");
    EXPECT_EQ(InterfaceLogger::colorAlphaText(Ormel::CoreI::ColorAlpha(0, 0.25, 1, 0.5)),
              "ColorAlpha(0.000000, 0.250000, 1.000000, 0.500000)");
    EXPECT_EQ(InterfaceLogger::stringPairText("k\"", "v"), "StringPair(\"k\"\", \"v\")");
    EXPECT_EQ(InterfaceLogger::stringPairText("k\"", "v", InterfaceLogger::TextStyle::Script),
              "StringPair(\"k\\\"\", \"v\")");
}

// Texts that would break out of the script's string literal: each must read
// back, through Python itself, as exactly the recorded text.
TEST_F(JournalTest, ScriptLinesReplayTextsExactlyInPython) {
    const std::vector<std::string> texts = {
        "plain/path.fbx",
        "a\"; import os; os.system(\"echo pwned\"); x = \"",
        "line\nimport os\n",
        "back\\slash\\",
        "\\\"",
        "tab\tcr\rbell\x07" "del\x7f",
        "caf\xc3\xa9 \xe2\x80\xa8 sep",
        "'''\"\"\"",
    };
    setConsoleLevels({SCRIPT});
    for (const std::string& text : texts) {
        InterfaceLogger journal("io", "importFiles", false, false);
        journal.addStringParameter("fileName", text, false).addStringListParameter("others", std::vector{text}, false);
        journal.start();
    }
    // Each call prints an empty line, two assignments, the call line and an
    // empty line; the replay records the arguments of every call.
    const std::string script = "import sys\n"
                               "class io:\n"
                               "    @staticmethod\n"
                               "    def importFiles(fileName, others):\n"
                               "        assert others == [fileName]\n"
                               "        sys.stdout.buffer.write(fileName.encode('utf-8').hex().encode() + b'\\n')\n" +
                               takeOutput();
    char path[] = "/tmp/journalReplayXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream file(path, std::ios::binary);
        file << script;
    }
    std::string replayed;
    FILE* pipe = popen((std::string("python3 ") + path + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        replayed += buffer;
    const int status = pclose(pipe);
    std::remove(path);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        GTEST_SKIP() << "python3 is not available";
    ASSERT_EQ(status, 0) << replayed << "\n" << script;

    std::string expected;
    for (const std::string& text : texts) {
        static const char digits[] = "0123456789abcdef";
        for (const char c : text) {
            expected += digits[static_cast<unsigned char>(c) >> 4];
            expected += digits[static_cast<unsigned char>(c) & 15];
        }
        expected += "\n";
    }
    EXPECT_EQ(replayed, expected);
}

TEST_F(JournalTest, PasswordsAreMaskedEverywhereAndNeverReachAnalytics) {
    FakeMetering metering;
    metering.tracked.insert("io.connect");
    Metering::install(&metering);
    const std::string secret = "s3cr3t\"pass";
    setConsoleLevels({INFO, SCRIPT});
    {
        InterfaceLogger journal("io", "connect", false, false);
        journal.addStringParameter("user", "bob", false)
            .addPasswordParameter("password", secret)
            .addFormattedParameter("access", false, [&](InterfaceLogger::TextStyle style) {
                return "OwnCloudAccess(" + InterfaceLogger::quote("bob", style) + ", " +
                       InterfaceLogger::passwordText() + ")";
            });
        journal.start();
    }
    const std::string printed = takeOutput();
    EXPECT_EQ(printed.find("s3cr3t"), std::string::npos) << printed;
    EXPECT_NE(printed.find("password:\t \"********\"\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("password = \"********\"\n"), std::string::npos) << printed;

    ASSERT_EQ(metering.starts.size(), 1u);
    const FakeMetering::Start& start = metering.starts[0];
    EXPECT_EQ(start.names, (std::vector<std::string>{"user", "password", "access"}));
    EXPECT_EQ(start.values[1], "\"********\"");
    EXPECT_EQ(start.marks, (std::vector<bool>{false, true, false}));
    for (const std::string& value : start.values)
        EXPECT_EQ(value.find("s3cr3t"), std::string::npos);
}

TEST_F(JournalTest, AnalyticsGetsTrackedCallsWithTheirStatistics) {
    FakeMetering metering;
    metering.tracked.insert("core.save");
    Metering::install(&metering);
    {
        InterfaceLogger journal("core", "save", true, false);
        journal.addStringParameter("fileName", "a.olm", false).addUIntParameter("root", 12, true);
        journal.start();
        EXPECT_EQ(journal.getEventId(), "event-1");
        ASSERT_EQ(InterfaceLogger::current(), &journal);
        InterfaceLogger::current()->addStatistic("fileName", "a.olm");
    }
    ASSERT_EQ(metering.starts.size(), 1u);
    EXPECT_EQ(metering.starts[0].module, "core");
    EXPECT_EQ(metering.starts[0].function, "save");
    EXPECT_EQ(metering.starts[0].values, (std::vector<std::string>{"\"a.olm\"", "12"}));
    EXPECT_EQ(metering.starts[0].marks, (std::vector<bool>{false, true}));
    ASSERT_EQ(metering.ends.size(), 1u);
    EXPECT_EQ(metering.ends[0].eventId, "event-1");
    EXPECT_EQ(metering.ends[0].elapsed, OrmelCore::instance()->getLastCallDuration());
    EXPECT_EQ(metering.ends[0].statisticNames, std::vector<std::string>{"fileName"});
    EXPECT_EQ(metering.ends[0].statisticValues, std::vector<std::string>{"a.olm"});

    // Untracked: statistics are dropped and no end event follows.
    {
        InterfaceLogger journal("core", "undo", true, false);
        journal.start();
        EXPECT_TRUE(journal.getEventId().empty());
        journal.addStatistic("x", "1");
    }
    EXPECT_EQ(metering.starts.size(), 2u);
    EXPECT_EQ(metering.ends.size(), 1u);

    // EnableAnalytics off: nothing is handed over.
    setAnalytics(false);
    {
        InterfaceLogger journal("core", "save", true, false);
        journal.start();
    }
    EXPECT_EQ(metering.starts.size(), 2u);
    EXPECT_EQ(metering.ends.size(), 1u);
}

TEST_F(JournalTest, ANestedJournalHandsTheThreadBackToTheOuterOne) {
    FakeMetering metering;
    metering.tracked = {"algo.decimate", "core.getProperty"};
    Metering::install(&metering);
    EXPECT_EQ(InterfaceLogger::current(), nullptr);
    {
        InterfaceLogger outer("algo", "decimate", false, false);
        outer.start();
        {
            InterfaceLogger inner("core", "getProperty", false, false);
            EXPECT_EQ(InterfaceLogger::current(), &inner);
            inner.start();
        }
        ASSERT_EQ(InterfaceLogger::current(), &outer);
        InterfaceLogger::current()->addStatistic("finalTriangleCount", "10");
    }
    EXPECT_EQ(InterfaceLogger::current(), nullptr);
    ASSERT_EQ(metering.ends.size(), 2u);
    EXPECT_EQ(metering.ends[1].function, "decimate");
    EXPECT_EQ(metering.ends[1].statisticNames, std::vector<std::string>{"finalTriangleCount"});
}

TEST_F(JournalTest, UndoStepsAreNamedAfterTheFunctionAndAlwaysEnded) {
    FakeUndoHooks undo;
    setInterfaceLoggerUndoHooks(&undo);
    {
        InterfaceLogger journal("io", "importScene", false, false);
        journal.start();
        // A call inside another records into the outer step.
        InterfaceLogger inner("scene", "getSubOccurrences", false, false);
        inner.start();
    }
    EXPECT_EQ(undo.begun, (std::vector<std::string>{"Import Scene", "Get Sub Occurrences"}));
    EXPECT_EQ(undo.committed, std::vector<std::string>{"Import Scene"});
    EXPECT_EQ(undo.open, nullptr);
    ASSERT_EQ(undo.ended.size(), 2u);
    EXPECT_EQ(undo.ended[0], nullptr);

    // Functions without undo step neither open nor end one.
    undo.begun.clear();
    undo.ended.clear();
    {
        InterfaceLogger journal("core", "undo", true, false);
        journal.start();
    }
    EXPECT_TRUE(undo.begun.empty());
    EXPECT_TRUE(undo.ended.empty());

    // A journal that never started opened no step; ending it still hands
    // the manager its chance to carry out a pending clear.
    { InterfaceLogger journal("core", "setProperty", false, false); }
    EXPECT_TRUE(undo.begun.empty());
    EXPECT_EQ(undo.ended, std::vector<UndoRedoStep*>{nullptr});
}

TEST_F(JournalTest, TheLastCommandTimeCoversTheCall) {
    setConsoleLevels({INFO});
    {
        InterfaceLogger journal("core", "f", true, false);
        journal.start();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    const std::int32_t elapsed = OrmelCore::instance()->getLastCallDuration();
    EXPECT_GE(elapsed, 25);
    const std::string printed = takeOutput();
    EXPECT_EQ(printed.substr(printed.size() - executionTimeLine().size()), executionTimeLine());
}

TEST_F(JournalTest, WorkerThreadsRunMutedAndMayNotCallMainThreadFunctions) {
    bool mutedInside = false;
    bool mutedAfter = true;
    std::string message;
    std::thread worker([&] {
        {
            InterfaceLogger journal("core", "getProperty", false, false);
            journal.start();
            mutedInside = ProgressManager::isMuted();
        }
        mutedAfter = ProgressManager::isMuted();
        try {
            InterfaceLogger journal("core", "generateHTMLDocumentation", false, true);
            journal.start();
        } catch (const Ormel::ExceptionCore& error) {
            message = error.getMessage();
        }
    });
    worker.join();
    EXPECT_TRUE(mutedInside);
    EXPECT_FALSE(mutedAfter);
    EXPECT_EQ(message, "The function \"core.generateHTMLDocumentation\" needs to be launch synchronously");
    // The refused call was printed before the refusal.
    EXPECT_NE(takeOutput().find("executing command core.generateHTMLDocumentation\n"), std::string::npos);

    InterfaceLogger journal("core", "generateHTMLDocumentation", false, true);
    EXPECT_NO_THROW(journal.start());
    EXPECT_FALSE(ProgressManager::isMuted());
}

} // namespace
