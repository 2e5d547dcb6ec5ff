// The Python text that blocks write, and what generation refuses to write.

#include "Script/VisualScript/VisualRunSupport.h"

#include "Core/Exception.h"
#include "Script/GilGuard.h"
#include "Script/VisualScript/Generator.h"
#include "Script/VisualScript/VisualScript.h"

#include <gtest/gtest.h>

namespace Ormel::Script::Visual::Testing {
namespace {

std::string generated(const Document& document) {
    ensureVisualModule();
    try {
        VisualScript script;
        script.loadText(document.text(), "doc.json");
        return generatePython(script);
    } catch (const Exception& exception) {
        return "refused: " + exception.getMessage();
    }
}

TEST(VisualGeneration, WritesOneStatementPerBlock) {
    const std::string text = generated(Document()
                                           .begin("scale")
                                           .end("scale")
                                           .function("{f-1}", "scale")
                                           .link("begin", "value", "{f-1}", "value")
                                           .link("{f-1}", "scaled", "end", "scaled")
                                           .link("begin", "begin", "{f-1}", "Begin")
                                           .link("{f-1}", "End", "end", "end"));
    // Required parameters first; the unlinked optional input is left out of
    // the call so that its default applies.
    EXPECT_EQ(text, "def scale(value, factor = 2):\n"
                    "\tscaleResult_f1 =tvisual.scale(value = value )\n"
                    "\treturn scaleResult_f1\n");
}

// The result of a call read by two blocks comes from one call, as in a run.
TEST(VisualGeneration, WritesACallOnce) {
    const Document document = Document()
                                  .begin("count")
                                  .end("add")
                                  .function("{c-1}", "count")
                                  .op("{o-1}", 6)
                                  .link("{c-1}", "n", "{o-1}", "A")
                                  .link("{c-1}", "n", "{o-1}", "B")
                                  .link("{o-1}", "Value", "end", "sum")
                                  .link("begin", "begin", "{c-1}", "Begin")
                                  .link("{c-1}", "End", "end", "end");
    acquireBuiltinCatalogue();
    const Outcome ran = runDocument(document.text(), "[]");
    std::string source;
    const Outcome written = runGenerated(document.text(), "[]", &source);
    releaseBuiltinCatalogue();
    ASSERT_TRUE(ran.succeeded && written.succeeded) << ran.error << written.error;
    // Each count call answers its own number: equal halves mean one call each.
    EXPECT_EQ(std::stoi(ran.value) % 2, 0) << ran.value;
    EXPECT_EQ(std::stoi(written.value) % 2, 0) << source;
    EXPECT_EQ(std::stoi(written.value), std::stoi(ran.value) + 2) << source;
}

// Names taken from the file become code only when they are Python names;
// values become code only as the repr() of what they stand for.
TEST(VisualGeneration, RefusesNamesThatAreNotPythonNames) {
    const Document base = Document().begin("add").end("add").link("begin", "begin", "end", "end");
    const struct {
        const char* name;
        Document document;
        const char* expected;
    } cases[] = {
        {"block id",
         Document()
             .begin("add")
             .end("add")
             .function("{x;import os;y}", "count")
             .link("{x;import os;y}", "n", "end", "sum")
             .link("begin", "begin", "{x;import os;y}", "Begin")
             .link("{x;import os;y}", "End", "end", "end"),
         "refused: The result name is not a valid Python name: countResult_x;importos;y"},
        {"callback",
         Document(base).event("{e}", "Ping", "os.system(1).x").link("{e}", "count", "end", "sum"),
         "refused: The callback name is not a valid Python name: system(1)"},
        {"variable",
         Document(base).variable("a=1;b", "Int", "1").getVariable("{g}", "a=1;b").link("{g}", "Variable", "end", "sum"),
         "refused: The variable name is not a valid Python name: a=1;b"},
        {"constant",
         Document(base).constant("{c}", "String", "a'); import os; ('b").link("{c}", "StringValue", "end", "sum"),
         "def add(a, b):\n\treturn \"a'); import os; ('b\"\n"},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(generated(testCase.document), testCase.expected) << testCase.name;
}

} // namespace
} // namespace Ormel::Script::Visual::Testing
