#pragma once
// Running Python in the test program's interpreter, and watching the console.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Core/Logging/Console.h"
#include "Core/Logging/Logger.h"
#include "Script/GilGuard.h"
#include "Script/OrmelScript.h"

#include <iostream>
#include <sstream>
#include <string>

namespace Ormel::Script::Testing {

inline Python& interpreter() {
    return OrmelScript::instance()->getPython();
}

// Runs statements under the lock; false with the error text on failure.
inline bool run(const std::string& code, std::string* error = nullptr) {
    Python& host = interpreter();
    GilGuard gil;
    std::string ignored;
    return host.executeCode(code, error != nullptr ? error : &ignored, nullptr);
}

// str() of an expression's value ("" for None or on failure).
inline std::string eval(const std::string& code) {
    Python& host = interpreter();
    GilGuard gil;
    return host.evaluate(code);
}

// A call's outcome as one text: repr() of the result, or the exception's
// class name and text ("Error: ..." for olm.Error).
inline std::string outcomeOf(const std::string& call) {
    const std::string code = "__outcome__ = None\n"
                             "try:\n"
                             "\t__outcome__ = repr(" +
                             call +
                             ")\n"
                             "except Exception as error:\n"
                             "\t__outcome__ = type(error).__name__ + ': ' + str(error)\n";
    std::string error;
    if (!run(code, &error))
        return "test code failed: " + error;
    return eval("__outcome__");
}

// What the console shows while `body` runs.
template <typename Body> std::string consoleOutputOf(Body body) {
    std::ostringstream output;
    Core::Console& console = Core::Logger::instance().getConsole();
    console.setOutput(output);
    body();
    console.setOutput(std::cout);
    return output.str();
}

} // namespace Ormel::Script::Testing
