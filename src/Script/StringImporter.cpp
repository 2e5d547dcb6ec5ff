// Imports of plug-in modules from the code texts held in memory.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Script/HelperModules.h"

#include "Script/ExceptionScript.h"
#include "Script/OrmelScript.h"
#include "Script/PythonHolder.h"
#include "Script/PythonText.h"

#include <mutex>
#include <utility>

namespace Ormel::Script {

namespace {

std::mutex importerLookupMutex;
PluginModuleLookup pluginLookup;

bool lookUp(const char* plugin, const char* module, std::string* code) {
    std::lock_guard<std::mutex> lock(importerLookupMutex);
    return pluginLookup && pluginLookup(plugin, std::string(module) + ".py", code);
}

PyObject* contains(PyObject* /*self*/, PyObject* args) {
    const char* plugin = nullptr;
    const char* module = nullptr;
    if (!PyArg_ParseTuple(args, "ss:contains", &plugin, &module))
        return nullptr;
    if (lookUp(plugin, module, nullptr))
        Py_RETURN_TRUE;
    Py_RETURN_FALSE;
}

PyObject* code(PyObject* /*self*/, PyObject* args) {
    const char* plugin = nullptr;
    const char* module = nullptr;
    if (!PyArg_ParseTuple(args, "ss:code", &plugin, &module))
        return nullptr;
    std::string text;
    if (!lookUp(plugin, module, &text))
        return raiseScriptError(OrmelScript::instance()->getPython(), "StringModuleImporter : module code not found");
    return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
}

PyMethodDef importerMethods[] = {
    {"contains", &contains, METH_VARARGS, "returns True if a module with the given name is found\n"},
    {"code", &code, METH_VARARGS, "return the python code of a module\n"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef importerDefinition = {PyModuleDef_HEAD_INIT, "stringimporter", nullptr, -1, importerMethods,
                                  nullptr,               nullptr,          nullptr, nullptr};

// A finder and loader of the import system (find_spec, create_module,
// exec_module) bound to one plug-in.
const char* const importerClass = "from olm import stringimporter\n"
                                  "import importlib.machinery\n"
                                  "class StringImporter(object) :\n"
                                  "   def __init__(self, plugin) :\n"
                                  "      self._plugin = plugin\n"
                                  "   def find_spec(self, fullname, path, target=None) :\n"
                                  "      if stringimporter.contains(self._plugin, fullname) :\n"
                                  "         return importlib.machinery.ModuleSpec(fullname, self)\n"
                                  "      return None\n"
                                  "   def create_module(self, spec) :\n"
                                  "      return None\n"
                                  "   def exec_module(self, module) :\n"
                                  "      fullname = module.__name__\n"
                                  "      if not stringimporter.contains(self._plugin, fullname) :\n"
                                  "         raise ImportError(fullname)\n"
                                  "      code = stringimporter.code(self._plugin, fullname)\n"
                                  "      exec(code, module.__dict__)\n";

} // namespace

void setPluginModuleLookup(PluginModuleLookup lookup) {
    std::lock_guard<std::mutex> lock(importerLookupMutex);
    pluginLookup = std::move(lookup);
}

void installStringImporter(Python& python) {
    PyObject* module = PyModule_Create2(&importerDefinition, PYTHON_API_VERSION);
    if (module == nullptr || PyModule_AddObject(python.getOlmModule(), "stringimporter", module) != 0) {
        Py_XDECREF(module);
        const std::string text = takeErrorText();
        throw ExceptionScript("Python start-up failed: %s", "", "", 0, text.c_str());
    }
    PyObject* main = getMainDictionary();
    PyObject* result = PyRun_String(importerClass, Py_file_input, main, main);
    if (result == nullptr) {
        const std::string text = takeErrorText();
        throw ExceptionScript("Python start-up failed: %s", "", "", 0, text.c_str());
    }
    Py_DECREF(result);
}

} // namespace Ormel::Script
