#include "Core/Threads/ThreadIndex.h"

#include "Core/Threads/Mutex.h"

#include <cstdint>
#include <deque>

namespace Ormel::Core {

namespace {

// The thread-index mutex, the counter and the free-index queue. Built on first
// use (or during static initialisation, below) and never destroyed, so threads
// that outlive the static objects still find it.
struct ThreadIndices {
    Mutex mutex;
    std::uint32_t counter = 0;
    // Released indices; a new thread takes the most recent one, at the back.
    std::deque<std::uint32_t> free;
};

ThreadIndices& threadIndices() {
    static ThreadIndices* const indices = new ThreadIndices;
    return *indices;
}

[[maybe_unused]] ThreadIndices& builtBeforeMain = threadIndices();

thread_local int currentIndex = -1;

} // namespace

int getThreadIndex() {
    if (currentIndex != -1)
        return currentIndex;
    ThreadIndices& indices = threadIndices();
    ThreadLock lock(indices.mutex);
    if (!indices.free.empty()) {
        currentIndex = static_cast<int>(indices.free.back());
        indices.free.pop_back();
    } else {
        currentIndex = static_cast<int>(++indices.counter);
    }
    return currentIndex;
}

void releaseThreadIndex(int index) {
    ThreadIndices& indices = threadIndices();
    ThreadLock lock(indices.mutex);
    indices.free.push_back(static_cast<std::uint32_t>(index));
}

} // namespace Ormel::Core
