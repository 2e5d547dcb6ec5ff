// What runs when the process ends, and the temporary folders of sessions.

#include "Core/Analytics/AnalyticsRecorder.h"
#include "Core/Events/CoreEventManager.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Logging/InterfaceLoggerUndoHooks.h"
#include "Core/OrmelCore.h"
#include "Core/System/Paths.h"
#include "Core/System/SystemInfo.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

namespace Ormel::Core {

namespace {

// How long the end of the program waits for queued usage events to be posted
// before it drops them.
constexpr int ANALYTICS_EXIT_WAIT_MS = 5000;

// Whether a fault handler was in place when the exit routine was installed.
std::atomic<bool> faultHandlerInstalled{false};

bool hasFaultHandler() {
    struct sigaction current = {};
    if (::sigaction(SIGSEGV, nullptr, &current) != 0)
        return false;
    return current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN;
}

// The crash path puts the default fault handlers back before it runs the exit
// routine (a second fault must end the process at once).
bool isCrashing() {
    return faultHandlerInstalled.load() && !hasFaultHandler();
}

void runExistingCoreExitRoutine() {
    if (OrmelCore* core = OrmelCore::existingInstance())
        core->runExitRoutine();
}

} // namespace

void OrmelCore::installExitRoutine() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true))
        return;
    faultHandlerInstalled.store(hasFaultHandler());
    std::atexit(&runExistingCoreExitRoutine);
    std::at_quick_exit(&runExistingCoreExitRoutine);
}

void OrmelCore::runExitRoutine() {
    if (exitRoutineRan_.exchange(true))
        return;
    // The usage-analytics sender is stopped first: it posts what is queued
    // for a bounded time; a crashing process sends nothing more.
    try {
        const bool crashing = isCrashing();
        AnalyticsRecorder::closeForProcess(!crashing, ANALYTICS_EXIT_WAIT_MS);
    } catch (const Exception& exception) {
        printError("%s\n", exception.getMessage().c_str());
    }
    try {
        CoreEventManager* events = CoreEventManager::instance();
        // Handed to the callback thread, the calls would race the end of the
        // process and might never run: at exit they all run here, in order.
        events->setAsync(false);
        events->fireAtExit();
    } catch (const Exception& exception) {
        printError("%s\n", exception.getMessage().c_str());
    } catch (const std::exception& exception) {
        printError("%s\n", exception.what());
    } catch (...) {
        printError("Unknown error\n");
    }
    setInterfaceLoggerUndoHooks(nullptr);
    removeTemporaryDirectory();
    // quick_exit flushes no stream.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
}

void OrmelCore::removeTemporaryDirectory() {
    try {
        temporaryDirectory_.remove();
    } catch (const Exception& exception) {
        printError("%s\n", exception.getMessage().c_str());
    }
}

void OrmelCore::clearOtherTemporaryDirectories() {
    // The root the session folder was made in (possibly a private fallback).
    const std::string current = getTempDirectory();
    const std::string root = current.empty() ? SessionTemporaryDirectory::getRootDirectory(getEnv("OLM_TMP_DIR"))
                                             : getDirectory(current) + "/";
    SessionTemporaryDirectory::clearEndedSessions(root, getSessionId());
}

} // namespace Ormel::Core
