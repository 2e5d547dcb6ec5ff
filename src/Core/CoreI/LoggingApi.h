#pragma once
// Entries of the core module that choose which levels reach the console, the
// log file and the session log, name the log file, and switch the three
// printouts of the call journal. A level outside the Verbose enumeration is
// refused by the journal ("invalid value %d for enum type Core.Verbose")
// while it records parameters; otherwise its bit (level mod 32) is used.

#include "Core/CoreI/CoreTypes.h"

#include <cstdint>

namespace Ormel::CoreI {

void addConsoleVerbose(std::int32_t level);
void removeConsoleVerbose(std::int32_t level);
void addLogFileVerbose(std::int32_t level);
void removeLogFileVerbose(std::int32_t level);
void addSessionLogFileVerbose(std::int32_t level);
void removeSessionLogFileVerbose(std::int32_t level);
// Closes the current log file, then opens `path` emptied (its folder made).
void setLogFile(const String& path);
void configureInterfaceLogger(bool enableFunction, bool enableParameters, bool enableExecutionTime);
InterfaceLoggerConfiguration getInterfaceLoggerConfiguration();

} // namespace Ormel::CoreI
