#pragma once
// Re-entrant reader/writer lock with writer priority:
// - a thread holding no lock cannot take a read lock while a writer holds or
//   waits for the lock;
// - a thread holding read locks takes more at once, even while writers wait;
//   the thread holding the write lock takes further write and read locks at once;
// - a thread whose read locks are all the read locks held may take the write
//   lock while keeping them (upgrade). Two threads that both hold read locks and
//   both ask for the write lock wait for each other for ever: callers must not
//   upgrade while another reader may upgrade too.

#include "Core/Threads/Condition.h"
#include "Core/Threads/Mutex.h"
#include "Core/Threads/ThreadLocalValue.h"

#include <cstdint>

namespace Ormel::Core {

class RWMutex {
public:
    RWMutex() = default;
    RWMutex(const RWMutex&) = delete;
    RWMutex& operator=(const RWMutex&) = delete;
    virtual ~RWMutex() = default;

    void readLock();
    // False at once where readLock would have to wait.
    bool tryReadLock();
    void readUnlock();
    void writeLock();
    void writeUnlock();

private:
    bool mustWaitForRead(std::uint32_t state) const;
    bool mustWaitForWrite(std::uint32_t state) const;

    Mutex mutex_;
    Condition readerCondition_;
    Condition writerCondition_;
    // Per thread: bit 0 while it holds the write lock; each read lock adds 2.
    ThreadLocalValue<std::uint32_t> threadState_{0};
    int readers_ = 0;
    int writers_ = 0;
    int waitingReaders_ = 0;
    int waitingWriters_ = 0;
};

class ReadLock {
public:
    explicit ReadLock(RWMutex* rwMutex) : rwMutex_(rwMutex) { rwMutex_->readLock(); }
    explicit ReadLock(RWMutex& rwMutex) : ReadLock(&rwMutex) {}
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;
    virtual ~ReadLock() { rwMutex_->readUnlock(); }

private:
    RWMutex* rwMutex_;
};

class WriteLock {
public:
    explicit WriteLock(RWMutex* rwMutex) : rwMutex_(rwMutex) { rwMutex_->writeLock(); }
    explicit WriteLock(RWMutex& rwMutex) : WriteLock(&rwMutex) {}
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    virtual ~WriteLock() { rwMutex_->writeUnlock(); }

private:
    RWMutex* rwMutex_;
};

} // namespace Ormel::Core
