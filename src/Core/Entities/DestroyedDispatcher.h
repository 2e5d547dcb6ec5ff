#pragma once
// Destroyed-listeners of one entity class. Each class T that implements
// addDestroyedListener/removeDestroyedListener keeps its listeners in its own
// dispatcher, DestroyedDispatcher<T, Entity>, a process-wide singleton; its
// destroyIfRequested tells them before handing over to its base class.

#include "Core/Threads/Mutex.h"
#include "Core/Memory/Singleton.h"

#include <atomic>
#include <cstddef>
#include <set>

namespace Ormel::Core {

// Told when an entity of the classes it listens to is being destroyed. Owned
// by whoever registers it.
template <class Base> class DestroyedListener {
public:
    DestroyedListener() = default;
    DestroyedListener(const DestroyedListener&) = default;
    DestroyedListener& operator=(const DestroyedListener&) = default;
    virtual ~DestroyedListener() = default;

    virtual void entityDestroyed(Base* entity) = 0;
};

template <class T, class Base>
class DestroyedDispatcher : public Singleton<DestroyedDispatcher<T, Base>>, public ThreadSafe {
public:
    using Listener = DestroyedListener<Base>;

    DestroyedDispatcher() = default;
    ~DestroyedDispatcher() override = default;

    static void addListener(Listener* listener) { DestroyedDispatcher::instance()->add(listener); }
    static void removeListener(Listener* listener) { DestroyedDispatcher::instance()->remove(listener); }

    // Tells every listener of T, in address order, that `entity` is being
    // destroyed. The listeners are called on a copy of the set while the
    // dispatcher's mutex is held (re-entrant: a listener may add or remove
    // listeners). Costs one atomic read when no listener was ever added.
    static void notifyDestroyed(Base* entity) {
        DestroyedDispatcher* dispatcher = DestroyedDispatcher::existingInstance();
        if (dispatcher == nullptr || dispatcher->count_.load(std::memory_order_acquire) == 0)
            return;
        ThreadLock lock(dispatcher->mutex_);
        const std::set<Listener*> listeners = dispatcher->listeners_;
        for (Listener* listener : listeners)
            listener->entityDestroyed(entity);
    }

    void add(Listener* listener) {
        ThreadLock lock(mutex_);
        listeners_.insert(listener);
        count_.store(listeners_.size(), std::memory_order_release);
    }

    void remove(Listener* listener) {
        ThreadLock lock(mutex_);
        listeners_.erase(listener);
        count_.store(listeners_.size(), std::memory_order_release);
    }

    bool contains(Listener* listener) const {
        ThreadLock lock(mutex_);
        return listeners_.count(listener) != 0;
    }

    std::size_t countListeners() const { return count_.load(std::memory_order_acquire); }

private:
    std::set<Listener*> listeners_;
    std::atomic<std::size_t> count_{0};
};

} // namespace Ormel::Core
