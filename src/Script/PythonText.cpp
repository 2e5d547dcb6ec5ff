#include "Script/PythonText.h"

#include "Script/ExceptionScript.h"

namespace Ormel::Script {

std::string toUtf8(PyObject* object) {
    if (object == nullptr)
        return {};
    PyObject* text = PyObject_Str(object);
    if (text == nullptr) {
        PyErr_Clear();
        return {};
    }
    PyObject* bytes = PyUnicode_AsEncodedString(text, "utf-8", "backslashreplace");
    Py_DECREF(text);
    if (bytes == nullptr) {
        PyErr_Clear();
        return {};
    }
    std::string result(PyBytes_AS_STRING(bytes), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes)));
    Py_DECREF(bytes);
    return result;
}

PyObject* getMainDictionary() {
    return PyModule_GetDict(PyImport_AddModule("__main__"));
}

std::string takeErrorText() {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    std::string text = toUtf8(value);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    return text.empty() ? std::string("Unknown error") : text;
}

void runStartCode(const char* code) {
    PyObject* main = getMainDictionary();
    PyObject* result = PyRun_String(code, Py_file_input, main, main);
    if (result == nullptr) {
        const std::string text = takeErrorText();
        throw ExceptionScript("Python start-up failed: %s", "", "", 0, text.c_str());
    }
    Py_DECREF(result);
}

} // namespace Ormel::Script
