#pragma once
// Process-wide singletons. A class T becomes one by deriving from Singleton<T>
// (the Singleton<T> part need not be its first base); T::instance() builds the
// one object on first request, from whichever thread asks first, registers it
// with the SingletonManager and runs its initialize() hook. Nothing in the
// program destroys a singleton: the process ends through quick_exit or abort.
//
// Requests for a ready instance are the hot path (pooled allocations ask for
// their allocator every time): one acquire read of a pointer, no lock.
//
// The creation mutex of each class is built on first use and never destroyed,
// and the instance pointers are constant-initialised, so a singleton may be
// requested from any static initialiser, whatever the order in which the
// translation units are initialised, and even from exit-time code.

#include "Core/Threads/Mutex.h"

#include <atomic>

namespace Ormel::Core {

// The part of every singleton that the manager keeps.
class SingletonInterface {
public:
    SingletonInterface() = default;
    SingletonInterface(const SingletonInterface&) = delete;
    SingletonInterface& operator=(const SingletonInterface&) = delete;
    virtual ~SingletonInterface() = default;

    // Destroys the one instance of the class.
    virtual void destroyInstance() {}
};

namespace SingletonDetail {
// Forwarders to SingletonManager::registerSingleton / unregisterSingleton,
// which keep this header free of the manager's definition.
void registerWithManager(SingletonInterface* singleton);
void unregisterFromManager(SingletonInterface* singleton);
} // namespace SingletonDetail

template <class T> class Singleton : public SingletonInterface {
public:
    // The one instance, created on the first call. When T's constructor raises
    // nothing is stored and the next request tries again; when registering or
    // initialize() raises, the instance stays stored and later requests get it.
    static T* instance() {
        if (T* ready = ready_.load(std::memory_order_acquire))
            return ready;
        ThreadLock lock(creationMutex());
        // Found unfinished by the creating thread, which holds the mutex until
        // the instance is ready (initialize() may ask for T again), or left by a
        // failed registration or initialize().
        if (stored_ != nullptr)
            return stored_;
        T* created = new T();
        stored_ = created;
        Singleton<T>* part = created;
        SingletonDetail::registerWithManager(part);
        part->initialize();
        ready_.store(created, std::memory_order_release);
        return created;
    }

    // The instance when one is ready, else null; never creates one.
    static T* existingInstance() noexcept { return ready_.load(std::memory_order_acquire); }

    // Destroys the instance if there is one (finalize, unregister, delete); a
    // later request builds a fresh one. Only safe while no other thread uses T.
    static void destroy() {
        ThreadLock lock(creationMutex());
        T* current = stored_;
        if (current == nullptr)
            return;
        Singleton<T>* part = current;
        part->finalize();
        SingletonDetail::unregisterFromManager(part);
        delete current;
        // Cleared only now: while the manager itself is deleted, its destroy-all
        // loop still reaches it through instance().
        stored_ = nullptr;
        ready_.store(nullptr, std::memory_order_release);
    }

    void destroyInstance() override { destroy(); }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() override = default;

    // Run once after the instance is created and registered.
    virtual void initialize() {}
    // Run once before the instance is destroyed.
    virtual void finalize() {}

private:
    // Built on first use and deliberately never destroyed (see the top).
    static Mutex& creationMutex() {
        static Mutex* const mutex = new Mutex();
        return *mutex;
    }

    // Set while the instance exists, including during its initialize().
    static constinit inline T* stored_ = nullptr;
    // Set once initialize() has returned: what the lock-free path reads.
    static constinit inline std::atomic<T*> ready_{nullptr};
};

} // namespace Ormel::Core
