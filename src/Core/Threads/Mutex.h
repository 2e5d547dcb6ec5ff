#pragma once
// Re-entrant mutex and its scoped guards. The thread holding the mutex may
// lock it again and must unlock it as often as it locked it.

#include <mutex>

namespace Ormel::Core {

class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    virtual ~Mutex() = default;

    void lock() { mutex_.lock(); }
    bool tryLock() { return mutex_.try_lock(); }
    void unlock() { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

// Base of objects that carry their own mutex.
class ThreadSafe {
public:
    ThreadSafe() = default;
    ThreadSafe(const ThreadSafe&) = delete;
    ThreadSafe& operator=(const ThreadSafe&) = delete;
    virtual ~ThreadSafe() = default;

    Mutex& getMutex() const { return mutex_; }

protected:
    mutable Mutex mutex_;
};

class ThreadLock {
public:
    explicit ThreadLock(Mutex* mutex) : mutex_(mutex) { mutex_->lock(); }
    explicit ThreadLock(Mutex& mutex) : ThreadLock(&mutex) {}
    ThreadLock(const ThreadLock&) = delete;
    ThreadLock& operator=(const ThreadLock&) = delete;
    virtual ~ThreadLock() { mutex_->unlock(); }

private:
    Mutex* mutex_;
};

// Tries the mutex without waiting; callers read `acquired` to decide whether
// to do the guarded work. Unlocks on destruction only what it took.
class ThreadTryLock {
public:
    explicit ThreadTryLock(Mutex* mutex) : acquired(mutex->tryLock()), mutex_(mutex) {}
    explicit ThreadTryLock(Mutex& mutex) : ThreadTryLock(&mutex) {}
    ThreadTryLock(const ThreadTryLock&) = delete;
    ThreadTryLock& operator=(const ThreadTryLock&) = delete;
    virtual ~ThreadTryLock() {
        if (acquired)
            mutex_->unlock();
    }

    const bool acquired;

private:
    Mutex* mutex_;
};

} // namespace Ormel::Core
