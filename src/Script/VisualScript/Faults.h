#pragma once
// The errors visual scripts raise while they are checked, run and turned
// into Python.

#include "Core/Exception.h"

#include <string>

namespace Ormel::Script::Visual {

[[noreturn]] inline void scriptFault(const std::string& message) {
    throw Core::VisualScriptException("%s", "", "", 0, message.c_str());
}

[[noreturn]] inline void generatorFault(const std::string& message) {
    throw Core::ExceptionVSGenerator("%s", "", "", 0, message.c_str());
}

} // namespace Ormel::Script::Visual
