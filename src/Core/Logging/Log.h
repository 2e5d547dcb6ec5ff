#pragma once
// Levelled, printf-style logging. Levels are bit numbers; each output (console,
// log file, session log) accepts the levels whose bit is set in its mask. The
// outputs and their masks belong to the process-wide Logger (Core/Logger.h).

#include <cstdarg>

namespace Ormel::Core {

enum Verbose : int {
    ERR = 0,
    WARNING = 1,
    INFO = 2,
    LOG = 3,
    DEBUG = 4,
    SCRIPT = 5,
    EXCEPTION = 6,
    DEBUG_LOG = 7,
};

// Logs through the process-wide Logger. A message no output accepts costs
// only the mask tests.
void logMessage(int level, const char* format, va_list args);

void print(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void printError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printScript(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void printDebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Ormel::Core
