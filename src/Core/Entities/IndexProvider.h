#pragma once
// Hands out 32-bit identifiers for values and keeps the table from identifier
// to value. Fresh identifiers come from an atomic counter (the first is 1);
// released identifiers are stacked and, while reuse is enabled, handed out
// again, the most recently released first. The provider's own mutex is the
// table lock: it guards the released-id stack.

#include "Core/Exception.h"
#include "Core/Entities/IndexHash.h"
#include "Core/Threads/Mutex.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>

namespace Ormel::Core {

template <class T> class IndexProvider;

template <class T> class IndexProvider<T*> : public ThreadSafe {
public:
    IndexProvider() = default;
    ~IndexProvider() override = default;

    // Stores `value` under a released identifier when one is stacked, else
    // under a fresh one, and returns the identifier. An identifier whose entry
    // is already taken (stored there by addWithId meanwhile) is skipped.
    std::uint32_t add(T* value) {
        for (;;) {
            const std::uint32_t id = nextIdentifier();
            T* expected = nullptr;
            if (table_.slot(id).compare_exchange_strong(expected, value, std::memory_order_acq_rel))
                return id;
        }
    }

    // Stores `value` under `id` and raises the counter to `id` when higher.
    // The identifier leaves the released-id stack. An identifier held by
    // another value is refused with ExceptionCore; 0 stores nothing.
    void addWithId(T* value, std::uint32_t id) {
        if (id == 0)
            return;
        {
            ThreadLock lock(mutex_);
            T* expected = nullptr;
            auto& entry = table_.slot(id);
            if (!entry.compare_exchange_strong(expected, value, std::memory_order_acq_rel) &&
                expected != value)
                throw ExceptionCore("identifier %u is already used by another entity", "", "", 0, id);
            auto found = std::find(released_.begin(), released_.end(), id);
            if (found != released_.end()) {
                released_.erase(found);
                hasReleased_.store(!released_.empty(), std::memory_order_release);
            }
        }
        std::uint32_t counter = counter_.load(std::memory_order_relaxed);
        while (counter < id && !counter_.compare_exchange_weak(counter, id, std::memory_order_relaxed)) {
        }
    }

    // Clears the entry of `id` when it holds `value` and, while reuse is
    // enabled, stacks the identifier for reuse. False (and nothing changes)
    // when the entry holds something else or its page does not exist.
    bool remove(T* value, std::uint32_t id) {
        auto* entry = table_.find(id);
        if (entry == nullptr)
            return false;
        T* expected = value;
        if (!entry->compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel))
            return false;
        if (reuse_.load(std::memory_order_relaxed)) {
            ThreadLock lock(mutex_);
            released_.push_back(id);
            hasReleased_.store(true, std::memory_order_release);
        }
        return true;
    }

    // Empties the entry of `id` and returns what it held (null when free).
    T* take(std::uint32_t id) {
        auto* entry = table_.find(id);
        return entry == nullptr ? nullptr : entry->exchange(nullptr, std::memory_order_acq_rel);
    }

    T* get(std::uint32_t id) const { return table_.get(id); }

    void enableReuse() { reuse_.store(true, std::memory_order_relaxed); }
    void disableReuse() { reuse_.store(false, std::memory_order_relaxed); }
    bool isReuseEnabled() const { return reuse_.load(std::memory_order_relaxed); }

    // Highest identifier handed out or stored so far.
    std::uint32_t getCounter() const { return counter_.load(std::memory_order_acquire); }
    std::size_t countReleased() const {
        ThreadLock lock(mutex_);
        return released_.size();
    }

    // Refills the released-id stack with every identifier from 1 to the
    // counter whose entry is empty, in ascending order, so that the highest
    // free one is handed out first. Called after entities were stored under
    // their own identifiers (a load, an undo), which leaves gaps unknown to
    // the stack.
    void rebuildFreeIndices() {
        ThreadLock lock(mutex_);
        released_.clear();
        const std::uint32_t last = counter_.load(std::memory_order_acquire);
        for (std::uint32_t id = 1; id != 0 && id <= last; ++id)
            if (table_.get(id) == nullptr)
                released_.push_back(id);
        hasReleased_.store(!released_.empty(), std::memory_order_release);
    }

    // Frees the table, empties the released-id stack and restarts the
    // counter, so that the next identifier is 1. Not while others use it.
    void reset() {
        ThreadLock lock(mutex_);
        table_.clear();
        released_.clear();
        hasReleased_.store(false, std::memory_order_release);
        counter_.store(0, std::memory_order_release);
    }

    IndexHash<T*>& getTable() { return table_; }
    const IndexHash<T*>& getTable() const { return table_; }

private:
    std::uint32_t nextIdentifier() {
        // Tested without the lock first: the stack is empty most of the time.
        if (hasReleased_.load(std::memory_order_acquire)) {
            ThreadLock lock(mutex_);
            if (!released_.empty()) {
                const std::uint32_t id = released_.back();
                released_.pop_back();
                hasReleased_.store(!released_.empty(), std::memory_order_release);
                return id;
            }
        }
        return counter_.fetch_add(1, std::memory_order_acq_rel) + 1;
    }

    std::atomic<std::uint32_t> counter_{0};
    IndexHash<T*> table_;
    std::deque<std::uint32_t> released_;
    std::atomic<bool> reuse_{true};
    // Mirrors !released_.empty() for the lock-free test.
    std::atomic<bool> hasReleased_{false};
};

} // namespace Ormel::Core
