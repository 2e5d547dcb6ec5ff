#include "Core/Threads/MainThread.h"

#include "Core/Threads/ThreadIndex.h"

#include <atomic>

namespace Ormel::Core {

namespace {
constinit std::atomic<int> mainThreadIndex{-1};
} // namespace

int getMainThreadIndex() {
    return mainThreadIndex.load(std::memory_order_acquire);
}

void setMainThreadIndex(int index) {
    mainThreadIndex.store(index, std::memory_order_release);
}

bool isMainThread() {
    const int index = getMainThreadIndex();
    return index != -1 && index == getThreadIndex();
}

} // namespace Ormel::Core
