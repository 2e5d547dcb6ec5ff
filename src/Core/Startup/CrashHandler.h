#pragma once
// How the console program's process ends. Installed first thing by the
// program, the handlers make every end run the Core's exit routine; an
// abnormal end (fatal signal, std::terminate) also leaves a copy of the
// session log in the per-user folder, named after the moment of the crash,
// and aborts. A normal end goes through endProcess (quick_exit), so only the
// exit routine runs and no singleton is destroyed.

#include <string>

namespace Ormel::Core {

// onSignal for SIGSEGV and SIGFPE, onTerminate as the terminate handler, and
// the Core's exit routine with atexit and at_quick_exit.
void installCrashHandlers();

// Writes "Error: signal received: %d\n" at ERR, then crashExit.
[[noreturn]] void onSignal(int signalNumber);
// Reports the exception being handled (reportTerminateReason), then crashExit.
[[noreturn]] void onTerminate();
// Writes at ERR why std::terminate was called: an Ormel::Exception's message,
// "Terminated due to unhandled exception: %s\n" for a standard exception,
// "Terminated due to unknown exception\n" for anything else, and
// "Terminated due to unknown reason :(\n" when no exception is in flight.
void reportTerminateReason();

// Copies the session log to the per-user folder, runs the exit routine and
// aborts. A failure inside (even a second fatal signal) still ends in abort.
[[noreturn]] void crashExit();
// Ends the process with quick_exit(code).
[[noreturn]] void endProcess(int code);

// The crash copy's file name for a date-time text "Y-M-D h:m:s": every ":"
// becomes "_", then ".session.log" ("2020-7-4 9_5_3.session.log").
std::string getCrashLogFileName(const std::string& dateTime);
// The started Core's session log; empty when the Core has not started.
std::string getSessionLogPath();

} // namespace Ormel::Core
