// Provisional: writes every message to standard error until the outputs exist.
#include "Core/Log.h"

#include <cstdio>

namespace Ormel::Core {

void logMessage(int level, const char* format, va_list args) {
    if (level > INFO)
        return;
    std::vfprintf(stderr, format, args);
}

#define ORMEL_LOG_WRAPPER(function, level)                                                               \
    void function(const char* format, ...) {                                                             \
        va_list args;                                                                                    \
        va_start(args, format);                                                                          \
        logMessage(level, format, args);                                                                 \
        va_end(args);                                                                                    \
    }

ORMEL_LOG_WRAPPER(printError, ERR)
ORMEL_LOG_WRAPPER(printWarning, WARNING)
ORMEL_LOG_WRAPPER(printInfo, INFO)
ORMEL_LOG_WRAPPER(printLog, LOG)
ORMEL_LOG_WRAPPER(printDebug, DEBUG)
ORMEL_LOG_WRAPPER(printScript, SCRIPT)
ORMEL_LOG_WRAPPER(printException, EXCEPTION)
ORMEL_LOG_WRAPPER(printDebugLog, DEBUG_LOG)

void print(int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    logMessage(level, format, args);
    va_end(args);
}

} // namespace Ormel::Core
