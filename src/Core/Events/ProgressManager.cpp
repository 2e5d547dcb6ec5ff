#include "Core/Events/ProgressManager.h"

#include "Core/Logging/Console.h"
#include "Core/Events/CoreEventManager.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Logging/Logger.h"
#include "Core/Events/Progress.h"

#include <exception>
#include <new>

namespace Ormel::Core {

namespace {

thread_local int32_t muteCounter = 0;

Console& console() {
    return Logger::instance().getConsole();
}

// A failing event callback must not end the operation whose progress it
// watches (a progress ends in a destructor): its error is logged. Exhausted
// memory is not a callback's failure and goes on to the caller.
template <typename Report> void reportSafely(const Report& report) {
    try {
        report();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const Exception& exception) {
        printError("%s\n", exception.getMessage().c_str());
    } catch (const std::exception& exception) {
        printError("%s\n", exception.what());
    }
}

} // namespace

bool ProgressManager::isMuted() {
    return muteCounter > 0;
}

void ProgressManager::pushMute() {
    ++muteCounter;
}

void ProgressManager::popMute() {
    --muteCounter;
}

ProgressBase* ProgressManager::getRoot() const {
    ThreadLock lock(mutex_);
    return root_;
}

int32_t ProgressManager::getLastPercent() const {
    ThreadLock lock(mutex_);
    return lastPercent_;
}

void ProgressManager::pushProgress(ProgressBase* progress) {
    // Tested before the lock: a muted thread (an event callback's, for one)
    // never waits for the manager.
    if (isMuted())
        return;
    ThreadLock lock(mutex_);
    progress->registered_.store(true, std::memory_order_release);
    if (root_ != nullptr) {
        root_->getLeaf()->attachChild(progress);
        refresh();
        return;
    }
    root_ = progress;
    reportSafely([&] { CoreEventManager::instance()->fireProgressStepStart(progress->getName()); });
    console().setProgressTitle(progress->getName());
    console().setProgress(0);
}

void ProgressManager::popProgress(ProgressBase* progress) {
    // What push did decides, not the thread's mute state now: a progress taken
    // in must leave, whatever the thread that ends it.
    if (!progress->registered_.load(std::memory_order_acquire))
        return;
    if (ProgressBase* parent = progress->getParent())
        parent->childFinished(progress);
    ThreadLock lock(mutex_);
    if (progress != root_) {
        refresh();
        return;
    }
    root_ = nullptr;
    lastPercent_ = -1;
    reportSafely([] { CoreEventManager::instance()->fireProgressStepFinished(); });
    console().setProgress(-1);
    console().setProgressTitle("");
}

void ProgressManager::refresh() {
    ThreadLock lock(mutex_);
    const double value = root_ != nullptr ? root_->getProgress() : -1.0;
    int32_t percent = static_cast<int32_t>(value * 100.0);
    // Without a root the value is -100, never the stored -1: each refresh then
    // reports -1 again.
    if (percent == lastPercent_)
        return;
    if (percent < 0)
        percent = -1;
    lastPercent_ = percent;
    reportSafely([percent] { CoreEventManager::instance()->fireProgressChanged(percent); });
    console().setProgress(percent);
}

} // namespace Ormel::Core
