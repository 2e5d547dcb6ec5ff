#include "Core/Threads/Parallel.h"

#include "Core/Startup/CoreSelfTests.h"
#include "Core/Exception.h"
#include "Core/ParallelTestSupport.h"
#include "Core/Events/Progress.h"
#include "Core/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cstring>
#include <functional>
#include <latch>
#include <map>
#include <mutex>
#include <new>
#include <pthread.h>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Ormel;
using namespace Ormel::Core;
using namespace Ormel::Core::Testing;

namespace {

// Records, from any thread, the order in which jobs ran and on which thread.
struct RunLog {
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;

    void note(int what) {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(what);
        threads.push_back(std::this_thread::get_id());
    }
    std::size_t size() {
        std::lock_guard<std::mutex> lock(mutex);
        return order.size();
    }
};

// Occupies every worker of the pool until released, so that what is submitted
// meanwhile stays queued. Waits until each worker has really taken its job.
class BusyWorkers {
public:
    explicit BusyWorkers(int workers) : started_(workers), release_(1) {
        for (int i = 0; i < workers; ++i) {
            group_.run([this] {
                started_.count_down();
                release_.wait();
            });
        }
        started_.wait();
    }
    ~BusyWorkers() { release(); }
    void release() {
        if (!released_) {
            released_ = true;
            release_.count_down();
            group_.wait();
        }
    }

private:
    Parallel group_;
    std::latch started_;
    std::latch release_;
    bool released_ = false;
};

// A callback kept by the caller: holds its result and reports its deletion.
class SquareCallback : public Parallel::CallBack {
public:
    SquareCallback(int input, std::atomic<int>* deletions) : input_(input), deletions_(deletions) {}
    ~SquareCallback() override { deletions_->fetch_add(1); }
    void run() override { result = input_ * input_; }

    int result = -1;

private:
    int input_;
    std::atomic<int>* deletions_;
};

std::string systemThreadName() {
    char name[64] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

} // namespace

TEST(ParallelTest, ThreadCountFiveGivesFourNamedWorkers) {
    runWithWatchdog("worker names", [] {
        ThreadCountScope scope(5);
        Parallel::Pool& pool = *Parallel::Pool::instance();
        EXPECT_EQ(pool.getWorkerCount(), 4);
        EXPECT_EQ(pool.getWorkerNames(),
                  (std::vector<std::string>{"Parallel::Pool thread #0", "Parallel::Pool thread #1",
                                            "Parallel::Pool thread #2", "Parallel::Pool thread #3"}));

        // Five jobs that can only finish together: the four workers and the
        // waiting thread each run one. The system keeps 15 bytes of a name.
        std::barrier together(5);
        std::mutex mutex;
        std::vector<std::string> names;
        std::set<std::thread::id> threads;
        Parallel group;
        for (int i = 0; i < 5; ++i) {
            group.run([&] {
                together.arrive_and_wait();
                std::lock_guard<std::mutex> lock(mutex);
                names.push_back(systemThreadName());
                threads.insert(std::this_thread::get_id());
            });
        }
        const std::string caller = systemThreadName();
        group.wait();
        EXPECT_EQ(threads.size(), 5u);
        EXPECT_TRUE(threads.count(std::this_thread::get_id()));
        int workerNamed = 0;
        for (const std::string& name : names)
            workerNamed += name == std::string("Parallel::Pool thread #0").substr(0, 15) ? 1 : 0;
        EXPECT_EQ(workerNamed, caller == "Parallel::Pool " ? 5 : 4);
    });
}

TEST(ParallelTest, ResizingReplacesWorkersAndNoCountMeansNone) {
    runWithWatchdog("resize", [] {
        ThreadCountScope scope(3);
        Parallel::Pool& pool = *Parallel::Pool::instance();
        struct Case {
            int32_t workers;
            int32_t expected;
        };
        for (const Case& c : {Case{2, 2}, Case{6, 6}, Case{0, 0}, Case{-3, 0}, Case{1, 1}}) {
            pool.resize(c.workers);
            EXPECT_EQ(pool.getWorkerCount(), c.expected) << c.workers;
            // Whatever the count, a group still completes.
            std::atomic<int> ran{0};
            Parallel group;
            for (int i = 0; i < 20; ++i)
                group.run([&] { ran.fetch_add(1); });
            group.wait();
            EXPECT_EQ(ran.load(), 20);
        }
    });
}

TEST(ParallelTest, WithoutWorkersJobsRunOnlyInWaitInSubmissionOrder) {
    runWithWatchdog("no workers", [] {
        ThreadCountScope scope(1);
        EXPECT_EQ(Parallel::Pool::instance()->getWorkerCount(), 0);
        RunLog log;
        Parallel group;
        for (int i = 0; i < 6; ++i)
            group.run([&log, i] { log.note(i); });
        EXPECT_EQ(log.size(), 0u);
        group.wait();
        EXPECT_EQ(log.order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        for (std::thread::id thread : log.threads)
            EXPECT_EQ(thread, std::this_thread::get_id());
    });
}

TEST(ParallelTest, WaitingThreadRunsItsQueuedJobsFirstSubmittedFirst) {
    runWithWatchdog("waiter runs own jobs", [] {
        ThreadCountScope scope(2);
        BusyWorkers busy(1);
        RunLog log;
        Parallel group;
        for (int i = 0; i < 5; ++i)
            group.run([&log, i] { log.note(i); });
        group.wait();
        EXPECT_EQ(log.order, (std::vector<int>{0, 1, 2, 3, 4}));
        for (std::thread::id thread : log.threads)
            EXPECT_EQ(thread, std::this_thread::get_id());
    });
}

TEST(ParallelTest, FreedWorkerTakesTheMostRecentlySubmittedJob) {
    runWithWatchdog("LIFO queue", [] {
        ThreadCountScope scope(2);
        RunLog log;
        Parallel first;
        Parallel second;
        {
            BusyWorkers busy(1);
            first.run([&] { log.note(1); });
            second.run([&] { log.note(2); });
            second.run([&] { log.note(3); });
        }
        ASSERT_TRUE(waitUntil([&] { return log.size() == 3; }));
        first.wait();
        second.wait();
        EXPECT_EQ(log.order, (std::vector<int>{3, 2, 1}));
    });
}

TEST(ParallelTest, WaitWithoutJobsAndRepeatedWaits) {
    runWithWatchdog("waits", [] {
        ThreadCountScope scope(3);
        Parallel group;
        group.wait();
        group.wait();
        std::atomic<int> ran{0};
        group.run([&] { ran.fetch_add(1); });
        group.wait();
        EXPECT_EQ(ran.load(), 1);
        group.wait();
        // Jobs submitted after a wait are waited for by the next one.
        for (int i = 0; i < 10; ++i)
            group.run([&] { ran.fetch_add(1); });
        group.wait();
        EXPECT_EQ(ran.load(), 11);
    });
}

TEST(ParallelTest, DestroyingAGroupRunsAllItsJobs) {
    for (int threads : {1, 2, 4}) {
        runWithWatchdog("destructor waits", [threads] {
            ThreadCountScope scope(threads);
            std::atomic<int> ran{0};
            {
                Parallel group;
                for (int i = 0; i < 50; ++i)
                    group.run([&] { ran.fetch_add(1); });
            }
            EXPECT_EQ(ran.load(), 50) << threads;
        });
    }
}

TEST(ParallelTest, JobsSubmittedByAJobOfTheSameGroupAreWaitedFor) {
    for (int threads : {1, 3}) {
        runWithWatchdog("self-feeding group", [threads] {
            ThreadCountScope scope(threads);
            std::atomic<int> ran{0};
            Parallel group;
            std::function<void(int)> spawn = [&](int depth) {
                ran.fetch_add(1);
                if (depth > 0) {
                    group.run([&, depth] { spawn(depth - 1); });
                    group.run([&, depth] { spawn(depth - 1); });
                }
            };
            group.run([&] { spawn(6); });
            group.wait();
            EXPECT_EQ(ran.load(), 127) << threads;
        });
    }
}

TEST(ParallelTest, CallbacksStayTheCallersUnlessDeletedWhenDone) {
    runWithWatchdog("callback ownership", [] {
        ThreadCountScope scope(3);
        std::atomic<int> deletions{0};
        std::vector<SquareCallback*> kept;
        {
            Parallel group;
            for (int i = 0; i < 8; ++i) {
                kept.push_back(new SquareCallback(i, &deletions));
                group.run(kept.back());
            }
            group.wait();
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(kept[static_cast<std::size_t>(i)]->result, i * i);
        }
        // The group freed its records, not the callbacks.
        EXPECT_EQ(deletions.load(), 0);
        for (SquareCallback* callback : kept)
            delete callback;
        deletions = 0;

        Parallel owning;
        owning.deleteJobsWhenDone = true;
        for (int i = 0; i < 8; ++i)
            owning.run(new SquareCallback(i, &deletions));
        owning.wait();
        EXPECT_EQ(deletions.load(), 8);
    });
}

TEST(ParallelTest, FailingJobsAreLoggedCountedAndTheOthersStillRun) {
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::string message;
        // Printed this many times, once followed by lineEnd.
        int printed;
        std::string lineEnd;
    };
    const std::vector<Case> cases = {
        // Once at EXCEPTION (unchanged), once at ERR with a line break.
        {"engine exception", [] { throw ExceptionCore("job %d failed", "", "", 0, 7); }, "job 7 failed", 2,
         "\n"},
        {"standard exception", [] { throw std::runtime_error("bad input"); }, "bad input", 1, ""},
        {"anything else", [] { throw 42; }, "unhandled exception received from a parallel job", 1, ""},
    };
    for (const Case& c : cases) {
        for (int threads : {1, 3}) {
            runWithWatchdog("failing job", [&c, threads] {
                ThreadCountScope scope(threads);
                ConsoleCapture console;
                std::atomic<int> ran{0};
                Parallel group;
                group.startProgress("Failing", 5);
                for (int i = 0; i < 5; ++i) {
                    group.run([&, i] {
                        if (i == 2)
                            c.fail();
                        ran.fetch_add(1);
                    });
                }
                group.wait();
                EXPECT_EQ(ran.load(), 4) << c.what;
                EXPECT_EQ(group.getFailedJobCount(), 1) << c.what;
                EXPECT_TRUE(group.hasFailures());
                EXPECT_EQ(group.getFirstFailureMessage(), c.message) << c.what;
                // The failed job still counts as a step.
                EXPECT_EQ(group.getProgress()->getCurrentStep(), 5) << c.what;
                // Other jobs' progress may be drawn between two messages.
                const std::string text = console.text();
                int printed = 0;
                for (auto at = text.find(c.message); at != std::string::npos;
                     at = text.find(c.message, at + 1))
                    ++printed;
                EXPECT_EQ(printed, c.printed) << c.what << ": " << text;
                EXPECT_TRUE(console.contains(c.message + c.lineEnd)) << c.what << ": " << text;
            });
        }
    }
}

TEST(ParallelTest, FirstFailureIsKeptAndACleanRunHasNone) {
    runWithWatchdog("failure record", [] {
        ThreadCountScope scope(1);
        ConsoleCapture console;
        Parallel clean;
        for (int i = 0; i < 4; ++i)
            clean.run([] {});
        clean.wait();
        EXPECT_EQ(clean.getFailedJobCount(), 0);
        EXPECT_FALSE(clean.hasFailures());
        EXPECT_EQ(clean.getFirstFailureMessage(), "");

        Parallel failing;
        for (int i = 0; i < 4; ++i)
            failing.run([i] {
                if (i % 2 == 1)
                    throw std::runtime_error("failure " + std::to_string(i));
            });
        failing.wait();
        EXPECT_EQ(failing.getFailedJobCount(), 2);
        EXPECT_EQ(failing.getFirstFailureMessage(), "failure 1");
    });
}

TEST(ParallelTest, ExhaustedMemoryReachesTheWaitingCallerAndThePoolStaysUsable) {
    struct Case {
        const char* what;
        // Fills the group; the job at index 3 runs out of memory, one way or another.
        std::function<void(Parallel&, std::atomic<int>&)> fill;
    };
    const std::vector<Case> cases = {
        {"job throws",
         [](Parallel& group, std::atomic<int>& ran) {
             for (int i = 0; i < 6; ++i)
                 group.run([&ran, i] {
                     if (i == 3)
                         throw std::bad_alloc();
                     ran.fetch_add(1);
                 });
         }},
        {"nested group waited for explicitly",
         [](Parallel& group, std::atomic<int>& ran) {
             for (int i = 0; i < 6; ++i)
                 group.run([&ran, i] {
                     if (i == 3) {
                         Parallel inner;
                         inner.run([] { throw std::bad_alloc(); });
                         inner.wait();
                     }
                     ran.fetch_add(1);
                 });
         }},
        {"nested group destroyed without wait",
         [](Parallel& group, std::atomic<int>& ran) {
             for (int i = 0; i < 6; ++i)
                 group.run([&ran, i] {
                     if (i == 3) {
                         Parallel inner;
                         inner.run([] { throw std::bad_alloc(); });
                     } else {
                         ran.fetch_add(1);
                     }
                 });
         }},
    };
    for (const Case& c : cases) {
        for (int threads : {1, 3}) {
            runWithWatchdog("out of memory", [&c, threads] {
                ThreadCountScope scope(threads);
                ConsoleCapture console;
                std::atomic<int> ran{0};
                Parallel group;
                c.fill(group, ran);
                EXPECT_THROW(group.wait(), std::bad_alloc) << c.what;
                EXPECT_EQ(ran.load(), 5) << c.what;
                EXPECT_EQ(group.getFailedJobCount(), 1) << c.what;
                EXPECT_EQ(group.getFirstFailureMessage(), "Not enough available memory") << c.what;
                EXPECT_TRUE(console.contains("Error : Not enough available memory\n")) << c.what;
                // Delivered once.
                EXPECT_NO_THROW(group.wait());

                Parallel after;
                std::atomic<int> later{0};
                for (int i = 0; i < 40; ++i)
                    after.run([&] { later.fetch_add(1); });
                after.wait();
                EXPECT_EQ(later.load(), 40) << c.what;
            });
        }
    }
}

TEST(ParallelTest, NestedGroupsNeverDeadlock) {
    for (int threads : {1, 2, 3, 8}) {
        runWithWatchdog("nested groups", [threads] {
            ThreadCountScope scope(threads);
            std::atomic<int> leaves{0};
            {
                Parallel outer;
                for (int i = 0; i < 8; ++i) {
                    outer.run([&] {
                        Parallel middle;
                        for (int j = 0; j < 8; ++j) {
                            middle.run([&] {
                                Parallel inner;
                                for (int k = 0; k < 8; ++k)
                                    inner.run([&] { leaves.fetch_add(1); });
                                inner.wait();
                            });
                        }
                        // middle waits in its destructor
                    });
                }
            }
            EXPECT_EQ(leaves.load(), 512) << threads;
        });
    }
}

TEST(ParallelTest, CoreSelfTestsAnswerTrueFalseTrue) {
    runWithWatchdog(
        "self-tests",
        [] {
            // The recursive test sleeps 27,000 times 1 ms: enough threads keep it short.
            ThreadCountScope scope(32);
            const std::vector<UnitTestCase*>& tests = getCoreSelfTests();
            ASSERT_EQ(tests.size(), 3u);
            const char* names[] = {"OK", "KO", "ParallelJobRecursive"};
            const char* descriptions[] = {"This test cases always returns true",
                                          "This test cases always returns false",
                                          "Test parallel jobs pool recursively"};
            const bool results[] = {true, false, true};
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(tests[i]->getModuleName(), "Core");
                EXPECT_EQ(tests[i]->getName(), names[i]);
                EXPECT_EQ(tests[i]->getDescription(), descriptions[i]);
                EXPECT_EQ(tests[i]->getPosition(), static_cast<int64_t>(i));
                EXPECT_EQ(tests[i]->run(), results[i]) << names[i];
            }
        },
        120);
}

TEST(ParallelTest, RangeCoversEveryIndexOnceWhateverTheChunks) {
    struct Case {
        int64_t begin;
        int64_t end;
        int64_t chunk;
    };
    const std::vector<Case> cases = {
        {0, 1000, 0}, {0, 1000, 1}, {5, 1000, 7}, {-50, 50, 1000}, {0, 5000, 0}, {3, 4, 0},
    };
    for (const Case& c : cases) {
        runWithWatchdog("range", [&c] {
            ThreadCountScope scope(3);
            std::vector<std::atomic<int>> hits(static_cast<std::size_t>(c.end - c.begin));
            Parallel group;
            group.runRange(
                c.begin, c.end,
                [&](int64_t first, int64_t last) {
                    ASSERT_LT(first, last);
                    if (c.chunk > 0) {
                        ASSERT_LE(last - first, c.chunk);
                    }
                    for (int64_t i = first; i < last; ++i)
                        hits[static_cast<std::size_t>(i - c.begin)].fetch_add(1);
                },
                c.chunk);
            group.wait();
            for (std::size_t i = 0; i < hits.size(); ++i)
                ASSERT_EQ(hits[i].load(), 1)
                    << c.begin << ".." << c.end << " chunk " << c.chunk << " index " << i;
        });
    }
    // An empty or reversed range submits nothing.
    ThreadCountScope scope(2);
    std::atomic<int> calls{0};
    Parallel group;
    group.runRange(10, 10, [&](int64_t, int64_t) { calls.fetch_add(1); });
    group.runRange(10, 3, [&](int64_t, int64_t) { calls.fetch_add(1); });
    group.wait();
    EXPECT_EQ(calls.load(), 0);
}

TEST(ParallelTest, ResultsDoNotDependOnTheWorkerCount) {
    // A floating-point sum whose value depends on the order of additions: the
    // per-chunk partial sums, combined in chunk order, must come out the same
    // to the last bit for every worker count.
    constexpr int64_t count = 200000;
    auto compute = [](int threads) {
        ThreadCountScope scope(threads);
        std::mutex mutex;
        std::map<int64_t, double> partial; // by chunk start
        Parallel group;
        group.runRange(0, count, [&](int64_t first, int64_t last) {
            double sum = 0.0;
            for (int64_t i = first; i < last; ++i)
                sum += 1.0 / static_cast<double>(i + 1) * (i % 3 == 0 ? -1.0 : 1.0);
            std::lock_guard<std::mutex> lock(mutex);
            partial[first] = sum;
        });
        group.wait();
        double total = 0.0;
        for (const auto& [first, sum] : partial)
            total += sum;
        return std::make_pair(total, partial.size());
    };
    runWithWatchdog("worker-count independence", [&] {
        const auto reference = compute(1);
        for (int threads : {2, 3, 5, 8}) {
            const auto result = compute(threads);
            EXPECT_EQ(std::memcmp(&result.first, &reference.first, sizeof(double)), 0) << threads;
            EXPECT_EQ(result.second, reference.second) << threads;
        }
    });
}

TEST(ParallelTest, GroupProgressCountsJobsAsSteps) {
    runWithWatchdog("group progress", [] {
        ThreadCountScope scope(3);
        ConsoleCapture console;
        {
            Parallel group;
            group.startProgress("Import Files", 3);
            ParallelProgress* progress = group.getProgress();
            ASSERT_NE(progress, nullptr);
            group.startProgress("Ignored", 9);
            EXPECT_EQ(group.getProgress(), progress);
            EXPECT_EQ(progress->getName(), "Import Files");
            EXPECT_EQ(progress->getStepCount(), 3);
            for (int i = 0; i < 3; ++i)
                group.run([] {});
            group.wait();
            EXPECT_EQ(progress->getCurrentStep(), 3);
            EXPECT_DOUBLE_EQ(progress->getProgress(), 1.0);
        }
        {
            Parallel group;
            group.startProgress("Unknown length", -1);
            for (int i = 0; i < 3; ++i)
                group.run([] {});
            group.wait();
            EXPECT_EQ(group.getProgress()->getStepCount(), -1);
            EXPECT_EQ(group.getProgress()->getCurrentStep(), 0);
        }
    });
}

TEST(ParallelTest, RestartMessageWhileJobsAreQueued) {
    runWithWatchdog("refused resize", [] {
        ThreadCountScope scope(2);
        Parallel::Pool::setDisplayProductName("Ormel Studio");
        std::atomic<int> ran{0};
        Parallel group;
        {
            BusyWorkers busy(1);
            group.run([&] { ran.fetch_add(1); });
            try {
                Parallel::Pool::setThreadCount(4);
                ADD_FAILURE() << "the resize was not refused";
            } catch (const ExceptionCore& exception) {
                EXPECT_EQ(exception.getMessage(), "Ormel Studio must be restarted to apply this change\n");
            }
            // The setting keeps its new value; the pool keeps its worker and the job.
            EXPECT_EQ(Parallel::Pool::getThreadCount(), 4);
            EXPECT_EQ(Parallel::Pool::instance()->getWorkerCount(), 1);
        }
        group.wait();
        EXPECT_EQ(ran.load(), 1);
        Parallel::Pool::setThreadCount(4);
        EXPECT_EQ(Parallel::Pool::instance()->getWorkerCount(), 3);
        Parallel::Pool::setDisplayProductName("Ormel");
    });
}

TEST(ParallelTest, AWorkerCannotResizeItsOwnPool) {
    runWithWatchdog("resize from a worker", [] {
        ThreadCountScope scope(2);
        std::atomic<bool> refused{false};
        std::latch done(1);
        Parallel group;
        // Runs on the one worker: this thread waits on the latch, not the group.
        group.run([&] {
            try {
                Parallel::Pool::instance()->resize(2);
            } catch (const ExceptionCore&) {
                refused = true;
            }
            done.count_down();
        });
        done.wait();
        group.wait();
        EXPECT_TRUE(refused.load());
        EXPECT_EQ(Parallel::Pool::instance()->getWorkerCount(), 1);
    });
}
