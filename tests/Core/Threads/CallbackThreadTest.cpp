#include "Core/Threads/ThreadCallbacks.h"

#include "Core/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <semaphore>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Ormel::Core;
using namespace Ormel::Core::Testing;
using namespace std::chrono_literals;

namespace {

// Records what the posted calls did, from any thread.
struct Journal {
    std::mutex mutex;
    std::vector<int> order;
    std::vector<pthread_t> threads;

    void note(int what) {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(what);
        threads.push_back(pthread_self());
    }
    std::vector<int> snapshot() {
        std::lock_guard<std::mutex> lock(mutex);
        return order;
    }
};

// Distinct addresses standing for three event registrations.
int ownerA, ownerB, ownerC;

} // namespace

TEST(CallbackThreadTest, FirstPostStartsTheThread) {
    runWithWatchdog("first post", [] {
        ThreadCallbacks callbacks;
        EXPECT_FALSE(callbacks.isRunning());
        EXPECT_EQ(callbacks.getName(), "callbackThread");
        std::binary_semaphore ran{0};
        callbacks.post(&ownerA, [&] { ran.release(); });
        EXPECT_TRUE(callbacks.isRunning());
        ran.acquire();
    });
}

TEST(CallbackThreadTest, CallsFromSeveralThreadsRunInPostingOrderOnTheCallbackThread) {
    runWithWatchdog("posting order", [] {
        Journal journal;
        {
            ThreadCallbacks callbacks;
            // Posts wait while a call runs, so the posters take turns.
            for (int i = 1; i <= 3; ++i) {
                std::thread poster([&, i] { callbacks.post(&ownerA, [&, i] { journal.note(i); }); });
                poster.join();
            }
            EXPECT_TRUE(waitUntil([&] { return journal.snapshot().size() == 3; }));
        }
        EXPECT_EQ(journal.order, (std::vector<int>{1, 2, 3}));
        ASSERT_EQ(journal.threads.size(), 3u);
        for (pthread_t thread : journal.threads) {
            EXPECT_TRUE(pthread_equal(thread, journal.threads[0]));
            EXPECT_FALSE(pthread_equal(thread, pthread_self()));
        }
    });
}

TEST(CallbackThreadTest, NullOwnerAndThrowingCallsDoNotStopTheThread) {
    runWithWatchdog("dropped and failing calls", [] {
        Journal journal;
        ThreadCallbacks callbacks;
        callbacks.post(nullptr, [&] { journal.note(1); });
        callbacks.post(&ownerA, [&] {
            journal.note(2);
            throw std::runtime_error("callback failure");
        });
        callbacks.post(&ownerA, [] { throw 5; });
        callbacks.post(&ownerA, [&] { journal.note(3); });
        EXPECT_TRUE(waitUntil([&] { return journal.snapshot().size() == 2; }));
        EXPECT_EQ(journal.snapshot(), (std::vector<int>{2, 3}));
    });
}

TEST(CallbackThreadTest, CallMayPostAndForgetReentrantly) {
    runWithWatchdog("re-entrant calls", [] {
        Journal journal;
        ThreadCallbacks callbacks;
        {
            ThreadLock hold(callbacks.getMutex()); // both posted before the first runs
            callbacks.post(&ownerA, [&] {
                journal.note(1);
                callbacks.post(&ownerB, [&] { journal.note(2); });
                callbacks.post(&ownerC, [&] { journal.note(3); });
                callbacks.forgetOwner(&ownerB);
            });
            callbacks.post(&ownerA, [&] { journal.note(4); });
        }
        EXPECT_TRUE(waitUntil([&] { return journal.snapshot().size() == 3; }));
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(journal.snapshot(), (std::vector<int>{1, 4, 3}));
    });
}

TEST(CallbackThreadTest, ForgetOwnerWaitsForTheOwnersRunningCall) {
    runWithWatchdog("forgetOwner", [] {
        Journal journal;
        ThreadCallbacks callbacks;
        std::binary_semaphore started{0}, proceed{0};
        std::atomic<bool> firstEnded{false}, forgotten{false}, ranAfterForget{false};
        {
            // Posts wait while a call runs: queue everything before the first runs.
            ThreadLock hold(callbacks.getMutex());
            callbacks.post(&ownerA, [&] {
                started.release();
                proceed.acquire();
                std::this_thread::sleep_for(20ms);
                firstEnded = true;
            });
            callbacks.post(&ownerB, [&] { journal.note(1); });
            callbacks.post(&ownerA, [&] {
                ranAfterForget = forgotten.load();
                journal.note(2);
            });
            callbacks.post(&ownerC, [&] { journal.note(3); });
            callbacks.post(&ownerB, [&] { journal.note(4); });
        }
        started.acquire();

        std::atomic<bool> endedBeforeReturn{false};
        std::thread forgetter([&] {
            callbacks.forgetOwner(&ownerA);
            endedBeforeReturn = firstEnded.load();
            forgotten = true;
        });
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(forgotten.load()) << "returned while a call of the owner was running";
        proceed.release();
        forgetter.join();
        EXPECT_TRUE(endedBeforeReturn.load());

        // The other owners' calls all run, in posting order. The owner's queued
        // call may have run before forgetOwner got in, never after it returned.
        std::vector<int> others;
        EXPECT_TRUE(waitUntil([&] {
            others.clear();
            for (int what : journal.snapshot())
                if (what != 2)
                    others.push_back(what);
            return others.size() == 3;
        }));
        EXPECT_EQ(others, (std::vector<int>{1, 3, 4}));
        EXPECT_FALSE(ranAfterForget.load());
    });
}

TEST(CallbackThreadTest, PostAfterStopIsDroppedAndALaterPostStartsAnew) {
    runWithWatchdog("stop", [] {
        Journal journal;
        ThreadCallbacks callbacks;
        callbacks.post(&ownerA, [&] {
            journal.note(1);
            callbacks.stop();
            callbacks.post(&ownerA, [&] { journal.note(2); }); // dropped: stop pending
        });
        EXPECT_TRUE(waitUntil([&] { return !callbacks.isRunning(); }));

        callbacks.post(&ownerA, [&] { journal.note(3); });
        EXPECT_TRUE(waitUntil([&] { return journal.snapshot().size() == 2; }));
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(journal.snapshot(), (std::vector<int>{1, 3}));
    });
}

TEST(CallbackThreadTest, DestructionDropsTheCallsStillQueued) {
    runWithWatchdog("destruction", [] {
        { ThreadCallbacks neverStarted; }
        std::atomic<int> ran{0};
        auto token = std::make_shared<int>(0);
        std::weak_ptr<int> watch = token;
        {
            ThreadCallbacks callbacks;
            {
                ThreadLock hold(callbacks.getMutex()); // queue all before the first runs
                callbacks.post(&ownerA, [&] {
                    ++ran;
                    callbacks.stop(); // the loop ends after this call
                });
                for (int i = 0; i < 5; ++i)
                    callbacks.post(&ownerA, [&ran, token] { ++ran; });
                token.reset();
            }
            EXPECT_TRUE(waitUntil([&] { return ran.load() == 1 && !callbacks.isRunning(); }));
        }
        EXPECT_EQ(ran.load(), 1);
        EXPECT_TRUE(watch.expired()) << "queued calls were not destroyed with the thread";
    });
}
