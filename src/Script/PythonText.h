#pragma once
// Small helpers shared by the sources that talk to the interpreter. Include
// only from sources that include <Python.h> first; the caller holds the lock.

#include <Python.h>

#include <string>

namespace Ormel::Script {

// str() of the object as UTF-8; characters UTF-8 cannot carry (lone
// surrogates) come out as backslash escapes. Empty, with no error left
// pending, when str() itself fails.
std::string toUtf8(PyObject* object);

// The dictionary of the main module (borrowed).
PyObject* getMainDictionary();

// Fetches the pending exception and answers str() of its value, or
// "Unknown error" when that text is empty. The error is cleared.
std::string takeErrorText();

// Runs start-up code in the main module; code that must not fail: an error
// stops the start with ExceptionScript "Python start-up failed: <text>".
void runStartCode(const char* code);

} // namespace Ormel::Script
