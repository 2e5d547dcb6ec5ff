// The run steps: script files, sys.argv, the interactive loop and the code
// that engine code runs or evaluates.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Script/PythonHolder.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Persistence/RegularFile.h"
#include "Core/System/Paths.h"
#include "Script/GilGuard.h"
#include "Script/OrmelScript.h"
#include "Script/PythonText.h"

#include <cstdio>

namespace Ormel::Script {

namespace {

std::string readScript(const std::string& path) {
    Core::RegularFile file(path);
    file.open(Core::FILE_MODE_READ);
    std::string content;
    file.readAll(content);
    return content;
}

// The status a SystemExit carries, as the interpreter itself would end with:
// None gives 0, an integer itself, anything else 1 with its text.
int takeSystemExitStatus(std::string& text) {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    int status = 0;
    PyObject* code = value != nullptr ? PyObject_GetAttrString(value, "code") : nullptr;
    if (code == nullptr) {
        PyErr_Clear();
    } else if (code == Py_None) {
        status = 0;
    } else if (PyLong_Check(code)) {
        const long number = PyLong_AsLong(code);
        if (number == -1 && PyErr_Occurred()) {
            PyErr_Clear();
            status = 1;
        } else {
            status = static_cast<int>(number);
        }
    } else {
        text = toUtf8(code);
        status = 1;
    }
    Py_XDECREF(code);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    return status;
}

} // namespace

void Python::appendToSysPath(const std::string& directory) {
    PyObject* path = PySys_GetObject("path");
    if (path == nullptr || !PyList_Check(path))
        return;
    PyObject* text = PyUnicode_DecodeFSDefaultAndSize(directory.data(), static_cast<Py_ssize_t>(directory.size()));
    if (text == nullptr || PyList_Append(path, text) != 0)
        PyErr_Clear();
    Py_XDECREF(text);
}

bool Python::runScriptFile(const std::string& path, std::string* errorText, std::optional<int>* exitStatus) {
    bool succeeded = false;
    try {
        const std::string content = readScript(path);
        GilGuard gil;
        clearInterruptionFlags();
        const std::string directory = Core::getDirectory(path);
        if (!directory.empty())
            appendToSysPath(directory);
        PyObject* main = getMainDictionary();
        // Compiled under the script's path, so that tracebacks name it.
        PyObject* code = Py_CompileString(content.c_str(), path.c_str(), Py_file_input);
        PyObject* result = code != nullptr ? PyEval_EvalCode(code, main, main) : nullptr;
        Py_XDECREF(code);
        Py_XDECREF(result);
        if (result != nullptr) {
            succeeded = true;
        } else if (exitStatus != nullptr && PyErr_ExceptionMatches(PyExc_SystemExit)) {
            std::string text;
            const int status = takeSystemExitStatus(text);
            *exitStatus = status;
            if (errorText != nullptr && !text.empty())
                *errorText = text;
            succeeded = status == 0;
        } else if (errorText != nullptr) {
            *errorText = takeErrorText();
        }
    } catch (const Exception& exception) {
        exception.log();
        // Without it the console would show nothing of why the run failed.
        if (errorText != nullptr)
            *errorText = exception.getMessage();
        succeeded = false;
    }
    afterRunStep(true);
    return succeeded;
}

void Python::setScriptArgv(const std::vector<std::string>& args) {
    {
        GilGuard gil;
        clearInterruptionFlags();
        PyObject* list = PyList_New(0);
        for (const std::string& arg : args) {
            PyObject* text = PyUnicode_DecodeUTF8(arg.data(), static_cast<Py_ssize_t>(arg.size()), "surrogateescape");
            if (text == nullptr) {
                PyErr_Clear();
                continue;
            }
            PyList_Append(list, text);
            Py_DECREF(text);
        }
        PySys_SetObject("argv", list);
        Py_DECREF(list);
    }
    afterRunStep(true);
}

void Python::runInteractive() {
    OrmelScript::instance()->setInteractive(true);
    {
        GilGuard gil;
        runCode("import sys");
    }
    afterRunStep(true);
    {
        GilGuard gil;
        runCode("sys.ps1 = 'olm> '");
    }
    afterRunStep(true);
    GilGuard gil;
    PyRun_InteractiveLoopFlags(stdin, "<stdin>", nullptr);
}

void Python::runCode(const std::string& code) {
    clearInterruptionFlags();
    PyObject* main = getMainDictionary();
    PyObject* result = PyRun_String(code.c_str(), Py_file_input, main, main);
    if (result == nullptr) {
        PyErr_Print();
        PyErr_Clear();
    }
    Py_XDECREF(result);
}

bool Python::executeCode(const std::string& code, std::string* errorText, std::string* resultText) {
    clearInterruptionFlags();
    PyObject* main = getMainDictionary();
    if (PyDict_DelItemString(main, "_ret_") != 0)
        PyErr_Clear();
    PyObject* result = PyRun_String(code.c_str(), resultText != nullptr ? Py_eval_input : Py_file_input, main, main);
    if (result == nullptr) {
        PyObject* type = nullptr;
        PyObject* value = nullptr;
        PyObject* traceback = nullptr;
        PyErr_Fetch(&type, &value, &traceback);
        PyErr_NormalizeException(&type, &value, &traceback);
        const std::string text = toUtf8(value);
        Core::printError("%s\n", text.c_str());
        if (errorText != nullptr)
            *errorText = text.empty() ? std::string("Unknown error") : text;
        if (traceback != nullptr) {
            PyObject* module = PyImport_ImportModule("traceback");
            PyObject* lines = module != nullptr
                                  ? PyObject_CallMethod(module, "format_exception", "OOO", type, value, traceback)
                                  : nullptr;
            if (lines != nullptr && PyList_Check(lines)) {
                for (Py_ssize_t i = 0; i < PyList_GET_SIZE(lines); ++i)
                    Core::printError("%s", toUtf8(PyList_GET_ITEM(lines, i)).c_str());
            }
            if (lines == nullptr)
                PyErr_Clear();
            Py_XDECREF(lines);
            Py_XDECREF(module);
        }
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
        return false;
    }
    bool succeeded = true;
    if (PyObject* flag = PyDict_GetItemString(main, "_ret_"); flag == Py_False)
        succeeded = false;
    if (resultText != nullptr && result != Py_None) {
        if (PyLong_Check(result))
            Core::printDebug("Long checked");
        *resultText = toUtf8(result);
    }
    Py_DECREF(result);
    return succeeded;
}

std::string Python::evaluate(const std::string& code) {
    clearInterruptionFlags();
    PyObject* main = getMainDictionary();
    PyObject* result = PyRun_String(code.c_str(), Py_eval_input, main, main);
    std::string text;
    if (result == nullptr) {
        // Left pending, the error would surface in whatever Python runs next.
        PyErr_Clear();
    } else if (result != Py_None) {
        if (PyLong_Check(result))
            Core::printDebug("Long checked");
        text = toUtf8(result);
    }
    Py_XDECREF(result);
    afterRunStep(false);
    return text;
}

void Python::afterRunStep(bool restartAllowed) {
    if (!restartAllowed)
        return;
    OrmelScript* script = OrmelScript::existingInstance();
    if (script != nullptr && script->isRestartAfterRunStep())
        script->restartInterpreter();
}

} // namespace Ormel::Script
