// Start, restart and end of the embedded interpreter, and the module `olm`.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Script/PythonHolder.h"

#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Core/Text/StringUtils.h"
#include "Core/System/SystemInfo.h"
#include "Script/ExceptionScript.h"
#include "Script/HelperModules.h"
#include "Script/ModuleBuilder.h"
#include "Script/PythonText.h"

#include <cstring>

namespace Ormel::Script {

namespace {

// The holder whose interpreter is starting or running: the interpreter calls
// the built-in module's initialisation through a plain function.
Python* runningHolder = nullptr;

PyObject* initOlm() {
    if (runningHolder == nullptr) {
        PyErr_SetString(PyExc_ImportError, "olm");
        return nullptr;
    }
    return runningHolder->initOlmModule();
}

// The table of built-in modules goes back to its compiled-in state when an
// interpreter ends, so `olm` is added before every start.
void registerOlm() {
    for (const _inittab* entry = PyImport_Inittab; entry->name != nullptr; ++entry)
        if (std::strcmp(entry->name, "olm") == 0)
            return;
    if (PyImport_AppendInittab("olm", &initOlm) != 0)
        throw ExceptionScript("Unable to register the module olm", "", "", 0);
}

void check(PyStatus status) {
    if (PyStatus_Exception(status))
        throw ExceptionScript("Unable to start the Python interpreter: %s", "", "", 0,
                              status.err_msg != nullptr ? status.err_msg : "unknown error");
}

std::string getInstallDirectoryOrEmpty() {
    try {
        return Core::OrmelCore::instance()->getInstallDirectory();
    } catch (const Exception&) {
        return {};
    }
}

} // namespace

std::vector<std::string> Python::getSearchPathPrefix(const std::string& installDirectory,
                                                     const std::string& ormelPythonPath) {
    std::vector<std::string> entries;
    Core::split(ormelPythonPath, ":", entries, false);
    if (!installDirectory.empty()) {
        entries.push_back(installDirectory);
        entries.push_back(installDirectory + "/pythonDlls");
        entries.push_back(installDirectory + "/python38.zip");
    }
    return entries;
}

void Python::startPython() {
    const std::string ormelPythonPath = Core::getEnv("ORMEL_PYTHON_PATH");
    const std::string installDirectory = getInstallDirectoryOrEmpty();
    Core::setEnv("PYTHONIOENCODING", "UTF-8");

    // Isolated from the environment's PYTHONHOME, PYTHONPATH and user site,
    // which may belong to another interpreter; texts are UTF-8 whatever the
    // locale, and the locale is left alone (the engine reads numbers itself,
    // but C code it calls may not).
    PyPreConfig preConfig;
    PyPreConfig_InitIsolatedConfig(&preConfig);
    preConfig.utf8_mode = 1;
    check(Py_PreInitialize(&preConfig));

    registerOlm();
    runningHolder = this;

    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    // Ctrl+C at the prompt raises KeyboardInterrupt.
    config.install_signal_handlers = 1;
    PyStatus status = PyConfig_SetString(&config, &config.stdio_encoding, L"utf-8");
    // The standard library is found from the interpreter's own prefix: the
    // program path (not a "python3" looked up on the PATH) starts the search.
    std::string programPath;
    try {
        programPath = Core::getProgramPath();
    } catch (const Exception&) {
    }
    if (!PyStatus_Exception(status) && !programPath.empty())
        status = PyConfig_SetBytesString(&config, &config.program_name, programPath.c_str());
    if (!PyStatus_Exception(status))
        status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    check(status);
    started_ = true;

    PyObject* path = PySys_GetObject("path");
    if (path != nullptr && PyList_Check(path)) {
        Py_ssize_t at = 0;
        for (const std::string& entry : getSearchPathPrefix(installDirectory, ormelPythonPath)) {
            PyObject* text = PyUnicode_DecodeFSDefaultAndSize(entry.data(), static_cast<Py_ssize_t>(entry.size()));
            if (text == nullptr || PyList_Insert(path, at++, text) != 0)
                PyErr_Clear();
            Py_XDECREF(text);
        }
    }

    PyObject* olm = PyImport_ImportModule("olm");
    if (olm == nullptr) {
        const std::string text = takeErrorText();
        throw ExceptionScript("Python start-up failed: %s", "", "", 0, text.c_str());
    }
    Py_DECREF(olm);
    runStartCode("import olm");
    runStartCode("import inspect");
    runStartCode("import sys");
    runStartCode("import traceback");

    installOutputGrabber(*this);
    installStringImporter(*this);
    installVisualScriptRunner(*this);
    // One sub-module of olm per catalogue module.
    buildAllModules(*this);

    PyEval_SaveThread();
}

void Python::restartPython() {
    PyGILState_Ensure();
    Py_CLEAR(olmModule_);
    Py_CLEAR(errorType_);
    Py_Finalize();
    started_ = false;
    startPython();
}

Python::~Python() {
    if (!started_)
        return;
    PyGILState_Ensure();
    Py_CLEAR(olmModule_);
    Py_CLEAR(errorType_);
    Py_Finalize();
    if (runningHolder == this)
        runningHolder = nullptr;
}

PyObject* Python::initOlmModule() {
    if (olmModule_ != nullptr) {
        Py_INCREF(olmModule_);
        return olmModule_;
    }
    static PyModuleDef definition = {PyModuleDef_HEAD_INIT, "olm", nullptr, -1, nullptr,
                                     nullptr,               nullptr, nullptr, nullptr};
    PyObject* module = PyModule_Create2(&definition, PYTHON_API_VERSION);
    if (module == nullptr)
        return nullptr;
    PyObject* error = PyErr_NewException("olm.Error", nullptr, nullptr);
    if (error == nullptr || PyModule_AddObjectRef(module, "Error", error) != 0) {
        Py_XDECREF(error);
        Py_DECREF(module);
        return nullptr;
    }
    errorType_ = error;
    olmModule_ = module;
    Py_INCREF(olmModule_);
    return olmModule_;
}

void Python::clearInterruptionFlags() {
    interruptableSent_.store(false);
    interruptRequest_.store(false);
}

bool Python::pollInterruption() {
    if (!interruptableSent_.load()) {
        sendMessage(new PythonMessage(PythonMessage::ScriptInterruptableMessage));
        interruptableSent_.store(true);
    }
    const bool requested = interruptRequest_.load();
    if (requested)
        interruptableSent_.store(false);
    return requested;
}

} // namespace Ormel::Script
