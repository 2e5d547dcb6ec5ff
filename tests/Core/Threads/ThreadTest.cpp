#include "Core/Threads/Thread.h"
#include "Core/Threads/Condition.h"
#include "Core/Exception.h"
#include "Core/Threads/Mutex.h"
#include "Core/Threads/Semaphore.h"
#include "Core/System/ThreadServices.h"
#include "Core/Threads/ThreadIndex.h"

#include "Core/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <pthread.h>
#include <semaphore>
#include <set>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Ormel;
using namespace Ormel::Core;
using namespace Ormel::Core::Testing;
using namespace std::chrono_literals;

namespace {

// A thread whose body is a function given by the test.
class FunctionThread : public Thread {
public:
    explicit FunctionThread(std::function<void(FunctionThread&)> body, std::string name = "")
        : Thread(std::move(name)), body_(std::move(body)) {}
    ~FunctionThread() override { stop(); }

    int run() override {
        ++runs;
        body_(*this);
        return 42; // ignored: the thread still ends with code 0
    }

    void holdIndex(int index) { index_ = index; }

    std::atomic<int> runs{0};

private:
    std::function<void(FunctionThread&)> body_;
};

int indexOfNewThread() {
    int index = -1;
    std::thread([&] { index = getThreadIndex(); }).join();
    return index;
}

// Sets a flag when destroyed: shows that a thread's stack was unwound.
struct UnwindWitness {
    std::atomic<bool>& unwound;
    ~UnwindWitness() { unwound = true; }
};

} // namespace

TEST(ThreadIndexTest, EachThreadKeepsOneDistinctIndex) {
    constexpr int threadCount = 8;
    std::vector<int> first(threadCount), second(threadCount);
    std::latch allAsked(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&, i] {
            first[i] = getThreadIndex();
            allAsked.arrive_and_wait(); // all alive at once
            second[i] = getThreadIndex();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(first, second);
    const std::set<int> distinct(first.begin(), first.end());
    EXPECT_EQ(distinct.size(), static_cast<size_t>(threadCount));
    EXPECT_GE(*distinct.begin(), 1);
    EXPECT_EQ(getThreadIndex(), getThreadIndex());
}

TEST(ThreadIndexTest, ReleasedIndicesAreReusedMostRecentFirst) {
    const int x = indexOfNewThread();
    const int y = indexOfNewThread();
    EXPECT_GT(y, x) << "fresh indices count up";

    FunctionThread holderX([](FunctionThread&) {});
    FunctionThread holderY([](FunctionThread&) {});
    holderX.holdIndex(x);
    holderY.holdIndex(y);
    holderX.releaseIndex();
    holderY.releaseIndex();
    holderY.releaseIndex(); // holds none any more: no second entry
    EXPECT_EQ(holderX.getIndex(), -1);

    EXPECT_EQ(indexOfNewThread(), y);
    EXPECT_EQ(indexOfNewThread(), x);
    EXPECT_GT(indexOfNewThread(), y) << "queue empty again: a fresh index";

    {
        FunctionThread holder([](FunctionThread&) {});
        holder.holdIndex(x);
    } // the destructor hands the index back
    EXPECT_EQ(indexOfNewThread(), x);
}

TEST(ThreadTest, BodyRunsOnceAndJoinEndsRunning) {
    runWithWatchdog("join", [] {
        std::atomic<bool> onOwnThread{false};
        const pthread_t owner = pthread_self();
        FunctionThread thread([&](FunctionThread&) { onOwnThread = !pthread_equal(pthread_self(), owner); });
        EXPECT_FALSE(thread.isRunning());
        thread.join(); // never started: nothing to wait for

        thread.start();
        thread.join();
        EXPECT_FALSE(thread.isRunning());
        EXPECT_EQ(thread.runs.load(), 1);
        EXPECT_TRUE(onOwnThread.load());
        thread.stop(); // second join: nothing left to wait for
        EXPECT_EQ(thread.runs.load(), 1);
    });
}

TEST(ThreadTest, ThreadThatReturnedByItselfCanStartAgain) {
    runWithWatchdog("restart", [] {
        FunctionThread thread([](FunctionThread&) {});
        thread.start();
        // The entry clears the mark itself once run() has returned.
        EXPECT_TRUE(waitUntil([&] { return !thread.isRunning(); }));
        thread.start();
        thread.join();
        EXPECT_EQ(thread.runs.load(), 2);
    });
}

TEST(ThreadTest, StartNamesTheSystemThread) {
    char creatorName[16] = {};
    pthread_getname_np(pthread_self(), creatorName, sizeof creatorName);
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"", creatorName}, // no name given: the one inherited from the creator
        {"callbackThread", "callbackThread"},
        {"Parallel::Pool thread #12", "Parallel::Pool "},
        // 14 ASCII bytes then a 2-byte character: cut before the character.
        {"abcdefghijklmn\xc3\xa9xyz", "abcdefghijklmn"},
    };
    for (const Case& c : cases) {
        std::string seen;
        runWithWatchdog("naming", [&] {
            FunctionThread thread(
                [&](FunctionThread&) {
                    char name[16] = {};
                    pthread_getname_np(pthread_self(), name, sizeof name);
                    seen = name;
                },
                c.name);
            thread.start();
            thread.join();
        });
        EXPECT_EQ(seen, c.expected) << "name '" << c.name << "'";
    }
}

TEST(ThreadTest, SetPriorityMapsKindsAndIgnoresOthers) {
    runWithWatchdog("priority", [] {
        std::binary_semaphore finish{0};
        FunctionThread thread([&](FunctionThread&) { finish.acquire(); });
        thread.start();
        const id_t id = thread.getHandle().id;
        ASSERT_NE(id, 0u);
        auto niceness = [&] { return getpriority(PRIO_PROCESS, id); };

        struct Step {
            int kind;
            int expected;
        };
        std::vector<Step> steps = {{2, 2}, {3, 2}, {-1, 2}, {0, 0}};
        if (geteuid() == 0)
            steps.push_back({1, -2}); // raising needs the privilege
        for (const Step& step : steps) {
            thread.setPriority(step.kind);
            EXPECT_EQ(niceness(), step.expected) << "kind " << step.kind;
        }
        finish.release();
        thread.join();
    });
}

TEST(ThreadTest, EndLeavesTheBodyAndUnwindsItsStack) {
    runWithWatchdog("end", [] {
        std::atomic<bool> unwound{false}, pastEnd{false};
        FunctionThread thread([&](FunctionThread& self) {
            UnwindWitness witness{unwound};
            self.exitCurrent();
            pastEnd = true;
        });
        thread.start();
        EXPECT_TRUE(waitUntil([&] { return !thread.isRunning(); }));
        thread.join(); // frees the system thread that ended itself
        EXPECT_TRUE(unwound.load());
        EXPECT_FALSE(pastEnd.load());

        // Not running: end returns instead of ending the caller.
        thread.end();
        SUCCEED();
    });
}

TEST(ThreadTest, TerminateEndsABlockedThread) {
    runWithWatchdog("terminate", [] {
        Semaphore never(0);
        std::atomic<bool> entered{false}, unwound{false}, pastWait{false};
        FunctionThread thread([&](FunctionThread&) {
            UnwindWitness witness{unwound};
            entered = true;
            never.acquire(true);
            pastWait = true;
        });
        thread.terminate(); // not running: nothing happens
        thread.start();
        EXPECT_TRUE(waitUntil([&] { return entered.load(); }));
        thread.terminate();
        EXPECT_FALSE(thread.isRunning());
        EXPECT_TRUE(unwound.load());
        EXPECT_FALSE(pastWait.load());
    });
}

TEST(ThreadTest, TerminatedConditionWaiterLeavesNoTrace) {
    // A waiter ended inside Condition::wait must leave the waiter queue and
    // balance its mutex, or the next signal is lost to it.
    runWithWatchdog("terminate in wait", [] {
        Mutex mutex;
        Condition condition;
        std::atomic<bool> waiting{false};
        FunctionThread victim([&](FunctionThread&) {
            ThreadLock lock(mutex);
            waiting = true;
            condition.wait(mutex);
        });
        victim.start();
        EXPECT_TRUE(waitUntil([&] { return waiting.load(); }));
        {
            ThreadLock lock(mutex); // the victim is inside wait now
        }
        victim.terminate();
        EXPECT_TRUE(mutex.tryLock()) << "the ended waiter kept the mutex";
        mutex.unlock();

        bool woken = false;
        std::atomic<bool> nextWaiting{false};
        std::thread next([&] {
            ThreadLock lock(mutex);
            nextWaiting = true;
            while (!woken)
                condition.wait(mutex);
        });
        EXPECT_TRUE(waitUntil([&] { return nextWaiting.load(); }));
        {
            ThreadLock lock(mutex);
            woken = true;
            condition.signal();
        }
        next.join();
    });
}

TEST(ThreadServicesTest, JoinReportsTheExitCode) {
    runWithWatchdog("exit code", [] {
        const ThreadHandle handle = createThread([](void*) { return 7; }, nullptr);
        EXPECT_NE(handle.id, 0u);
        int exitCode = -1;
        joinThread(handle, &exitCode);
        EXPECT_EQ(exitCode, 7);

        const ThreadHandle ending = createThread([](void*) -> int { exitThread(); }, nullptr);
        joinThread(ending, &exitCode);
        EXPECT_EQ(exitCode, 0);
    });
}

TEST(ThreadServicesTest, SleepWaitsAtLeastTheGivenTime) {
    const auto start = std::chrono::steady_clock::now();
    Ormel::Core::sleep(30);
    EXPECT_GE(millisecondsSince(start), 30);
}
