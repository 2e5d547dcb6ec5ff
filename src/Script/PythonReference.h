#pragma once
// Owns one reference to a Python object for a scope, so that every path out
// of a conversion gives it back. Include only from sources that include
// <Python.h> first; the owner holds the interpreter lock while it lives.

#include <Python.h>

#include <utility>

namespace Ormel::Script {

class PythonReference {
public:
    enum BorrowedTag { Borrowed };

    PythonReference() = default;
    // Takes over a new reference (null allowed).
    explicit PythonReference(PyObject* object) : object_(object) {}
    // Takes a reference of its own to a borrowed object.
    PythonReference(PyObject* object, BorrowedTag) : object_(object) { Py_XINCREF(object_); }
    PythonReference(const PythonReference&) = delete;
    PythonReference& operator=(const PythonReference&) = delete;
    PythonReference(PythonReference&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    PythonReference& operator=(PythonReference&& other) noexcept {
        if (this != &other) {
            Py_XDECREF(object_);
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    ~PythonReference() { Py_XDECREF(object_); }

    PyObject* get() const { return object_; }
    // Hands the reference to the caller.
    PyObject* release() { return std::exchange(object_, nullptr); }
    explicit operator bool() const { return object_ != nullptr; }

private:
    PyObject* object_ = nullptr;
};

} // namespace Ormel::Script
