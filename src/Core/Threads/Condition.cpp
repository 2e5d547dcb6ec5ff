#include "Core/Threads/Condition.h"

#include <chrono>

namespace Ormel::Core {

void Condition::wait(Mutex& mutex, int milliseconds) {
    // Takes the caller's mutex back on every way out, a cancelled thread's
    // unwinding included, so the caller's guards stay balanced. It is taken
    // after the counter lock is released, keeping the lock order.
    struct Relock {
        Mutex& mutex;
        bool armed = false;
        ~Relock() {
            if (armed)
                mutex.lock();
        }
    } relock{mutex};
    // Leaves the queue unless a signal or broadcast has already taken the waiter
    // off.
    struct Leave {
        std::list<Waiter*>& waiters;
        std::list<Waiter*>::iterator place;
        const Waiter& self;
        ~Leave() {
            if (!self.released)
                waiters.erase(place);
        }
    };

    Waiter self;
    std::unique_lock<std::mutex> lock(counterLock_);
    Leave leave{waiters_, waiters_.insert(waiters_.end(), &self), self};
    // Registered before the mutex is released: a signal sent as soon as the
    // caller's mutex is free finds this thread.
    mutex.unlock();
    relock.armed = true;
    if (milliseconds > 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!self.released && wakeUp_.wait_until(lock, deadline) != std::cv_status::timeout) {
        }
    } else {
        while (!self.released)
            wakeUp_.wait(lock);
    }
}

void Condition::signal() {
    std::lock_guard<std::mutex> lock(counterLock_);
    if (waiters_.empty())
        return;
    waiters_.front()->released = true;
    waiters_.pop_front();
    // Every sleeper re-checks its own flag; only the released one leaves.
    wakeUp_.notify_all();
}

void Condition::broadcast() {
    std::lock_guard<std::mutex> lock(counterLock_);
    if (waiters_.empty())
        return;
    for (Waiter* waiter : waiters_)
        waiter->released = true;
    waiters_.clear();
    wakeUp_.notify_all();
}

} // namespace Ormel::Core
