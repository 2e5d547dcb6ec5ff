// Python's standard output and error into the engine's log.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Script/HelperModules.h"

#include "Core/Logging/Log.h"
#include "Script/ExceptionScript.h"
#include "Script/PythonHolder.h"
#include "Script/PythonText.h"

namespace Ormel::Script {

namespace {

// The text is Python's: it goes to the log as an argument, never as a format.
PyObject* grabError(PyObject* /*self*/, PyObject* args) {
    const char* text = nullptr;
    if (!PyArg_ParseTuple(args, "s:grab", &text))
        return nullptr;
    Core::printError("%s", text);
    Py_RETURN_NONE;
}

PyObject* grabLog(PyObject* /*self*/, PyObject* args) {
    const char* text = nullptr;
    if (!PyArg_ParseTuple(args, "s:grab", &text))
        return nullptr;
    Core::printInfo("%s", text);
    Py_RETURN_NONE;
}

PyMethodDef grabberMethods[] = {
    {"grab_err", &grabError, METH_VARARGS, "Grab a python message in error level\n"},
    {"grab_log", &grabLog, METH_VARARGS, "Grab a python message in log level\n"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef grabberDefinition = {PyModuleDef_HEAD_INIT, "grabber", nullptr, -1, grabberMethods,
                                 nullptr,               nullptr,   nullptr, nullptr};

} // namespace

void installOutputGrabber(Python& python) {
    PyObject* module = PyModule_Create2(&grabberDefinition, PYTHON_API_VERSION);
    if (module == nullptr || PyModule_AddObject(python.getOlmModule(), "grabber", module) != 0) {
        Py_XDECREF(module);
        const std::string text = takeErrorText();
        throw ExceptionScript("Python start-up failed: %s", "", "", 0, text.c_str());
    }
    runStartCode("from olm import grabber");
    runStartCode("import sys");
    runStartCode("class olmgrabclasserr:\n def flush(self):\n  return\n def write(self,s):\n  grabber.grab_err(s)\n");
    runStartCode("class olmgrabclasslog:\n def flush(self):\n  return\n def write(self,s):\n  grabber.grab_log(s)\n");
    runStartCode("sys.stderr=olmgrabclasserr()\nsys.stdout=olmgrabclasslog()\n");
}

} // namespace Ormel::Script
