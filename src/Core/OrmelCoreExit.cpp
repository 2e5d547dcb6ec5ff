// What runs when the process ends, and the temporary folders of sessions.

#include "Core/CoreEventManager.h"
#include "Core/Exception.h"
#include "Core/Log.h"
#include "Core/InterfaceLoggerUndoHooks.h"
#include "Core/OrmelCore.h"
#include "Core/System/SystemInfo.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>

namespace Ormel::Core {

namespace {

void runExistingCoreExitRoutine() {
    if (OrmelCore* core = OrmelCore::existingInstance())
        core->runExitRoutine();
}

} // namespace

void OrmelCore::installExitRoutine() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true))
        return;
    std::atexit(&runExistingCoreExitRoutine);
    std::at_quick_exit(&runExistingCoreExitRoutine);
}

void OrmelCore::runExitRoutine() {
    if (exitRoutineRan_.exchange(true))
        return;
    // The usage-analytics sender, once the Core has one, is stopped first.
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
    SessionTemporaryDirectory::clearEndedSessions(SessionTemporaryDirectory::getRootDirectory(getEnv("OLM_TMP_DIR")),
                                                  getSessionId());
}

} // namespace Ormel::Core
