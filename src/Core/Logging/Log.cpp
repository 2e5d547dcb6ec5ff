// The free logging functions write through the process-wide Logger.
#include "Core/Logging/Log.h"

#include "Core/Logging/Logger.h"

namespace Ormel::Core {

void logMessage(int level, const char* format, va_list args) {
    Logger::instance().logMessage(level, format, args);
}

#define ORMEL_LOG_WRAPPER(function, level)                                                                   \
    void function(const char* format, ...) {                                                                 \
        va_list args;                                                                                        \
        va_start(args, format);                                                                              \
        Logger::instance().logMessage(level, format, args);                                                  \
        va_end(args);                                                                                        \
    }

ORMEL_LOG_WRAPPER(printError, ERR)
ORMEL_LOG_WRAPPER(printWarning, WARNING)
ORMEL_LOG_WRAPPER(printInfo, INFO)
ORMEL_LOG_WRAPPER(printLog, LOG)
ORMEL_LOG_WRAPPER(printDebug, DEBUG)
ORMEL_LOG_WRAPPER(printScript, SCRIPT)
ORMEL_LOG_WRAPPER(printException, EXCEPTION)
ORMEL_LOG_WRAPPER(printDebugLog, DEBUG_LOG)

#undef ORMEL_LOG_WRAPPER

void print(int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Logger::instance().logMessage(level, format, args);
    va_end(args);
}

} // namespace Ormel::Core
