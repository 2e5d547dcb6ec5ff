#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Script/VisualScript/VisualRunSupport.h"

#include "Core/Catalogue/FunctionDesc.h"
#include "Core/Exception.h"
#include "Script/GilGuard.h"
#include "Script/PythonReference.h"
#include "Script/PythonText.h"
#include "Script/VisualScript/Blocks.h"
#include "Script/VisualScript/Generator.h"
#include "Script/VisualScript/Process.h"
#include "Script/VisualScript/VisualScript.h"

#include <vector>

namespace Ormel::Script::Visual::Testing {

namespace {

PythonReference evaluate(const std::string& expression) {
    PyObject* main = getMainDictionary();
    return PythonReference(PyRun_String(expression.c_str(), Py_eval_input, main, main));
}

std::string reprOf(PyObject* value) {
    PythonReference text(PyObject_Repr(value));
    return text ? toUtf8(text.get()) : takeErrorText();
}

} // namespace

Outcome runDocument(const std::string& text, const std::string& arguments) {
    ensureVisualModule();
    Outcome outcome;
    GilGuard gil;
    PythonReference list = evaluate(arguments);
    if (!list || !PyList_Check(list.get())) {
        outcome.error = "bad arguments: " + takeErrorText();
        return outcome;
    }
    std::vector<PyObject*> values;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list.get()); ++i)
        values.push_back(PyList_GET_ITEM(list.get(), i));
    try {
        VisualScript document;
        document.loadText(text, "test");
        Process process(document);
        PythonReference results(process.run(values));
        outcome.value = PyList_GET_SIZE(results.get()) == 1 ? reprOf(PyList_GET_ITEM(results.get(), 0))
                                                            : reprOf(results.get());
        outcome.succeeded = true;
    } catch (const Exception& exception) {
        outcome.error = exception.getMessage();
    }
    return outcome;
}

Outcome runGenerated(const std::string& text, const std::string& arguments, std::string* source) {
    ensureVisualModule();
    Outcome outcome;
    GilGuard gil;
    try {
        VisualScript document;
        document.loadText(text, "test");
        const std::string code = generatePython(document);
        if (source != nullptr)
            *source = code;
        PyObject* main = getMainDictionary();
        PythonReference defined(PyRun_String(code.c_str(), Py_file_input, main, main));
        if (!defined) {
            outcome.error = "generated code fails: " + takeErrorText();
            return outcome;
        }
        const auto* begin = static_cast<const FunctionModifierBlock*>(document.getBegin());
        PythonReference result = evaluate(begin->getFunction()->name + "(*" + arguments + ")");
        if (!result) {
            outcome.error = takeErrorText();
            return outcome;
        }
        outcome.value = reprOf(result.get());
        outcome.succeeded = true;
    } catch (const Exception& exception) {
        outcome.error = exception.getMessage();
    }
    return outcome;
}

} // namespace Ormel::Script::Visual::Testing
