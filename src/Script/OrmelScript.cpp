// The Script module object and the Core's way into Python.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Script/OrmelScript.h"

#include "Core/OrmelCore.h"
#include "Core/Plugins/CorePlugins.h"
#include "Script/GilGuard.h"
#include "Script/RegisterCallbacks.h"

namespace Ormel::Script {

namespace {

// What the Core calls to reach Python; every call goes to the singleton's
// interpreter and takes the lock itself, from whatever thread it comes.
class ScriptCallBack : public Core::OrmelCore::ScriptCallBack {
public:
    bool runScript(const std::string& code, std::string& errorText, std::int32_t /*flags*/) override {
        Python& python = OrmelScript::instance()->getPython();
        bool succeeded = false;
        bool insideRun = false;
        {
            GilGuard gil;
            // Called by a running script (a command it runs): Python frames
            // are on this thread's stack.
            insideRun = PyEval_GetFrame() != nullptr;
            succeeded = python.executeCode(code, &errorText, nullptr);
        }
        // A restart asked for during a script's run (installPlugin) waits for
        // the end of that run step: restarting here would pull the
        // interpreter from under the script.
        python.afterRunStep(!insideRun);
        return succeeded;
    }

    std::string evaluate(const std::string& code) override {
        GilGuard gil;
        return OrmelScript::instance()->getPython().evaluate(code);
    }

    bool interruptionRequested() override { return OrmelScript::instance()->getPython().pollInterruption(); }

    // The folder or package file of the plug-in providing the module.
    std::string getPluginPath(const Core::ModuleDesc* module) override {
        return module != nullptr ? Core::getPluginPath(*module) : std::string();
    }

    void restart(bool deferred) override { OrmelScript::instance()->restart(deferred); }

    bool isInteractive() override { return OrmelScript::instance()->isInteractive(); }
};

} // namespace

void OrmelScript::initialize() {
    // The engine's entries reach the catalogue before the modules are built.
    registerCallbacks();
    python_.startPython();
    Core::OrmelCore::instance()->setScriptCallBack(new ScriptCallBack());
}

void OrmelScript::restart(bool afterRunStep) {
    if (afterRunStep)
        restartAfterRunStep_.store(true);
    else
        restartInterpreter();
}

void OrmelScript::restartInterpreter() {
    restartAfterRunStep_.store(false);
    python_.restartPython();
}

PyObject* raiseScriptError(Python& python, const std::string& message) {
    PyErr_SetString(python.getErrorType() != nullptr ? python.getErrorType() : PyExc_RuntimeError, message.c_str());
    return nullptr;
}

PyObject* getStructClass(Python& python, const std::string& moduleName, const std::string& className) {
    PyObject* olm = python.getOlmModule();
    PyObject* module = olm != nullptr ? PyDict_GetItemString(PyModule_GetDict(olm), toLowerCopy(moduleName).c_str())
                                      : nullptr;
    PyObject* found = module != nullptr && PyModule_Check(module)
                          ? PyDict_GetItemString(PyModule_GetDict(module), className.c_str())
                          : nullptr;
    if (found == nullptr)
        throw Exception("Unable to find a class %s on module %s", "", "", 0, className.c_str(), moduleName.c_str());
    return found;
}

std::string toLowerCopy(const std::string& text) {
    std::string copy = text;
    for (char& c : copy)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return copy;
}

} // namespace Ormel::Script
