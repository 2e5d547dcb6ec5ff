#pragma once
// Every archive failure is an ExceptionFile with a fixed message and no path:
// the callers add the file they were working on.

#include "Core/Exception.h"

namespace Ormel::Core {

[[noreturn]] inline void failZip(const char* message) {
    throw ExceptionFile(message, "", "", 0);
}

} // namespace Ormel::Core
