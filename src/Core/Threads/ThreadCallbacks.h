#pragma once
// The callback thread: runs posted calls one at a time, in posting order, on
// one dedicated thread started by the first post. Each call belongs to an owner
// (an event registration); calls whose owner is null or has been forgotten are
// dropped without running.

#include "Core/Threads/Mutex.h"
#include "Core/Threads/Semaphore.h"
#include "Core/Threads/Thread.h"

#include <functional>
#include <list>

namespace Ormel::Core {

class ThreadCallbacks : public Thread, public ThreadSafe {
public:
    ThreadCallbacks() : Thread("callbackThread") {}
    // Stops the loop and waits for the thread; calls still queued are dropped.
    ~ThreadCallbacks() override;

    // Queues `call` for `registration`, starting the thread when it does not
    // run. Dropped while a stop is pending.
    void post(const void* registration, std::function<void()> call);

    // Clears the owner of every queued call of `owner`. On return no call of
    // that owner runs or will run (unless it is the caller itself, on the
    // callback thread), so the owner may be deleted.
    void forgetOwner(const void* owner);

    // Asks the loop to end after at most one further call. Hides Thread::stop,
    // which waits for the thread (also reachable as join()).
    void stop();

    int run() override;

private:
    bool stop_ = false;
    // True from the start of a loop until it has left; a post that finds it
    // false starts a new thread.
    bool looping_ = false;
    Semaphore semaphore_{0};
    std::list<std::function<void()>> calls_;
    std::list<const void*> registrations_;
};

} // namespace Ormel::Core
