#pragma once
// Shared by the pool, progress and event-registry tests: a scope that sets the
// pool's thread count and restores it, a capture of the process-wide console,
// and a recorder of the Core's progress events.

#include <cstdint>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Logging/Console.h"
#include "Core/Events/CoreEventManager.h"
#include "Core/Logging/Log.h"
#include "Core/Logging/Logger.h"
#include "Core/Threads/Parallel.h"

namespace Ormel::Core::Testing {

class ThreadCountScope {
public:
    explicit ThreadCountScope(int32_t threadCount) : previous_(Parallel::Pool::getThreadCount()) {
        Parallel::Pool::setThreadCount(threadCount);
    }
    ~ThreadCountScope() { Parallel::Pool::setThreadCount(previous_); }
    ThreadCountScope(const ThreadCountScope&) = delete;
    ThreadCountScope& operator=(const ThreadCountScope&) = delete;

private:
    int32_t previous_;
};

// Everything the process-wide console prints while it lives, EXCEPTION level
// included.
class ConsoleCapture {
public:
    ConsoleCapture() {
        Logger::instance().addConsoleVerbose(EXCEPTION);
        Logger::instance().getConsole().setOutput(output_);
    }
    ~ConsoleCapture() {
        Logger::instance().getConsole().setOutput(std::cout);
        Logger::instance().removeConsoleVerbose(EXCEPTION);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::string text() const { return output_.str(); }
    bool contains(const std::string& part) const { return text().find(part) != std::string::npos; }

private:
    std::ostringstream output_;
};

// Registers one callback of each progress kind for its lifetime and records
// the events as "start:<name>", "changed:<percent>" and "finished".
class ProgressEventRecorder : public ProgressChangedCallback,
                              public ProgressStepStartCallback,
                              public ProgressStepFinishedCallback {
public:
    ProgressEventRecorder() {
        CoreEventManager& events = *CoreEventManager::instance();
        changedId_ = events.addProgressChangedCallback(this, nullptr);
        startId_ = events.addProgressStepStartCallback(this, nullptr);
        finishedId_ = events.addProgressStepFinishedCallback(this, nullptr);
    }
    ~ProgressEventRecorder() override {
        CoreEventManager& events = *CoreEventManager::instance();
        events.removeProgressChangedCallback(changedId_);
        events.removeProgressStepStartCallback(startId_);
        events.removeProgressStepFinishedCallback(finishedId_);
    }

    void invoke(int32_t percentage, void*) override { note("changed:" + std::to_string(percentage)); }
    void invoke(const std::string& name, void*) override { note("start:" + name); }
    void invoke(void*) override { note("finished"); }

    std::vector<std::string> events() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.clear();
    }

private:
    void note(const std::string& event) {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(event);
    }

    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    uint32_t changedId_;
    uint32_t startId_;
    uint32_t finishedId_;
};

} // namespace Ormel::Core::Testing
