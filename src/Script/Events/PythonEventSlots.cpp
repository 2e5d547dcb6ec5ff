#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Script/Events/PythonEventSlots.h"

#include "Core/Logging/Log.h"
#include "Script/GilGuard.h"
#include "Script/PythonReference.h"
#include "Script/PythonText.h"

#include <algorithm>

namespace Ormel::Script {

namespace {

// Positional parameters the callable's code declares, the bound object of a
// method not counted; -1 when there is no code to read.
Py_ssize_t positionalCount(PyObject* callable) {
    PyObject* target = callable;
    Py_ssize_t bound = 0;
    PythonReference call;
    if (!PyFunction_Check(target) && !PyMethod_Check(target) && !PyType_Check(target) &&
        !PyCFunction_Check(target)) {
        call = PythonReference(PyObject_GetAttrString(target, "__call__"));
        if (!call) {
            PyErr_Clear();
            return -1;
        }
        target = call.get();
    }
    if (PyMethod_Check(target)) {
        target = PyMethod_GET_FUNCTION(target);
        bound = 1;
    }
    if (!PyFunction_Check(target))
        return -1;
    const auto* code = reinterpret_cast<const PyCodeObject*>(PyFunction_GET_CODE(target));
    return std::max<Py_ssize_t>(0, code->co_argcount - bound);
}

PyObject* pythonValue(const std::variant<std::int64_t, std::string>& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return PyLong_FromLongLong(*number);
    const std::string& text = std::get<std::string>(value);
    return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "surrogateescape");
}

void logCallableError() {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    const std::string text = value != nullptr ? toUtf8(value) : std::string();
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    PyErr_Clear();
    if (text.empty())
        Core::printError("Unknown Python Error");
    else
        Core::printInfo("%s", text.c_str());
}

} // namespace

PythonEventCallable::PythonEventCallable(PyObject* callable, PyObject* userData)
    : callable_(callable), userData_(userData) {
    Py_XINCREF(callable_);
    Py_XINCREF(userData_);
}

void PythonEventCallable::call(const EventValue& value) {
    if (!Py_IsInitialized())
        return;
    GilGuard lock;
    if (callable_ == nullptr)
        return;
    // The callable may remove itself: hold it for the length of the call.
    PythonReference callable(callable_, PythonReference::Borrowed);
    const Py_ssize_t declared = positionalCount(callable.get());
    const Py_ssize_t available = value.has_value() ? 1 : 0;
    const Py_ssize_t count = declared < 0 ? available : std::min(declared, available);
    PythonReference arguments(PyTuple_New(count));
    if (!arguments) {
        logCallableError();
        return;
    }
    if (count > 0) {
        PyObject* item = pythonValue(*value);
        if (item == nullptr) {
            logCallableError();
            return;
        }
        PyTuple_SET_ITEM(arguments.get(), 0, item);
    }
    PythonReference result(PyObject_CallObject(callable.get(), arguments.get()));
    if (!result)
        logCallableError();
}

void PythonEventCallable::retire() {
    Py_CLEAR(callable_);
    Py_CLEAR(userData_);
}

void PythonEventTable::keep(std::uint32_t id, std::unique_ptr<PythonEventCallable> callable) {
    const std::lock_guard<std::mutex> guard(mutex_);
    live_[id] = callable.get();
    all_.push_back(std::move(callable));
}

void PythonEventTable::remove(std::uint32_t id, Remove registryRemove) {
    PythonEventCallable* callable = nullptr;
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        const auto found = live_.find(id);
        if (found == live_.end())
            return;
        callable = found->second;
        live_.erase(found);
    }
    {
        // The registry waits for a queued call of this registration that may
        // itself wait for the interpreter lock.
        struct Unlocked {
            PyThreadState* state = PyEval_SaveThread();
            ~Unlocked() { PyEval_RestoreThread(state); }
        } unlocked;
        registryRemove(id);
    }
    callable->retire();
}

} // namespace Ormel::Script
