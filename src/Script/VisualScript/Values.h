#pragma once
// Python values of a visual-script run. Include only from sources that
// include <Python.h> first; every function needs the interpreter lock.

#include <Python.h>

#include <string>

namespace Ormel::Core {
class TypeDesc;
}

namespace Ormel::Script::Visual {

// The value a constant's text stands for, read as data, never run as code:
// a Python literal (numbers, strings, lists, tuples, dicts, True, False,
// None); for an enumeration also a value name ("HIGH", "Level.HIGH"); for a
// structure also its constructor form "module.Type(field, ...)" with literal
// fields, built with the structure's class; for a text type any text that is
// not a string literal is the text itself. A new reference. Throws
// VisualScriptException "Error: invalid value ..." naming `what`.
PyObject* valueFromText(const std::string& text, const Core::TypeDesc* type, const std::string& what);

// The sub-module of `olm` serving the catalogue module of that name
// (borrowed); throws VisualScriptException when there is none.
PyObject* olmSubModule(const std::string& moduleName);

// Takes the pending Python error and throws VisualScriptException
// "Error in '<block title>' block: <error text>".
[[noreturn]] void throwPythonError(const std::string& blockTitle);

// str() of the value; "None" for an absent one.
std::string textOf(PyObject* value);

} // namespace Ormel::Script::Visual
