#include "Core/Threads/ThreadCallbacks.h"

#include <cxxabi.h>

namespace Ormel::Core {

ThreadCallbacks::~ThreadCallbacks() {
    if (isRunning())
        stop();
    // Joined here, not in the Thread destructor: the loop uses the members below,
    // which are destroyed before the base.
    Thread::stop();
}

void ThreadCallbacks::post(const void* registration, std::function<void()> call) {
    {
        ThreadLock lock(mutex_);
        if (stop_)
            return; // dropped: the call is destroyed with the argument
        if (!looping_) {
            // Frees a previous thread that has left its loop, then starts anew.
            Thread::stop();
            looping_ = true;
            try {
                start();
            } catch (...) {
                looping_ = false;
                throw;
            }
        }
        calls_.push_back(std::move(call));
        registrations_.push_back(registration);
    }
    semaphore_.release();
}

void ThreadCallbacks::forgetOwner(const void* owner) {
    ThreadLock lock(mutex_);
    for (const void*& registration : registrations_) {
        if (registration == owner)
            registration = nullptr;
    }
}

void ThreadCallbacks::stop() {
    {
        ThreadLock lock(mutex_);
        stop_ = true;
    }
    semaphore_.release();
}

int ThreadCallbacks::run() {
    for (;;) {
        {
            ThreadLock lock(mutex_);
            if (stop_)
                break;
        }
        semaphore_.acquire(true);
        // The call runs under the own mutex: posts wait meanwhile, and once
        // forgetOwner has returned no call of that owner can be running.
        ThreadLock lock(mutex_);
        if (calls_.empty())
            continue;
        std::function<void()> call = std::move(calls_.front());
        const void* registration = registrations_.front();
        calls_.pop_front();
        registrations_.pop_front();
        if (!registration)
            continue;
        try {
            call();
        } catch (abi::__forced_unwind&) {
            throw; // the thread is being ended: let it unwind
        } catch (...) {
            // A failing callback does not stop the thread.
        }
    }
    ThreadLock lock(mutex_);
    stop_ = false;
    looping_ = false;
    return 0;
}

} // namespace Ormel::Core
