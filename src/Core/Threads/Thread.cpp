#include "Core/Threads/Thread.h"

#include "Core/Threads/ThreadIndex.h"

namespace Ormel::Core {

Thread::~Thread() {
    // A join failure here leaves through the noexcept destructor and ends the
    // program.
    stop();
    releaseIndex();
}

void Thread::start() {
    if (running_.load())
        return; // already running: a second system thread would orphan the first
    reapEnded();
    running_.store(true);
    started_.store(false);
    try {
        handle_ = createThread(&Thread::entry, this);
    } catch (...) {
        running_.store(false);
        throw;
    }
    joinable_ = true;
    if (!name_.empty())
        setThreadDebuggerName(handle_, name_.c_str());
    started_.store(true);
    started_.notify_all();
}

void Thread::stop() {
    if (!running_.load()) {
        reapEnded();
        return;
    }
    joinThread(handle_);
    joinable_ = false;
    releaseIndex();
    running_.store(false);
}

void Thread::terminate() {
    if (!running_.load()) {
        reapEnded();
        return;
    }
    terminateThread(handle_);
    joinable_ = false;
    releaseIndex();
    running_.store(false);
}

void Thread::end() {
    bool wasRunning = true;
    if (running_.compare_exchange_strong(wasRunning, false))
        exitThread();
}

void Thread::setPriority(int kind) {
    if (running_.load())
        setThreadPriority(handle_, kind);
}

void Thread::releaseIndex() {
    if (index_ == -1)
        return;
    releaseThreadIndex(index_);
    index_ = -1;
}

int Thread::entry(void* thread) {
    auto* self = static_cast<Thread*>(thread);
    self->started_.wait(false);
    self->run();
    // Once the mark is cleared the owner may destroy the object (after joining
    // this thread): nothing below may touch it.
    bool wasRunning = true;
    self->running_.compare_exchange_strong(wasRunning, false);
    return 0;
}

void Thread::reapEnded() {
    if (!joinable_ || running_.load())
        return;
    joinThread(handle_);
    joinable_ = false;
}

} // namespace Ormel::Core
