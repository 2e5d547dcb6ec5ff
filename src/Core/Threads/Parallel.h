#pragma once
// Parallel job groups on the process-wide worker pool.
//
// A Parallel is a group of jobs: callbacks submitted with run() (or a range
// split into chunks with runRange()) go to the pool's shared queue, and wait()
// returns once every one of them has finished. The pool has ThreadCount - 1
// workers because the waiting thread works too: it runs the jobs of its group
// that no worker has taken yet, first submitted first. Jobs may create and
// wait for groups of their own, to any depth, without running out of threads.
// The queue is last in, first out across all groups: an idle worker takes the
// most recently submitted job.
//
// A job that throws does not stop its group: the error is logged and the job
// counts as done. The group counts its failed jobs and keeps the first
// failure's message, so the caller can tell a run with failures from a clean
// one. Exhausted memory (std::bad_alloc) is not swallowed: wait() rethrows it
// once all jobs have finished (see wait()).

#include "Core/Threads/Mutex.h"
#include "Core/Threads/Semaphore.h"
#include "Core/Threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace Ormel::Core {

class ParallelProgress;

class Parallel : public ThreadSafe {
public:
    // The unit of work. A job keeps its inputs and results in its own fields.
    class CallBack {
    public:
        virtual void run() = 0;
        virtual ~CallBack() = default;
    };

    class LambdaCallback : public CallBack {
    public:
        explicit LambdaCallback(std::function<void()> function) : function_(std::move(function)) {}
        // An empty function raises std::bad_function_call.
        void run() override { function_(); }

    private:
        std::function<void()> function_;
    };

    class Job;
    class Pool;
    class Thread;

    Parallel() = default;
    // Waits as wait() does, but cannot rethrow exhausted memory: when the
    // group is destroyed inside a job of another group, that job fails with
    // it in turn (so it reaches the outer waiting caller); otherwise it has
    // only been logged. Then ends the group's progress and frees the jobs.
    ~Parallel() override;

    // Submits a callback. It becomes the group's (deleted right after it has
    // run) when deleteJobsWhenDone is set; otherwise it stays the caller's,
    // who may read its results after wait().
    Parallel& run(CallBack* callback);
    // Submits a copy of the function.
    Parallel& run(std::function<void()> function);
    // Submits body(first, last) for consecutive chunks [first, last) covering
    // [begin, end). The chunks depend only on the range and chunkSize (0 splits
    // it into at most 1,024 chunks), never on the number of workers.
    Parallel& runRange(int64_t begin, int64_t end, const std::function<void(int64_t, int64_t)>& body,
                       int64_t chunkSize = 0);

    // Gives the group a progress, once (later calls do nothing). With a step
    // count of 0 or more every finished job advances it one step; with a
    // negative one it has no known step count and jobs do not advance it.
    void startProgress(const std::string& name, int32_t stepCount);
    ParallelProgress* getProgress() const { return progress_.load(std::memory_order_acquire); }

    // Returns when every job submitted before has finished, running this
    // group's untaken jobs on the calling thread meanwhile. When a job ran out
    // of memory, rethrows that std::bad_alloc once, after all have finished.
    void wait();

    // Jobs that ended with an exception, over the group's life.
    int32_t getFailedJobCount() const;
    bool hasFailures() const { return getFailedJobCount() > 0; }
    // The message of the first of them (empty when none failed).
    std::string getFirstFailureMessage() const;

    // When true, each job and its callback are deleted right after running.
    bool deleteJobsWhenDone = false;

private:
    friend class Job;

    void submit(CallBack* callback, bool internal);
    // Runs untaken jobs of the group met since the last walk.
    void walkJobs(Pool& pool);
    // wait() without rethrowing: exhausted memory stays in outOfMemory_.
    void waitForJobs();
    std::exception_ptr takeOutOfMemory();
    void recordFailure(const char* message, std::exception_ptr outOfMemory);
    void advanceProgress();

    int32_t pending_ = 0;
    Mutex pendingMutex_;
    Semaphore done_{0};
    std::atomic<ParallelProgress*> progress_{nullptr};
    Mutex jobListMutex_;
    std::list<Job*> jobs_;
    // The last entry a walk of jobs_ has passed; every job before it has been
    // taken by some thread. Guarded by the job-list mutex.
    std::list<Job*>::iterator walked_;
    bool walkedAny_ = false;
    bool countSteps_ = false;

    mutable Mutex failureMutex_;
    int32_t failedJobs_ = 0;
    std::string firstFailure_;
    std::exception_ptr outOfMemory_;
};

// One submitted callback. Queued in the pool (an intrusive doubly linked list)
// until exactly one thread, a worker or its group's waiting thread, takes it.
class Parallel::Job {
public:
    Job(Parallel* group, CallBack* callback, bool deleteWhenDone, bool ownsCallback);
    // Deletes the callback when it is the job's; a job deleted when done also
    // clears its entry in the group's job list.
    ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Runs the callback on the calling thread, logs and records what it
    // throws, deletes the job when so created, advances the group's progress
    // and signals the group. Touches nothing of the job or the group after
    // the signal.
    void execute();

private:
    friend class Parallel;
    friend class Pool;

    Job* previous_ = nullptr;
    Job* next_ = nullptr;
    // Both guarded by the pool's mutex.
    bool queued_ = false;
    bool taken_ = false;
    Parallel* group_;
    CallBack* callback_;
    bool deleteWhenDone_;
    bool ownsCallback_;
    std::list<Job*>::iterator entry_;
};

class Parallel::Pool : public ThreadSafe {
public:
    // The pool, created on first use with getThreadCount() - 1 workers; it is
    // destroyed at normal program exit (workers told to end and joined).
    static Pool* instance();

    // The Core setting ThreadCount (the processor count until set). Setting it
    // creates the pool when it does not exist yet, otherwise resizes it to
    // threadCount - 1 workers; the value is kept even when the resize is
    // refused.
    static void setThreadCount(int32_t threadCount);
    static int32_t getThreadCount();
    // The product's display name, for the restart message.
    static void setDisplayProductName(const std::string& name);

    // Replaces all workers by count new ones (none for 0 or less). Throws
    // ExceptionCore "%s must be restarted to apply this change\n" while jobs
    // are queued (workers and jobs stay as they are), and when called from
    // one of the pool's own workers.
    void resize(int32_t count);

    int32_t getWorkerCount() const;
    // The workers' names, by worker number.
    std::vector<std::string> getWorkerNames() const;

    ~Pool() override;

private:
    friend class Parallel;
    friend class Parallel::Thread;

    explicit Pool(int32_t workerCount);
    void startWorkers(int32_t count);
    // Tells every worker to end and joins them.
    void stopWorkers();

    void enqueue(Job* job);
    // The worker side: the head job, or null when the queue is empty.
    Job* takeHead();
    enum class Take { Taken, Elsewhere, NotQueuedYet };
    // The waiting side: takes the job when it is queued and no worker is
    // already bound to take a queued job (Taken); Elsewhere when another
    // thread has it or is bound to take a queued job; NotQueuedYet while its
    // submission is still under way.
    Take takeIfQueued(Job* job);
    void unlink(Job* job);

    Semaphore semaphore_{0};
    std::vector<Parallel::Thread*> workers_;
    Job* head_ = nullptr;
    // Serialises resizes; held while workers are replaced.
    mutable Mutex workersMutex_;
};

class Parallel::Thread : public ::Ormel::Core::Thread {
public:
    // Named "Parallel::Pool thread #" followed by the number.
    Thread(Pool& pool, int32_t number);
    ~Thread() override;
    // Takes and runs jobs until it is handed a count without a queued job.
    int run() override;
    int32_t getNumber() const { return number_; }

private:
    Pool& pool_;
    int32_t number_;
};

} // namespace Ormel::Core
