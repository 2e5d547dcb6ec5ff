// Runs of visual scripts, each compared with the Python that generation
// writes for the same document.

#include "Script/VisualScript/VisualRunSupport.h"

#include "Core/Events/Receiver.h"
#include "Script/PythonText.h"
#include "Script/VisualScript/Process.h"
#include "Script/VisualScript/VisualScript.h"
#include "Script/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace Ormel::Script::Visual::Testing {
namespace {

struct RunCase {
    const char* name;
    std::function<Document()> document;
    const char* arguments;
    const char* expected;
};

// begin(f) -> body... -> end(g), wired by the callers.
Document chain(const std::string& beginFunction, const std::string& endFunction) {
    Document document;
    document.begin(beginFunction).end(endFunction);
    return document;
}

const RunCase kRunCases[] = {
    {"AddOperator",
     [] {
         return chain("add", "add")
             .op("{o1}", 6)
             .link("begin", "a", "{o1}", "A")
             .link("begin", "b", "{o1}", "B")
             .link("{o1}", "Value", "end", "sum")
             .link("begin", "begin", "end", "end");
     },
     "[1, 2]", "3"},
    {"FunctionCall",
     [] {
         return chain("add", "add")
             .function("{f1}", "add")
             .link("begin", "a", "{f1}", "a")
             .link("begin", "b", "{f1}", "b")
             .link("{f1}", "sum", "end", "sum")
             .link("begin", "begin", "{f1}", "Begin")
             .link("{f1}", "End", "end", "end");
     },
     "[1.5, 2]", "3.5"},
    {"ThreeReturnsInInputOrder",
     [] {
         return chain("three", "three")
             .link("begin", "c", "end", "x")
             .link("begin", "b", "end", "y")
             .link("begin", "a", "end", "z")
             .link("begin", "begin", "end", "end");
     },
     "[1, 2, 3]", "[3, 2, 1]"},
    {"InputWithTwoLinksGivesBothInLinkOrder",
     [] {
         return chain("three", "three")
             .link("begin", "b", "end", "x", "r2")
             .link("begin", "a", "end", "x", "r1")
             .link("begin", "c", "end", "y", "r3")
             .link("begin", "c", "end", "z", "r4")
             .link("begin", "begin", "end", "end", "r5");
     },
     "[1, 2, 3]", "[1, 2, 3, 3]"},
    {"ResultsReadByOutputName",
     [] {
         return chain("divide", "divide")
             .function("{f1}", "divide")
             .link("begin", "a", "{f1}", "a")
             .link("begin", "b", "{f1}", "b")
             .link("{f1}", "remainder", "end", "remainder")
             .link("{f1}", "quotient", "end", "quotient")
             .link("begin", "begin", "{f1}", "Begin")
             .link("{f1}", "End", "end", "end");
     },
     "[17, 5]", "[3, 2]"},
    {"UnlinkedOptionalInputKeepsItsDefault",
     [] {
         return chain("scale", "scale")
             .function("{f1}", "scale")
             .link("begin", "value", "{f1}", "value")
             .link("{f1}", "scaled", "end", "scaled")
             .link("begin", "begin", "{f1}", "Begin")
             .link("{f1}", "End", "end", "end");
     },
     "[4]", "8.0"},
    {"ConstantsAndModuleConstant",
     [] {
         return chain("count", "add")
             .constant("{c1}", "Double", "1.5")
             .olmConstant("{k1}", "Answer")
             .op("{o1}", 6)
             .link("{c1}", "DoubleValue", "{o1}", "A")
             .link("{k1}", "value", "{o1}", "B")
             .link("{o1}", "Value", "end", "sum")
             .link("begin", "begin", "end", "end");
     },
     "[]", "43.5"},
    {"EnumerationConstantByName",
     [] {
         return chain("count", "add")
             .constant("{c1}", "Level", "Level.HIGH")
             .link("{c1}", "LevelValue", "end", "sum")
             .link("begin", "begin", "end", "end");
     },
     "[]", "7"},
    {"TextConstantIsData",
     [] {
         return chain("count", "add")
             .constant("{c1}", "String", "__import__('os').getpid()")
             .link("{c1}", "StringValue", "end", "sum")
             .link("begin", "begin", "end", "end");
     },
     "[]", "\"__import__('os').getpid()\""},
    {"VariablesAndListAppend",
     [] {
         return chain("count", "add")
             .variable("items", "IntList", "[1]")
             .variable("total", "Int", "0")
             .getVariable("{g1}", "items")
             .getVariable("{g2}", "items")
             .getVariable("{g3}", "total")
             .constant("{c1}", "Int", "5")
             .addToList("{l1}")
             .function("{f1}", "listTotal")
             .setVariable("{s1}", "total")
             .link("{g1}", "Variable", "{l1}", "List")
             .link("{c1}", "IntValue", "{l1}", "element")
             .link("{g2}", "Variable", "{f1}", "items")
             .link("{f1}", "total", "{s1}", "Value")
             .link("{g3}", "Variable", "end", "sum")
             .link("begin", "begin", "{l1}", "Begin")
             .link("{l1}", "End", "{f1}", "Begin")
             .link("{f1}", "End", "{s1}", "Begin")
             .link("{s1}", "End", "end", "end");
     },
     "[]", "6"},
    {"StructureFromInputs",
     [] {
         return chain("add", "add")
             .createStruct("{p1}", "Pair")
             .function("{f1}", "pairTotal")
             .link("begin", "a", "{p1}", "First")
             .link("begin", "b", "{p1}", "Second Value")
             .link("{p1}", "Result", "{f1}", "pair")
             .link("{f1}", "total", "end", "sum")
             .link("begin", "begin", "{p1}", "Begin")
             .link("{p1}", "End", "{f1}", "Begin")
             .link("{f1}", "End", "end", "end");
     },
     "[2, 5]", "7"},
    {"EventConnectsItsCallback",
     [] {
         return chain("count", "add")
             .event("{e1}", "Ping", "VsCallbacks.hit.extra")
             .link("{e1}", "count", "end", "sum")
             .link("begin", "begin", "{e1}", "Begin")
             .link("{e1}", "End", "end", "end");
     },
     "[]", "7"},
};

class VisualRunTest : public ::testing::TestWithParam<RunCase> {
protected:
    static void TearDownTestSuite() { releaseBuiltinCatalogue(); }
    static void SetUpTestSuite() {
        acquireBuiltinCatalogue();
        ASSERT_TRUE(Script::Testing::run("import types\n"
                                         "vscallbacks = types.SimpleNamespace(seen=[])\n"
                                         "vscallbacks.hit = lambda n, data=None: vscallbacks.seen.append(n)\n"));
    }
};

TEST_P(VisualRunTest, RunAndGeneratedPythonAgree) {
    const RunCase& testCase = GetParam();
    const std::string text = testCase.document().text();
    const Outcome ran = runDocument(text, testCase.arguments);
    ASSERT_TRUE(ran.succeeded) << ran.error;
    EXPECT_EQ(ran.value, testCase.expected);
    std::string source;
    const Outcome generated = runGenerated(text, testCase.arguments, &source);
    ASSERT_TRUE(generated.succeeded) << generated.error << "\n" << source;
    EXPECT_EQ(generated.value, testCase.expected) << source;
}

INSTANTIATE_TEST_SUITE_P(Documents, VisualRunTest, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

class VisualOperators : public ::testing::Test {
protected:
    static void SetUpTestSuite() { acquireBuiltinCatalogue(); }
    static void TearDownTestSuite() { releaseBuiltinCatalogue(); }
};
class VisualRunFailures : public VisualOperators {};

// Every operator, run and generated, on the begin block's two arguments.
TEST_F(VisualOperators, RunAndGeneratedPythonAgree) {
    const struct {
        int number;
        const char* arguments;
        const char* expected;
    } cases[] = {
        {0, "[1, 1]", "True"},  {1, "[1, 2]", "True"},  {2, "[1, 2]", "True"},    {3, "[2, 2]", "True"},
        {4, "[1, 2]", "False"}, {5, "[2, 2]", "True"},  {6, "[1, 2]", "3"},       {7, "[1, 2]", "-1"},
        {8, "[3, 2]", "6"},     {9, "[1, 2]", "0.5"},   {10, "[7, 3]", "1"},      {11, "[True, 5]", "5"},
        {12, "[0, 5]", "5"},    {13, "[0, 5]", "True"}, {6, "['a', 'b']", "'ab'"},
    };
    for (const auto& testCase : cases) {
        Document document = chain("add", "add");
        document.op("{o1}", testCase.number).link("begin", "a", "{o1}", "A");
        if (testCase.number != 13)
            document.link("begin", "b", "{o1}", "B");
        document.link("{o1}", "Value", "end", "sum").link("begin", "begin", "end", "end");
        const Outcome ran = runDocument(document.text(), testCase.arguments);
        const Outcome generated = runGenerated(document.text(), testCase.arguments);
        EXPECT_TRUE(ran.succeeded && generated.succeeded) << testCase.number << ran.error << generated.error;
        EXPECT_EQ(ran.value, testCase.expected) << "operator " << testCase.number;
        EXPECT_EQ(generated.value, testCase.expected) << "operator " << testCase.number;
    }
}

TEST_F(VisualRunFailures, EndTheRunWithTheirReason) {
    const struct {
        const char* name;
        Document document;
        const char* arguments;
        const char* message;
    } cases[] = {
        {"engine error",
         chain("count", "")
             .constant("{c1}", "String", "'boom'")
             .function("{f1}", "fail")
             .link("{c1}", "StringValue", "{f1}", "message")
             .link("begin", "begin", "{f1}", "Begin")
             .link("{f1}", "End", "end", "end"),
         "[]", "Error in 'Tvisual::fail' block: boom"},
        {"Python error of an operator",
         chain("add", "add")
             .op("{o1}", 9)
             .link("begin", "a", "{o1}", "A")
             .link("begin", "b", "{o1}", "B")
             .link("{o1}", "Value", "end", "sum")
             .link("begin", "begin", "end", "end"),
         "[1, 0]", "Error in 'Divide' block: division by zero"},
        {"chain ends before the end block",
         chain("count", "")
             .function("{f1}", "count")
             .link("begin", "begin", "end", "end", "r1")
             .link("begin", "begin", "{f1}", "Begin", "r2"),
         "[]", "Error: the visual script stopped before its EndBlock"},
        {"too few arguments",
         chain("add", "add").link("begin", "a", "end", "sum").link("begin", "begin", "end", "end"), "[1]",
         "Error: the visual script takes 2 to 2 arguments, 1 given"},
        {"too many arguments",
         chain("add", "add").link("begin", "a", "end", "sum").link("begin", "begin", "end", "end"), "[1, 2, 3]",
         "Error: the visual script takes 2 to 2 arguments, 3 given"},
        {"constant text that is code",
         chain("count", "add")
             .constant("{c1}", "Int", "__import__('os').getpid()")
             .link("{c1}", "IntValue", "end", "sum")
             .link("begin", "begin", "end", "end"),
         "[]", "Error: invalid value \"__import__('os').getpid()\" of block {c1} (type Int)"},
        {"callback not imported",
         chain("count", "")
             .event("{e1}", "Ping", "nowhere.hit")
             .link("begin", "begin", "{e1}", "Begin")
             .link("{e1}", "End", "end", "end"),
         "[]", "Error: the callback module 'nowhere' of 'Tvisual::Ping' block is not imported"},
    };
    for (const auto& testCase : cases) {
        const Outcome ran = runDocument(testCase.document.text(), testCase.arguments);
        EXPECT_FALSE(ran.succeeded) << testCase.name;
        EXPECT_EQ(ran.error.rfind(testCase.message, 0), 0u) << testCase.name << ": " << ran.error;
    }
}

// A failure in the middle of a long chain releases every waiting block
// thread; the blocks after it never run.
TEST_F(VisualRunFailures, StopTheChainAtTheFailingBlock) {
    Document document = chain("count", "count");
    std::string previous = "begin";
    std::string previousSlot = "begin";
    for (int i = 0; i < 40; ++i) {
        const std::string id = "{n" + std::to_string(i) + "}";
        if (i == 20) {
            document.function(id, "divide").constant("{zero}", "Int", "0");
            document.link("{zero}", "IntValue", id, "a").link("{zero}", "IntValue", id, "b");
        } else {
            document.function(id, "count");
        }
        document.link(previous, previousSlot, id, "Begin");
        previous = id;
        previousSlot = "End";
    }
    document.link(previous, previousSlot, "end", "end").link("{n39}", "n", "end", "n");
    const int before = countCalls();
    const Outcome ran = runDocument(document.text(), "[]");
    EXPECT_FALSE(ran.succeeded);
    EXPECT_EQ(ran.error, "Error in 'Tvisual::divide' block: division by zero");
    EXPECT_EQ(countCalls() - before, 20);
}

class VariableWatcher : public Core::SynchronousReceiver {
public:
    void handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) override {
        if (auto* changed = dynamic_cast<Process::VariableChangedMessage*>(message))
            seen.push_back(changed->name + "=" + changed->value);
    }
    std::vector<std::string> seen;
};

TEST(VisualRun, AnnouncesVariableChangesAndStartsAfreshEachRun) {
    ensureVisualModule();
    Document document = chain("count", "count");
    document.variable("items", "IntList", "[]")
        .getVariable("{g1}", "items")
        .constant("{c1}", "Int", "5")
        .addToList("{l1}")
        .link("{g1}", "Variable", "{l1}", "List")
        .link("{c1}", "IntValue", "{l1}", "element")
        .link("begin", "begin", "{l1}", "Begin")
        .link("{l1}", "End", "end", "end")
        .link("{g1}", "Variable", "end", "n");
    VisualScript script;
    script.loadText(document.text(), "test");
    for (int round = 0; round < 2; ++round) {
        Process process(script);
        VariableWatcher watcher;
        process.attach(&watcher);
        PyObject* results = process.run({});
        {
            GilGuard gil;
            PyObject* first = PyList_GetItem(results, 0);
            EXPECT_EQ(toUtf8(first), "[5]") << "round " << round;
            Py_DECREF(results);
        }
        EXPECT_EQ(watcher.seen, std::vector<std::string>{"items=[5]"});
        process.detach(&watcher, true);
    }
}

} // namespace
} // namespace Ormel::Script::Visual::Testing
