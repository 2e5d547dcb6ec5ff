#pragma once
// Hands out 32-bit identifiers for values and keeps the table from identifier
// to value. Fresh identifiers come from an atomic counter (the first is 1);
// released identifiers are stacked and, while reuse is enabled, handed out
// again, the most recently released first. The stack holds runs of
// consecutive identifiers, so that the gaps of a table with a few far-apart
// identifiers (a loaded file may store any) cost nothing per identifier. The
// provider's own mutex is the table lock: it guards the released-id stack.

#include "Core/Exception.h"
#include "Core/Entities/IndexHash.h"
#include "Core/Threads/Mutex.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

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
            takeReleased(id);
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
            released_.push_back(FreeRun{id, id});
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
        std::size_t count = 0;
        for (const FreeRun& run : released_)
            count += std::size_t(run.high - run.low) + 1;
        return count;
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
        // The gaps between the values held; missing pages are skipped whole.
        std::uint64_t nextFree = 1;
        table_.forEach(1, last, [&](std::uint32_t id, T*) {
            if (id > nextFree)
                released_.push_back(FreeRun{static_cast<std::uint32_t>(nextFree), id - 1});
            nextFree = std::uint64_t(id) + 1;
        });
        if (last != 0 && nextFree <= last)
            released_.push_back(FreeRun{static_cast<std::uint32_t>(nextFree), last});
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
                FreeRun& run = released_.back();
                const std::uint32_t id = run.high;
                if (run.low == run.high)
                    released_.pop_back();
                else
                    --run.high;
                hasReleased_.store(!released_.empty(), std::memory_order_release);
                return id;
            }
        }
        return counter_.fetch_add(1, std::memory_order_acq_rel) + 1;
    }

    // The identifiers low to high, all released.
    struct FreeRun {
        std::uint32_t low;
        std::uint32_t high;
    };

    // Takes `id` out of the run that holds it, if any. Under the lock.
    void takeReleased(std::uint32_t id) {
        const auto found = std::find_if(released_.begin(), released_.end(),
                                        [id](const FreeRun& run) { return run.low <= id && id <= run.high; });
        if (found == released_.end())
            return;
        if (found->low == found->high) {
            released_.erase(found);
        } else if (id == found->low) {
            ++found->low;
        } else if (id == found->high) {
            --found->high;
        } else {
            const FreeRun upper{id + 1, found->high};
            found->high = id - 1;
            released_.insert(found + 1, upper);
        }
        hasReleased_.store(!released_.empty(), std::memory_order_release);
    }

    std::atomic<std::uint32_t> counter_{0};
    IndexHash<T*> table_;
    std::vector<FreeRun> released_;
    std::atomic<bool> reuse_{true};
    // Mirrors !released_.empty() for the lock-free test.
    std::atomic<bool> hasReleased_{false};
};

} // namespace Ormel::Core
