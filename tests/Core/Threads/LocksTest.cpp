#include "Core/Threads/Condition.h"
#include "Core/Exception.h"
#include "Core/Threads/Mutex.h"
#include "Core/Threads/RWMutex.h"
#include "Core/Threads/Semaphore.h"
#include "Core/Threads/ThreadLocalValue.h"

#include "Core/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

using namespace Ormel;
using namespace Ormel::Core;
using namespace Ormel::Core::Testing;
using namespace std::chrono_literals;

namespace {

// Runs `attempt` on a fresh thread that holds no lock and returns its result.
template <typename Attempt> auto fromOtherThread(Attempt attempt) {
    return std::async(std::launch::async, attempt).get();
}

bool tryLockElsewhere(Mutex& mutex) {
    return fromOtherThread([&] {
        if (!mutex.tryLock())
            return false;
        mutex.unlock();
        return true;
    });
}

// True while a writer holds or waits for the lock: a thread holding nothing is
// then refused a read lock.
bool writerPresent(RWMutex& rw) {
    return fromOtherThread([&] {
        if (!rw.tryReadLock())
            return true;
        rw.readUnlock();
        return false;
    });
}

} // namespace

// ---- Mutex and its guards ----

TEST(MutexTest, ReentrantLockIsFreedByTheLastUnlock) {
    Mutex mutex;
    mutex.lock();
    mutex.lock();
    EXPECT_FALSE(tryLockElsewhere(mutex));
    mutex.unlock();
    EXPECT_FALSE(tryLockElsewhere(mutex)) << "freed after one unlock of two locks";
    mutex.unlock();
    EXPECT_TRUE(tryLockElsewhere(mutex));
}

TEST(MutexTest, TryLockOnHeldMutexTakesNothingAndReleasesNothing) {
    Mutex mutex;
    std::binary_semaphore held{0}, done{0};
    std::thread holder([&] {
        mutex.lock();
        held.release();
        done.acquire();
        mutex.unlock();
    });
    held.acquire();
    {
        ThreadTryLock attempt(mutex);
        EXPECT_FALSE(attempt.acquired);
    }
    // The attempt's end must not have released the holder's lock.
    EXPECT_FALSE(mutex.tryLock());
    done.release();
    holder.join();

    {
        ThreadTryLock attempt(&mutex);
        EXPECT_TRUE(attempt.acquired);
        EXPECT_FALSE(tryLockElsewhere(mutex));
    }
    EXPECT_TRUE(tryLockElsewhere(mutex));
}

TEST(MutexTest, ThreadLockHoldsForItsScope) {
    Mutex mutex;
    {
        ThreadLock lock(mutex);
        EXPECT_FALSE(tryLockElsewhere(mutex));
    }
    EXPECT_TRUE(tryLockElsewhere(mutex));
}

// ---- Condition ----

TEST(ConditionTest, SignalWithoutWaiterIsLost) {
    runWithWatchdog("lost signal", [] {
        Mutex mutex;
        Condition condition;
        condition.signal();
        condition.broadcast();

        // A stored signal would end this wait at once.
        mutex.lock();
        const auto start = std::chrono::steady_clock::now();
        condition.wait(mutex, 200);
        EXPECT_GE(millisecondsSince(start), 200);
        mutex.unlock();

        // A waiter without time limit sleeps until the next signal.
        bool woken = false;
        std::atomic<bool> waiting{false};
        std::thread waiter([&] {
            ThreadLock lock(mutex);
            waiting = true;
            while (!woken)
                condition.wait(mutex);
        });
        EXPECT_TRUE(waitUntil([&] { return waiting.load(); }));
        {
            // Holding the mutex proves the waiter is inside wait and registered.
            ThreadLock lock(mutex);
            woken = true;
            condition.signal();
        }
        waiter.join();
    });
}

TEST(ConditionTest, BroadcastReleasesCurrentWaitersOnly) {
    runWithWatchdog("broadcast", [] {
        Mutex mutex;
        Condition condition;
        int waiting = 0;
        std::atomic<int> released{0};
        std::vector<std::thread> waiters;
        for (int i = 0; i < 3; ++i) {
            waiters.emplace_back([&] {
                ThreadLock lock(mutex);
                ++waiting;
                condition.wait(mutex);
                ++released;
            });
        }
        EXPECT_TRUE(waitUntil([&] {
            ThreadLock lock(mutex);
            return waiting == 3;
        }));
        {
            ThreadLock lock(mutex);
            condition.broadcast();
        }
        for (std::thread& waiter : waiters)
            waiter.join();
        EXPECT_EQ(released.load(), 3);

        // The broadcast is over: a fourth waiter sleeps its full time.
        ThreadLock lock(mutex);
        const auto start = std::chrono::steady_clock::now();
        condition.wait(mutex, 200);
        EXPECT_GE(millisecondsSince(start), 200);
    });
}

TEST(ConditionTest, EachSignalReleasesOneDistinctWaiter) {
    // Signals sent before any woken thread has run must not fold into one.
    runWithWatchdog("signals", [] {
        Mutex mutex;
        Condition condition;
        int waiting = 0;
        std::atomic<int> released{0};
        std::vector<std::thread> waiters;
        for (int i = 0; i < 3; ++i) {
            waiters.emplace_back([&] {
                ThreadLock lock(mutex);
                ++waiting;
                condition.wait(mutex);
                ++released;
            });
        }
        EXPECT_TRUE(waitUntil([&] {
            ThreadLock lock(mutex);
            return waiting == 3;
        }));
        {
            ThreadLock lock(mutex);
            condition.signal();
            condition.signal();
        }
        EXPECT_TRUE(waitUntil([&] { return released.load() == 2; }));
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(released.load(), 2) << "two signals released more than two waiters";
        {
            ThreadLock lock(mutex);
            condition.signal();
        }
        for (std::thread& waiter : waiters)
            waiter.join();
        EXPECT_EQ(released.load(), 3);
    });
}

TEST(ConditionTest, TimedWaitReturnsWithTheMutexHeld) {
    runWithWatchdog("timed wait", [] {
        Mutex mutex;
        Condition condition;
        mutex.lock();
        const auto start = std::chrono::steady_clock::now();
        condition.wait(mutex, 50);
        EXPECT_GE(millisecondsSince(start), 50);
        EXPECT_FALSE(tryLockElsewhere(mutex));
        mutex.unlock();
        EXPECT_TRUE(tryLockElsewhere(mutex));
    });
}

TEST(ConditionTest, WaitReleasesTheMutexWhileSleeping) {
    runWithWatchdog("wait releases", [] {
        Mutex mutex;
        Condition condition;
        bool go = false;
        std::thread waiter([&] {
            ThreadLock lock(mutex);
            while (!go)
                condition.wait(mutex);
        });
        // Only possible once the waiter sleeps with the mutex released.
        EXPECT_TRUE(waitUntil([&] {
            ThreadLock lock(mutex);
            if (!go) {
                go = true;
                condition.signal();
            }
            return true;
        }));
        waiter.join();
    });
}

// ---- Semaphore ----

TEST(SemaphoreTest, NonBlockingAcquireTakesOnlyAvailableCounts) {
    Semaphore empty(0);
    EXPECT_FALSE(empty.acquire(false));
    empty.release();
    EXPECT_TRUE(empty.acquire(false));
    EXPECT_FALSE(empty.acquire(false));

    Semaphore two(2);
    EXPECT_TRUE(two.acquire(false));
    EXPECT_TRUE(two.acquire(true));
    EXPECT_FALSE(two.acquire(false));
}

TEST(SemaphoreTest, BlockingAcquireWaitsForARelease) {
    runWithWatchdog("semaphore", [] {
        Semaphore semaphore(0);
        std::atomic<bool> acquired{false};
        std::thread taker([&] { acquired = semaphore.acquire(true); });
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(acquired.load());
        semaphore.release();
        taker.join();
        EXPECT_TRUE(acquired.load());
    });
}

TEST(SemaphoreTest, FailuresRaiseSystemErrors) {
    struct Case {
        const char* name;
        std::function<void()> action;
        std::string message;
    };
    const Case cases[] = {
        {"negative initial count", [] { Semaphore semaphore(-1); },
         "error while initializing semaphore (errno=22)"},
        {"count past the maximum",
         [] {
             Semaphore full(static_cast<int>(Semaphore::maximumCount));
             full.release();
         },
         "semaphore post error"},
    };
    for (const Case& c : cases) {
        try {
            c.action();
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const ExceptionSystem& e) {
            EXPECT_EQ(e.getMessage(), c.message) << c.name;
        }
    }
}

// ---- ThreadLocalValue ----

TEST(ThreadLocalValueTest, EachThreadHasItsOwnEntry) {
    ThreadLocalValue<int> value(7);
    EXPECT_EQ(value.get(), 7);
    value.getRef() = 1;
    EXPECT_EQ(value.get(), 1);

    std::thread other([&] {
        EXPECT_EQ(value.get(), 7);
        EXPECT_EQ(value.getRef(), 7);
        value.getRef() = 2;
        EXPECT_EQ(value.get(), 2);
    });
    other.join();
    EXPECT_EQ(value.get(), 1);
    EXPECT_EQ(value.getRef(), 1);
}

// ---- RWMutex ----

TEST(RWMutexTest, WaitingWriterGoesBeforeNewReadersButNotBeforeReentrantReads) {
    runWithWatchdog("writer priority", [] {
        RWMutex rw;
        std::atomic<bool> bWrites{false}, cReads{false}, cReadDuringB{false};
        std::binary_semaphore releaseB{0};

        rw.readLock(); // this thread is A
        std::thread b([&] {
            rw.writeLock();
            bWrites = true;
            releaseB.acquire();
            cReadDuringB = cReads.load();
            rw.writeUnlock();
        });
        EXPECT_TRUE(waitUntil([&] { return writerPresent(rw); }));
        std::thread c([&] {
            rw.readLock();
            cReads = true;
            rw.readUnlock();
        });
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(cReads.load()) << "a new reader passed a waiting writer";

        rw.readLock(); // a reader re-enters at once although B waits
        EXPECT_FALSE(bWrites.load());
        rw.readUnlock();
        EXPECT_FALSE(bWrites.load()) << "the writer got in while a read lock was held";
        rw.readUnlock();

        EXPECT_TRUE(waitUntil([&] { return bWrites.load(); }));
        EXPECT_FALSE(cReads.load());
        releaseB.release();
        b.join();
        c.join();
        EXPECT_TRUE(cReads.load());
        EXPECT_FALSE(cReadDuringB.load());
    });
}

TEST(RWMutexTest, WriterReentersWriteAndRead) {
    runWithWatchdog("writer re-entrance", [] {
        RWMutex rw;
        rw.writeLock();
        rw.readLock();
        rw.writeLock();
        EXPECT_TRUE(writerPresent(rw));
        rw.writeUnlock();
        rw.readUnlock();
        EXPECT_TRUE(writerPresent(rw));
        rw.writeUnlock();
        EXPECT_FALSE(writerPresent(rw));

        std::thread other([&] { WriteLock lock(rw); });
        other.join();
    });
}

TEST(RWMutexTest, SoleReaderUpgradesAndKeepsItsReadLocks) {
    runWithWatchdog("upgrade", [] {
        RWMutex rw;
        rw.readLock();
        rw.readLock();
        rw.writeLock(); // at once: this thread holds every read lock
        EXPECT_TRUE(writerPresent(rw));
        rw.writeUnlock();

        // Still two read locks: readers may enter, a writer must wait for both.
        EXPECT_FALSE(writerPresent(rw));
        std::atomic<bool> written{false};
        std::thread writer([&] {
            rw.writeLock();
            written = true;
            rw.writeUnlock();
        });
        EXPECT_TRUE(waitUntil([&] { return writerPresent(rw); }));
        rw.readUnlock();
        std::this_thread::sleep_for(20ms);
        EXPECT_FALSE(written.load()) << "writer entered with one read lock still held";
        rw.readUnlock();
        writer.join();
        EXPECT_TRUE(written.load());
    });
}

TEST(RWMutexTest, TryReadLockRefusedOnlyWhileAWriterHoldsOrWaits) {
    runWithWatchdog("tryReadLock", [] {
        RWMutex rw;
        {
            WriteLock lock(rw);
            EXPECT_FALSE(fromOtherThread([&] { return rw.tryReadLock(); }));
        }
        {
            ReadLock lock(rw);
            EXPECT_TRUE(fromOtherThread([&] {
                const bool taken = rw.tryReadLock();
                if (taken)
                    rw.readUnlock();
                return taken;
            }));
        }
    });
}

TEST(RWMutexTest, ReleasedWriteLockWakesAllWaitingReadersTogether) {
    runWithWatchdog("reader wake-up", [] {
        RWMutex rw;
        constexpr int readerCount = 3;
        std::latch allReading(readerCount);
        std::atomic<int> started{0};
        std::vector<std::thread> readers;
        rw.writeLock();
        for (int i = 0; i < readerCount; ++i) {
            readers.emplace_back([&] {
                ++started;
                ReadLock lock(rw);
                // Passes only when every reader holds its lock at the same time.
                allReading.arrive_and_wait();
            });
        }
        EXPECT_TRUE(waitUntil([&] { return started.load() == readerCount; }));
        std::this_thread::sleep_for(20ms);
        rw.writeUnlock();
        for (std::thread& reader : readers)
            reader.join();
    });
}

TEST(RWMutexTest, UpgradeProceedsBesideAWaitingPlainWriter) {
    // A reader that leaves must wake every waiting writer: the one that can
    // proceed may be the upgrading reader, not the writer that waited first.
    runWithWatchdog("upgrade beside a writer", [] {
        RWMutex rw;
        std::binary_semaphore upgraderReads{0}, upgradeNow{0}, otherReads{0}, otherLeaves{0};
        std::atomic<bool> upgraded{false}, upgraderDone{false}, writerSawUpgraderDone{false};

        std::thread upgrader([&] {
            rw.readLock();
            upgraderReads.release();
            upgradeNow.acquire();
            rw.writeLock();
            upgraded = true;
            rw.writeUnlock();
            upgraderDone = true;
            rw.readUnlock();
        });
        std::thread other([&] {
            rw.readLock();
            otherReads.release();
            otherLeaves.acquire();
            rw.readUnlock();
        });
        upgraderReads.acquire();
        otherReads.acquire();

        std::thread writer([&] {
            rw.writeLock();
            writerSawUpgraderDone = upgraderDone.load();
            rw.writeUnlock();
        });
        EXPECT_TRUE(waitUntil([&] { return writerPresent(rw); }));
        upgradeNow.release();
        std::this_thread::sleep_for(50ms); // lets the upgrader start waiting
        EXPECT_FALSE(upgraded.load());
        otherLeaves.release();

        upgrader.join();
        other.join();
        writer.join();
        EXPECT_TRUE(upgraded.load());
        EXPECT_TRUE(writerSawUpgraderDone.load());
    });
}

TEST(RWMutexTest, UpgradesRacingWritersAndReadersNeverDeadlock) {
    constexpr int rounds = 10000;
    runWithWatchdog(
        "upgrade/writer/reader stress",
        [] {
            RWMutex rw;
            // Guarded by rw; a and b always change together.
            long a = 0, b = 0;
            std::atomic<int> activeWriters{0}, activeReaders{0};
            std::atomic<int> violations{0};
            // Upgraders take turns: two readers that both upgrade would wait for
            // each other by design.
            std::mutex upgradeTurn;

            auto write = [&] {
                if (activeWriters.fetch_add(1) != 0)
                    ++violations;
                ++a;
                std::this_thread::yield();
                ++b;
                activeWriters.fetch_sub(1);
            };
            auto readCheck = [&] {
                if (activeWriters.load() != 0 || a != b)
                    ++violations;
            };

            std::vector<std::thread> threads;
            for (int t = 0; t < 2; ++t) {
                threads.emplace_back([&] {
                    for (int i = 0; i < rounds; ++i) {
                        std::lock_guard<std::mutex> turn(upgradeTurn);
                        rw.readLock();
                        ++activeReaders;
                        readCheck();
                        rw.writeLock();
                        if (activeReaders.load() != 1)
                            ++violations;
                        write();
                        if (i % 2 == 0) {
                            rw.readLock(); // read while writing
                            readCheck();
                            rw.readUnlock();
                        }
                        rw.writeUnlock();
                        readCheck();
                        --activeReaders;
                        rw.readUnlock();
                    }
                });
                threads.emplace_back([&] {
                    for (int i = 0; i < rounds; ++i) {
                        WriteLock lock(rw);
                        if (activeReaders.load() != 0)
                            ++violations;
                        write();
                    }
                });
            }
            for (int t = 0; t < 3; ++t) {
                threads.emplace_back([&, t] {
                    for (int i = 0; i < rounds; ++i) {
                        const bool taken = (t == 2 && i % 2 == 0) ? rw.tryReadLock() : (rw.readLock(), true);
                        if (!taken)
                            continue;
                        ++activeReaders;
                        readCheck();
                        if (i % 3 == 0) {
                            rw.readLock(); // re-entrant read, even past waiting writers
                            readCheck();
                            rw.readUnlock();
                        }
                        --activeReaders;
                        rw.readUnlock();
                    }
                });
            }
            for (std::thread& thread : threads)
                thread.join();
            EXPECT_EQ(violations.load(), 0);
            EXPECT_EQ(a, 4L * rounds);
            EXPECT_EQ(b, 4L * rounds);
        },
        240);
}
