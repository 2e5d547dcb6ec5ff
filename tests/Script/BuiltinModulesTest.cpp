// The engine's own interface descriptions built into olm: every module
// builds, with its entries, classes and docstrings.

#include "ScriptTestSupport.h"

#include "Core/Resources/BuiltinDescriptions.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/OrmelCore.h"
#include "Script/ModuleBuilder.h"
#include "Script/RegisterCallbacks.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace Ormel::Script {
namespace {

using Testing::consoleOutputOf;
using Testing::eval;
using Testing::run;

class BuiltinModules : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static std::once_flag once;
        std::call_once(once, [] {
            Python& python = Testing::interpreter();
            Core::ModuleDescList& catalogue = Core::OrmelCore::instance()->getCatalogue();
            if (catalogue.findModule("Core") == nullptr) {
                Core::DescriptionTexts texts;
                Core::loadModuleDescriptions(catalogue, texts);
            }
            registerCallbacks();
            buildOutput() = consoleOutputOf([&] { buildAllModules(python); });
        });
    }
    // Other suites of this program expect an interpreter without the
    // engine's modules: they leave with the suite.
    static void TearDownTestSuite() {
        Core::ModuleDescList& catalogue = Core::OrmelCore::instance()->getCatalogue();
        for (const auto& name : builtinNames()) {
            run("olm.__dict__.pop('" + toLowerCopy(name) + "', None)\nglobals().pop('" + toLowerCopy(name) +
                "', None)\n");
            catalogue.removeModule(name);
        }
    }
    static const std::vector<std::string>& builtinNames() {
        static const std::vector<std::string> names{"AI",       "Algo",     "CAD",      "Cloud",   "Core",
                                                    "Geom",     "IO",       "Material", "Polygonal", "Qualif",
                                                    "Raytrace", "Reverse",  "Scenario", "Scene",   "View"};
        return names;
    }
    static std::string& buildOutput() {
        static std::string output;
        return output;
    }
};

TEST_F(BuiltinModules, EveryModuleTextRuns) {
    EXPECT_EQ(buildOutput().find("Unable to initialize module"), std::string::npos) << buildOutput();
    EXPECT_EQ(buildOutput().find("Traceback"), std::string::npos) << buildOutput();
}

TEST_F(BuiltinModules, EntriesPerModule) {
    // Scriptable functions, two connectors per event, one entry per
    // auto-value method.
    const std::map<std::string, int> expected = {
        {"ai", 33},        {"algo", 148}, {"cad", 106},     {"cloud", 5},    {"core", 80},
        {"geom", 10},      {"io", 10},    {"material", 35}, {"polygonal", 25}, {"qualif", 8},
        {"raytrace", 1},   {"reverse", 19}, {"scenario", 3}, {"scene", 203},  {"view", 68},
    };
    run("def __entries__(m):\n"
        "\treturn len([n for n, v in vars(m).items() if callable(v) and not isinstance(v, type)"
        " and not n.startswith('emit')])\n");
    for (const auto& [module, count] : expected)
        EXPECT_EQ(eval("__entries__(olm." + module + ")"), std::to_string(count)) << module;
    for (const char* absent : {"saveNoScript", "loadNoScript", "startUndoRedoStep", "endUndoRedoStep"})
        EXPECT_EQ(eval(std::string("hasattr(olm.core, '") + absent + "')"), "False") << absent;
    EXPECT_EQ(eval("callable(olm.algo.getAutoValuesFormapUvOnBoxUsingfit)"), "True");
    EXPECT_EQ(eval("olm.view.addBeforeRefreshCallback.__doc__ if hasattr(olm.view.addBeforeRefreshCallback, "
                   "'__self__') else 'python'"),
              "python");
}

TEST_F(BuiltinModules, ClassesAndDocstrings) {
    EXPECT_EQ(eval("repr(olm.geom.Point3())"), "olm.geom.Point3(0, 0, 0)");
    EXPECT_EQ(eval("eval(repr(olm.geom.Affine())) == olm.geom.Affine()"), "True");
    EXPECT_EQ(eval("repr(olm.core.StringPair('a', 'b'))"), "olm.core.StringPair(\"a\", \"b\")");
    // Every entry that takes parameters documents them.
    run("def __undocumented__():\n"
        "\tmissing = []\n"
        "\tfor name in dir(olm):\n"
        "\t\tm = getattr(olm, name)\n"
        "\t\tif type(m).__name__ != 'module' or name in ('grabber', 'stringimporter'):\n"
        "\t\t\tcontinue\n"
        "\t\tfor n, v in vars(m).items():\n"
        "\t\t\tif type(v).__name__ != 'builtin_function_or_method' or v.__doc__ is None:\n"
        "\t\t\t\tcontinue\n"
        "\t\t\tsig = v.__text_signature__\n"
        "\t\t\tif sig not in (None, '()') and 'Parameters\\n----------\\n' not in v.__doc__:\n"
        "\t\t\t\tmissing.append(name + '.' + n)\n"
        "\treturn missing\n");
    EXPECT_EQ(eval("__undocumented__()"), "[]");
    EXPECT_EQ(eval("olm.geom.IdentityMatrix4"), "[[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]");
}

TEST_F(BuiltinModules, RegisteredCoreEntriesAnswer) {
    run("__outcome__ = None\n"
        "def __call__(f, *args):\n"
        "\tglobal __outcome__\n"
        "\ttry:\n"
        "\t\t__outcome__ = repr(f(*args))\n"
        "\texcept olm.Error as error:\n"
        "\t\t__outcome__ = 'Error: ' + str(error)\n");
    run("__call__(olm.core.getModuleProperty, 'Core', 'ThreadCount')");
    EXPECT_TRUE(eval("__outcome__").size() > 2 && eval("__outcome__")[1] != '0') << eval("__outcome__");
    EXPECT_EQ(eval("'ThreadCount' in olm.core.listModuleProperties('Core')"), "True");
    std::string shown = consoleOutputOf([] { run("__call__(olm.core.getModuleProperty, 'Nope', 'x')"); });
    EXPECT_EQ(eval("__outcome__"), "Error: invalid module name 'Nope'");
    EXPECT_NE(shown.find("Command Failed : invalid module name 'Nope'"), std::string::npos) << shown;
    // Entries not written yet answer so.
    run("__call__(olm.scene.listAnimations)");
    EXPECT_EQ(eval("__outcome__"), "Error: Not yet implemented");
}

} // namespace
} // namespace Ormel::Script
