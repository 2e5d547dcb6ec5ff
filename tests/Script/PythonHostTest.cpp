#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Core/Logging/Console.h"
#include "Core/Exception.h"
#include "Core/Logging/Logger.h"
#include "Core/OrmelCore.h"
#include "Core/Events/Receiver.h"
#include "Core/System/SystemInfo.h"
#include "Script/GilGuard.h"
#include "Script/HelperModules.h"
#include "Script/OrmelScript.h"
#include "Script/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace Ormel::Script {
namespace {

// Read once, when the interpreter starts (on the first use of the host).
const bool pythonPathSet = [] {
    Core::setEnv("ORMEL_PYTHON_PATH", "/ormel/first::/ormel/second");
    return true;
}();

Python& python() {
    return OrmelScript::instance()->getPython();
}

// Runs statements (or evaluates an expression when `result` is given) under
// the interpreter lock.
bool execute(const std::string& code, std::string* error = nullptr, std::string* result = nullptr) {
    Python& host = python();
    GilGuard gil;
    return host.executeCode(code, error, result);
}

std::string evaluate(const std::string& code) {
    Python& host = python();
    GilGuard gil;
    return host.evaluate(code);
}

using Testing::consoleOutputOf;

struct ExecuteCase {
    const char* name;
    const char* code;
    bool expression;
    bool succeeds;
    const char* error;  // the error text afterwards ("(kept)" when untouched)
    const char* result; // the result text afterwards ("(kept)" when untouched)
};

class PythonExecuteCode : public ::testing::TestWithParam<ExecuteCase> {};

TEST_P(PythonExecuteCode, AnswersAndTexts) {
    const ExecuteCase& c = GetParam();
    std::string error = "(kept)";
    std::string result = "(kept)";
    EXPECT_EQ(execute(c.code, &error, c.expression ? &result : nullptr), c.succeeds);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(result, c.result);
    GilGuard gil;
    EXPECT_EQ(PyErr_Occurred(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PythonExecuteCode,
    ::testing::Values(ExecuteCase{"Statements", "x = 1\ny = x + 1", false, true, "(kept)", "(kept)"},
                      ExecuteCase{"RetFalseFails", "_ret_ = False", false, false, "(kept)", "(kept)"},
                      ExecuteCase{"RetZeroSucceeds", "_ret_ = 0", false, true, "(kept)", "(kept)"},
                      ExecuteCase{"Raises", "raise ValueError('bad value')", false, false, "bad value", "(kept)"},
                      ExecuteCase{"RaisesWithoutText", "raise Exception()", false, false, "Unknown error", "(kept)"},
                      ExecuteCase{"Expression", "6 * 7", true, true, "(kept)", "42"},
                      ExecuteCase{"NoneKeepsResult", "None", true, true, "(kept)", "(kept)"},
                      ExecuteCase{"Utf8Result", "'\\u00e9t\\u00e9'", true, true, "(kept)", "\xc3\xa9t\xc3\xa9"},
                      ExecuteCase{"LoneSurrogateEscaped", "'a\\udcff'", true, true, "(kept)", "a\\udcff"},
                      ExecuteCase{"SyntaxError", "1 +", true, false, "invalid syntax (<string>, line 1)",
                                  "(kept)"}),
    [](const ::testing::TestParamInfo<ExecuteCase>& info) { return std::string(info.param.name); });

TEST(PythonHost, RetFalseSpeaksOnlyForTheRunThatSetIt) {
    EXPECT_FALSE(execute("_ret_ = False"));
    EXPECT_TRUE(execute("z = 3"));
    EXPECT_EQ(evaluate("'_ret_' in globals()"), "False");
}

TEST(PythonHost, ExecuteLogsTheErrorAndItsTraceback) {
    const std::string output = consoleOutputOf([] {
        execute("def fails():\n\traise KeyError('missing key')\nfails()");
    });
    EXPECT_NE(output.find("'missing key'\n"), std::string::npos) << output;
    EXPECT_NE(output.find("Traceback (most recent call last):"), std::string::npos) << output;
    EXPECT_NE(output.find("in fails"), std::string::npos) << output;
}

TEST(PythonHost, FailedEvaluationLeavesNoErrorBehind) {
    EXPECT_EQ(evaluate("1 + 1"), "2");
    EXPECT_EQ(evaluate("None"), "");
    EXPECT_EQ(evaluate("undefined_name"), "");
    {
        GilGuard gil;
        EXPECT_EQ(PyErr_Occurred(), nullptr);
    }
    EXPECT_EQ(evaluate("'still' + ' working'"), "still working");
}

TEST(PythonHost, SearchPathOrder) {
    EXPECT_EQ(Python::getSearchPathPrefix("/opt/o", "/a::/b"),
              (std::vector<std::string>{"/a", "/b", "/opt/o", "/opt/o/pythonDlls", "/opt/o/python38.zip"}));
    EXPECT_EQ(Python::getSearchPathPrefix("/opt/o", ""),
              (std::vector<std::string>{"/opt/o", "/opt/o/pythonDlls", "/opt/o/python38.zip"}));

    const std::string install = Core::OrmelCore::instance()->getInstallDirectory();
    EXPECT_EQ(evaluate("sys.path[:5]"), "['/ormel/first', '/ormel/second', '" + install + "', '" + install +
                                            "/pythonDlls', '" + install + "/python38.zip']");
    // The system's interpreter and its standard library, whatever else is on
    // the PATH or in the environment.
    EXPECT_EQ(evaluate("sys.prefix"), "/usr");
    EXPECT_EQ(evaluate("__import__('json').__file__"), "/usr/lib/python3.11/json/__init__.py");
}

TEST(PythonHost, OutputGoesToTheLogUnchanged) {
    const std::string output = consoleOutputOf([] {
        execute("print('100%s done')");
        execute("sys.stderr.write('%n%d first\\nsecond\\n')");
    });
    EXPECT_NE(output.find("100%s done\n"), std::string::npos) << output;
    EXPECT_NE(output.find("%n%d first\n"), std::string::npos) << output;
    EXPECT_NE(output.find("second\n"), std::string::npos) << output;
    // A text with a NUL cannot pass: the write raises instead of cutting it.
    std::string error;
    EXPECT_FALSE(execute("sys.stdout.write('a\\0b')", &error));
    EXPECT_NE(error.find("null character"), std::string::npos) << error;
}

// Counts the "can be interrupted" announcements and answers them.
class InterruptReceiver : public Core::SynchronousReceiver {
public:
    void handleMessage(Core::Emitter* /*emitter*/, Core::Emitter::IMessage* message) override {
        auto* pythonMessage = dynamic_cast<Python::PythonMessage*>(message);
        if (pythonMessage != nullptr && pythonMessage->kind == Python::PythonMessage::ScriptInterruptableMessage) {
            ++announcements;
            if (interrupt)
                python().setInterruptRequest(true);
        }
    }
    int announcements = 0;
    bool interrupt = false;
};

TEST(PythonHost, InterruptionIsAnnouncedOncePerRunAndAfterEachYes) {
    InterruptReceiver receiver;
    python().attach(&receiver);
    execute("pass");
    EXPECT_FALSE(python().pollInterruption());
    EXPECT_FALSE(python().pollInterruption());
    EXPECT_EQ(receiver.announcements, 1);

    receiver.interrupt = true;
    execute("pass");
    EXPECT_TRUE(python().pollInterruption());
    EXPECT_TRUE(python().pollInterruption());
    EXPECT_EQ(receiver.announcements, 3);
    // Through the Core, as engine code asks.
    EXPECT_TRUE(Core::OrmelCore::instance()->isInterruptionRequested());

    // A new run step clears the request.
    receiver.interrupt = false;
    execute("pass");
    EXPECT_FALSE(python().pollInterruption());
    python().detach(&receiver, true);
}

TEST(PythonHost, CoreReachesPythonThroughItsCallback) {
    python(); // the host installs the callback when it starts
    Core::OrmelCore& core = *Core::OrmelCore::instance();
    ASSERT_NE(core.getScriptCallBack(), nullptr);
    std::string error;
    EXPECT_TRUE(core.runScript("callback_value = 5", error, 0));
    EXPECT_EQ(error, "");
    EXPECT_FALSE(core.runScript("raise ValueError('from the core')", error, 0));
    EXPECT_EQ(error, "from the core");
    EXPECT_EQ(core.evaluateScript("callback_value * 2"), "10");
    EXPECT_EQ(core.evaluateScript("no_such_name"), "");
    EXPECT_FALSE(core.getScriptCallBack()->isInteractive());
}

TEST(PythonHost, StringImporterFindsPluginModulesInMemory) {
    const std::map<std::string, std::string> codes = {{"TOOLS.PY", "VALUE = 7\ndef twice(x):\n\treturn 2 * x\n"}};
    setPluginModuleLookup([codes](const std::string& plugin, const std::string& fileName, std::string* code) {
        if (plugin != "MyPlugin" || fileName != "tools.py")
            return false;
        if (code != nullptr) {
            std::string upper = fileName;
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const auto found = codes.find(upper);
            *code = found != codes.end() ? found->second : std::string();
        }
        return true;
    });
    std::string error;
    std::string result;
    const char* const checks[][2] = {
        {"olm.stringimporter.contains('MyPlugin', 'tools')", "True"},
        {"olm.stringimporter.contains('MyPlugin', 'Tools')", "False"},
        {"olm.stringimporter.contains('MyPlugin', 'tools.py')", "False"},
        {"olm.stringimporter.contains('myplugin', 'tools')", "False"},
        {"olm.stringimporter.code('MyPlugin', 'tools')", "VALUE = 7\ndef twice(x):\n\treturn 2 * x\n"},
        {"all(olm.stringimporter.contains('MyPlugin', 'tools') is True and "
         "olm.stringimporter.contains('x', 'y') is False for i in range(20000))",
         "True"},
    };
    for (const auto& check : checks) {
        EXPECT_TRUE(execute(check[0], &error, &result)) << check[0] << ": " << error;
        EXPECT_EQ(result, check[1]) << check[0];
    }
    EXPECT_TRUE(execute("sys.meta_path.insert(0, StringImporter('MyPlugin'))\n"
                        "import tools\n"
                        "sys.meta_path.pop(0)\n"
                        "imported = tools.twice(tools.VALUE)",
                        &error))
        << error;
    EXPECT_EQ(evaluate("imported"), "14");
    EXPECT_FALSE(execute("olm.stringimporter.code('MyPlugin', 'other')", &error));
    EXPECT_EQ(error, "StringModuleImporter : module code not found");
    EXPECT_FALSE(execute("sys.meta_path.insert(0, StringImporter('MyPlugin'))\n"
                         "try:\n\timport other_module\nfinally:\n\tsys.meta_path.pop(0)",
                         &error));
    EXPECT_EQ(error, "No module named 'other_module'");
    setPluginModuleLookup(nullptr);
}

TEST(PythonHost, WrapperServices) {
    Python& host = python();
    GilGuard gil;
    EXPECT_EQ(raiseScriptError(host, "Invalid long"), nullptr);
    ASSERT_NE(PyErr_Occurred(), nullptr);
    EXPECT_TRUE(PyErr_ExceptionMatches(host.getErrorType()));
    PyErr_Clear();
    try {
        getStructClass(host, "Geom", "Point3");
        ADD_FAILURE() << "no sub-module geom exists";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.getMessage(), "Unable to find a class Point3 on module Geom");
    }
    EXPECT_EQ(toLowerCopy("OlmGeom_3D"), "olmgeom_3d");
}

TEST(PythonHost, ScriptFilesAndArguments) {
    char folder[] = "/tmp/ormel-script-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string script = std::string(folder) + "/exits.py";
    std::ofstream(script) << "import sys\nseen = list(sys.argv)\nsys.exit(3)\n";

    python().setScriptArgv({script, "b c", "\xff"});
    std::string error;
    std::optional<int> status;
    EXPECT_FALSE(python().runScriptFile(script, &error, &status));
    EXPECT_EQ(status, std::optional<int>(3));
    EXPECT_EQ(error, "");
    // Bytes that are not UTF-8 arrive as surrogate escapes.
    EXPECT_EQ(evaluate("seen[1:] == ['b c', '\\udcff']"), "True");
    EXPECT_EQ(evaluate("sys.path[-1]"), folder);

    // Without a place for the status, SystemExit is an error like any other.
    status.reset();
    EXPECT_FALSE(python().runScriptFile(script, &error));
    EXPECT_EQ(error, "3");

    const std::string missing = std::string(folder) + "/missing.py";
    error.clear();
    EXPECT_FALSE(python().runScriptFile(missing, &error, &status));
    EXPECT_FALSE(status.has_value());
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    std::remove(script.c_str());
    ::rmdir(folder);
}

TEST(PythonHost, RestartGivesAFreshInterpreter) {
    EXPECT_TRUE(execute("marker = 1\nfirst_error = olm.Error"));
    const std::string firstErrorId = evaluate("id(olm.Error)");

    // Deferred: evaluation steps do not restart, the next full run step does.
    OrmelScript::instance()->restart(true);
    EXPECT_EQ(evaluate("'marker' in globals()"), "True");
    std::string error;
    EXPECT_TRUE(Core::OrmelCore::instance()->runScript("pass", error, 0));
    EXPECT_FALSE(OrmelScript::instance()->isRestartAfterRunStep());
    EXPECT_EQ(evaluate("'marker' in globals()"), "False");

    // Immediate, and everything is there again.
    EXPECT_TRUE(execute("marker = 2"));
    Core::OrmelCore::instance()->getScriptCallBack()->restart(false);
    EXPECT_EQ(evaluate("'marker' in globals()"), "False");
    EXPECT_EQ(evaluate("issubclass(olm.Error, Exception) and hasattr(olm, 'grabber')"), "True");
    EXPECT_NE(evaluate("id(olm.Error)"), firstErrorId);
    const std::string output = consoleOutputOf([] { execute("print('after restart')"); });
    EXPECT_NE(output.find("after restart"), std::string::npos) << output;
}

} // namespace
} // namespace Ormel::Script
