// The helper module `vsrunner`: Python runs visual-script files through it.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Script/HelperModules.h"

#include <exception>
#include <new>

#include "Core/Exception.h"
#include "Script/ExceptionScript.h"
#include "Script/OrmelScript.h"
#include "Script/PythonHolder.h"
#include "Script/PythonReference.h"
#include "Script/PythonText.h"
#include "Script/VisualScript/Process.h"
#include "Script/VisualScript/Values.h"
#include "Script/VisualScript/VisualScript.h"

namespace Ormel::Script {

namespace {

// The result text: empty for no value, str() of a single value, else the
// texts in brackets joined by ", ".
std::string resultText(PyObject* values) {
    const Py_ssize_t count = PyList_GET_SIZE(values);
    if (count == 0)
        return std::string();
    if (count == 1)
        return Visual::textOf(PyList_GET_ITEM(values, 0));
    std::string text = "[";
    for (Py_ssize_t i = 0; i < count; ++i)
        text += (i > 0 ? ", " : "") + Visual::textOf(PyList_GET_ITEM(values, i));
    return text + "]";
}

PyObject* runVisualScript(PyObject* /*self*/, PyObject* args) {
    const char* path = nullptr;
    PyObject* list = nullptr;
    if (!PyArg_ParseTuple(args, "sO:vs_run", &path, &list))
        return nullptr;
    Python& python = OrmelScript::instance()->getPython();
    if (!PyList_Check(list))
        return raiseScriptError(python, "vs_run: the arguments of a visual script must be a list");
    try {
        Visual::VisualScript document;
        document.load(path);
        // The values themselves reach the blocks, never their texts as code;
        // the copy keeps them alive whatever the script does to its list.
        PythonReference arguments(PyList_GetSlice(list, 0, PyList_GET_SIZE(list)));
        if (!arguments)
            return nullptr;
        std::vector<PyObject*> values;
        for (Py_ssize_t i = 0; i < PyList_GET_SIZE(arguments.get()); ++i)
            values.push_back(PyList_GET_ITEM(arguments.get(), i));
        Visual::Process process(document);
        PythonReference results(process.run(values));
        const std::string text = resultText(results.get());
        return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
    } catch (const Exception& exception) {
        return raiseScriptError(python, exception.getMessage());
    } catch (const std::bad_alloc&) {
        // Exhausted memory ends the program with its own exit code.
        throw;
    } catch (const std::exception& exception) {
        // A failure of the standard library (a text conversion, a range) is
        // the script's error too, never the end of the process.
        return raiseScriptError(python, exception.what());
    }
}

PyMethodDef runnerMethods[] = {
    {"vs_run", &runVisualScript, METH_VARARGS, "Run a visual script\n"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef runnerDefinition = {PyModuleDef_HEAD_INIT, "vsrunner", nullptr, -1, runnerMethods,
                                nullptr,               nullptr,    nullptr, nullptr};

} // namespace

void installVisualScriptRunner(Python& python) {
    PyObject* module = PyModule_Create2(&runnerDefinition, PYTHON_API_VERSION);
    if (module == nullptr || PyModule_AddObject(python.getOlmModule(), "vsrunner", module) != 0) {
        Py_XDECREF(module);
        const std::string text = takeErrorText();
        throw ExceptionScript("Python start-up failed: %s", "", "", 0, text.c_str());
    }
    runStartCode("from olm import vsrunner");
}

} // namespace Ormel::Script
