#pragma once
// Per-thread value keyed by the thread's small index, with a default for
// threads that have no entry. An entry lives until its thread removes it: a
// thread that is handed a reused index finds what the previous owner of the
// index left there.

#include "Core/Threads/Mutex.h"
#include "Core/Threads/ThreadIndex.h"

#include <map>
#include <utility>

namespace Ormel::Core {

template <typename T> class ThreadLocalValue : public ThreadSafe {
public:
    ThreadLocalValue() = default;
    explicit ThreadLocalValue(T defaultValue) : default_(std::move(defaultValue)) {}
    ~ThreadLocalValue() override = default;

    // A copy of the calling thread's value, or of the default; creates no entry.
    T get() const {
        const int index = getThreadIndex();
        ThreadLock lock(mutex_);
        auto found = values_.find(index);
        return found == values_.end() ? default_ : found->second;
    }

    // The calling thread's entry, created from the default when missing. The
    // reference stays valid for the life of the store.
    T& getRef() {
        const int index = getThreadIndex();
        ThreadLock lock(mutex_);
        auto found = values_.find(index);
        if (found == values_.end())
            found = values_.emplace(index, default_).first;
        return found->second;
    }

    // True with a copy of the calling thread's own entry; false without one.
    bool find(T& value) const {
        const int index = getThreadIndex();
        ThreadLock lock(mutex_);
        auto found = values_.find(index);
        if (found == values_.end())
            return false;
        value = found->second;
        return true;
    }

    // Stores the calling thread's entry.
    void set(T value) {
        const int index = getThreadIndex();
        ThreadLock lock(mutex_);
        values_[index] = std::move(value);
    }

    // Drops the calling thread's entry; it sees the default again.
    void remove() {
        const int index = getThreadIndex();
        ThreadLock lock(mutex_);
        values_.erase(index);
    }

private:
    T default_{};
    std::map<int, T> values_;
};

} // namespace Ormel::Core
