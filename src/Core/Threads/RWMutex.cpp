#include "Core/Threads/RWMutex.h"

namespace Ormel::Core {

// Waiting writers are always woken together (broadcast): whether a writer may
// proceed depends on its own read count, so waking a single one could pick a
// plain writer that must sleep on while an upgrading reader that could proceed
// is never told.

bool RWMutex::mustWaitForRead(std::uint32_t state) const {
    const bool holdsWrite = (state & 1u) != 0;
    const bool holdsRead = state >= 2;
    return (writers_ > 0 || waitingWriters_ > 0) && !holdsWrite && !holdsRead;
}

bool RWMutex::mustWaitForWrite(std::uint32_t state) const {
    const bool holdsWrite = (state & 1u) != 0;
    return static_cast<int>(state >> 1) != readers_ || (writers_ > 0 && !holdsWrite);
}

void RWMutex::readLock() {
    ThreadLock lock(mutex_);
    std::uint32_t& state = threadState_.getRef();
    if (mustWaitForRead(state)) {
        ++waitingReaders_;
        do {
            readerCondition_.wait(mutex_);
        } while (mustWaitForRead(state));
        --waitingReaders_;
    }
    state += 2;
    ++readers_;
}

bool RWMutex::tryReadLock() {
    ThreadLock lock(mutex_);
    std::uint32_t& state = threadState_.getRef();
    if (mustWaitForRead(state))
        return false;
    state += 2;
    ++readers_;
    return true;
}

void RWMutex::readUnlock() {
    ThreadLock lock(mutex_);
    --readers_;
    if (waitingWriters_ > 0)
        writerCondition_.broadcast();
    threadState_.getRef() -= 2;
}

void RWMutex::writeLock() {
    ThreadLock lock(mutex_);
    std::uint32_t& state = threadState_.getRef();
    if (mustWaitForWrite(state)) {
        ++waitingWriters_;
        do {
            writerCondition_.wait(mutex_);
        } while (mustWaitForWrite(state));
        --waitingWriters_;
    }
    state |= 1u;
    ++writers_;
}

void RWMutex::writeUnlock() {
    ThreadLock lock(mutex_);
    if (--writers_ > 0)
        return; // still held by the same thread: nobody else can proceed yet
    threadState_.getRef() &= ~1u;
    if (waitingWriters_ > 0)
        writerCondition_.broadcast();
    else if (waitingReaders_ > 0)
        readerCondition_.broadcast();
}

} // namespace Ormel::Core
