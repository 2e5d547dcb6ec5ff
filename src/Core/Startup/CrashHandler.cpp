// Crash handlers and the end of the process.

#include "Core/Analytics/AnalyticsRecorder.h"
#include "Core/Startup/CrashHandler.h"

#include "Core/Utilities/Date.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Core/System/Paths.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>

namespace Ormel::Core {

namespace {

std::atomic<bool> crashing{false};

void signalHandler(int signalNumber) {
    onSignal(signalNumber);
}

void terminateHandler() {
    onTerminate();
}

// Leaves the process at once, whatever state the crash path is in.
[[noreturn]] void abortNow() {
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

void installCrashHandlers() {
    std::signal(SIGSEGV, &signalHandler);
    std::signal(SIGFPE, &signalHandler);
    std::set_terminate(&terminateHandler);
    OrmelCore::installExitRoutine();
}

void onSignal(int signalNumber) {
    if (!crashing.load())
        printError("Error: signal received: %d\n", signalNumber);
    crashExit();
}

void reportTerminateReason() {
    const std::exception_ptr current = std::current_exception();
    if (!current) {
        printError("Terminated due to unknown reason :(\n");
        return;
    }
    try {
        std::rethrow_exception(current);
    } catch (const Exception& exception) {
        printError("%s\n", exception.getMessage().c_str());
    } catch (const std::exception& exception) {
        printError("Terminated due to unhandled exception: %s\n", exception.what());
    } catch (...) {
        printError("Terminated due to unknown exception\n");
    }
}

void onTerminate() {
    if (!crashing.load())
        reportTerminateReason();
    crashExit();
}

std::string getCrashLogFileName(const std::string& dateTime) {
    std::string name = dateTime;
    for (char& c : name)
        if (c == ':')
            c = '_';
    return name + ".session.log";
}

std::string getSessionLogPath() {
    OrmelCore* core = OrmelCore::existingInstance();
    if (core == nullptr || !core->isStarted())
        return {};
    const std::string tag = core->getCustomVersionTag();
    const std::string name = tag.empty() ? "lastSession.log" : "[" + tag + "]lastSession.log";
    return core->getUserDataDirectory() + "/" + name;
}

void crashExit() {
    // A fault met on the way out (in the copy or the exit routine) comes back
    // here: it must end the process, not start the crash path again.
    if (crashing.exchange(true))
        abortNow();
    std::signal(SIGSEGV, SIG_DFL);
    std::signal(SIGFPE, SIG_DFL);
    try {
        const std::string sessionLog = getSessionLogPath();
        if (!sessionLog.empty() && fileExists(sessionLog)) {
            OrmelCore* core = OrmelCore::existingInstance();
            copyFile(sessionLog,
                     core->getUserDataDirectory() + "/" + getCrashLogFileName(getDateTimeString(true)));
        }
    } catch (...) {
        // The exit routine and the abort still follow.
    }
    try {
        // A crashing process posts no usage event.
        AnalyticsRecorder::closeForProcess(false, 0);
        if (OrmelCore* core = OrmelCore::existingInstance())
            core->runExitRoutine();
    } catch (...) {
    }
    abortNow();
}

void endProcess(int code) {
    std::quick_exit(code);
}

} // namespace Ormel::Core
