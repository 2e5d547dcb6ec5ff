#pragma once
// The docstring of a scripting function, made from its catalogue
// description: a signature line that the interpreter takes as the text
// signature, the description (prefixed with the state unless the function is
// stable), then "Parameters" and "Returns:" sections.

#include <string>

namespace Ormel::Core {
class FunctionDesc;
}

namespace Ormel::Script {

// Throws ExceptionScript "Parameter \"%s\" has invalide type." for a
// parameter or return value that has no type.
std::string buildDocString(const Core::FunctionDesc& function);

} // namespace Ormel::Script
