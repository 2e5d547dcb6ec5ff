#pragma once
// Reading a scripting call's arguments against the function's catalogue
// description. The caller holds the interpreter lock.
// Include only from sources that include <Python.h> first.

#include <Python.h>

#include <vector>

namespace Ormel::Core {
class FunctionDesc;
}

namespace Ormel::Script {

// Every parameter may be given by position or by name; the positional order
// is the required parameters, then the optional ones, each in declaration
// order. On success `slots` holds one borrowed object per parameter in
// declaration order, null for an optional parameter the call left out.
// Answers false, with the interpreter's TypeError naming the function set,
// for a call that does not fit (too many or too few arguments, an unknown
// keyword, a parameter given twice). Throws ExceptionScript "invalid
// function" for a null description.
bool parseCallArguments(const Core::FunctionDesc* function, PyObject* args, PyObject* kwargs,
                        std::vector<PyObject*>& slots);

} // namespace Ormel::Script
