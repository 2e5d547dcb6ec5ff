#pragma once
// Condition variable used with a Mutex. A signal or broadcast only releases
// threads that are waiting at that moment: nothing is stored for later waiters.

#include "Core/Threads/Mutex.h"

#include <condition_variable>
#include <list>
#include <mutex>

namespace Ormel::Core {

class Condition {
public:
    Condition() = default;
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;
    virtual ~Condition() = default;

    // The caller holds `mutex` exactly one level deep. Releases it while
    // sleeping and holds it again on return. A time of 0 or below waits without
    // limit; nothing tells whether the wait ended by a wake-up or the time limit.
    void wait(Mutex& mutex, int milliseconds = 0);
    // Releases the longest-waiting thread, if any.
    void signal();
    // Releases every thread waiting at this moment, if any.
    void broadcast();

private:
    struct Waiter {
        bool released = false;
    };

    // Guards the waiter queue only; taken after the caller's mutex.
    std::mutex counterLock_;
    std::condition_variable wakeUp_;
    // Waiting threads, oldest first; a released waiter is taken off at once so
    // that each signal releases a distinct thread.
    std::list<Waiter*> waiters_;
};

} // namespace Ormel::Core
