#include "Core/Threads/Parallel.h"

#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Events/Progress.h"

#include <cxxabi.h>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace Ormel::Core {

namespace {

constexpr const char* OUT_OF_MEMORY_MESSAGE = "Not enough available memory";
constexpr const char* UNKNOWN_FAILURE_MESSAGE = "unhandled exception received from a parallel job";
constexpr int64_t DEFAULT_RANGE_CHUNKS = 1024;

// Where exhausted memory met by a group destroyed without wait() goes: the
// slot of the job the destroying thread is running, if any.
thread_local std::exception_ptr* enclosingJobOutOfMemory = nullptr;

// Logging a failure must not fail the job runner in turn (it may itself run
// out of memory); a thread being ended is let through.
template <typename Print> void logQuietly(const Print& print) {
    try {
        print();
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
    }
}

} // namespace

// -------------------------------------------------------------------- Job

Parallel::Job::Job(Parallel* group, CallBack* callback, bool deleteWhenDone, bool ownsCallback)
    : group_(group), callback_(callback), deleteWhenDone_(deleteWhenDone), ownsCallback_(ownsCallback) {}

Parallel::Job::~Job() {
    if (ownsCallback_)
        delete callback_;
    if (deleteWhenDone_) {
        ThreadLock lock(group_->jobListMutex_);
        *entry_ = nullptr;
    }
}

void Parallel::Job::execute() {
    Parallel* group = group_;
    ParallelProgress::pushRunning(group->getProgress());
    std::exception_ptr nestedOutOfMemory;
    std::exception_ptr* outerSlot = enclosingJobOutOfMemory;
    enclosingJobOutOfMemory = &nestedOutOfMemory;
    try {
        callback_->run();
    } catch (const Exception& exception) {
        logQuietly([&] {
            exception.log();
            printError("%s\n", exception.getMessage().c_str());
        });
        group->recordFailure(exception.getMessage().c_str(), nullptr);
    } catch (const std::bad_alloc&) {
        logQuietly([] { printError("Error : Not enough available memory\n"); });
        group->recordFailure(OUT_OF_MEMORY_MESSAGE, std::current_exception());
    } catch (const std::exception& exception) {
        logQuietly([&] { printError("%s", exception.what()); });
        group->recordFailure(exception.what(), nullptr);
    } catch (abi::__forced_unwind&) {
        enclosingJobOutOfMemory = outerSlot;
        throw;
    } catch (...) {
        logQuietly([] { printError("%s", UNKNOWN_FAILURE_MESSAGE); });
        group->recordFailure(UNKNOWN_FAILURE_MESSAGE, nullptr);
    }
    enclosingJobOutOfMemory = outerSlot;
    // A nested group that ran out of memory and was destroyed without wait()
    // fails this job in turn (it was logged where it happened).
    if (nestedOutOfMemory)
        group->recordFailure(OUT_OF_MEMORY_MESSAGE, nestedOutOfMemory);
    ParallelProgress::popRunning();
    if (deleteWhenDone_)
        delete this;
    group->advanceProgress();
    // The waiting thread may return and destroy the group from here on.
    group->done_.release();
}

// --------------------------------------------------------------- Parallel

Parallel::~Parallel() {
    waitForJobs();
    if (std::exception_ptr outOfMemory = takeOutOfMemory()) {
        if (enclosingJobOutOfMemory != nullptr && !*enclosingJobOutOfMemory)
            *enclosingJobOutOfMemory = outOfMemory;
    }
    delete progress_.load();
    for (Job* job : jobs_)
        delete job; // records kept after running: their callbacks stay the caller's
}

Parallel& Parallel::run(CallBack* callback) {
    submit(callback, false);
    return *this;
}

Parallel& Parallel::run(std::function<void()> function) {
    submit(new LambdaCallback(std::move(function)), true);
    return *this;
}

Parallel& Parallel::runRange(int64_t begin, int64_t end, const std::function<void(int64_t, int64_t)>& body,
                             int64_t chunkSize) {
    if (end <= begin)
        return *this;
    const int64_t count = end - begin;
    if (chunkSize <= 0)
        chunkSize = count / DEFAULT_RANGE_CHUNKS + (count % DEFAULT_RANGE_CHUNKS != 0 ? 1 : 0);
    auto shared = std::make_shared<const std::function<void(int64_t, int64_t)>>(body);
    for (int64_t first = begin; first < end;) {
        const int64_t last = end - first > chunkSize ? first + chunkSize : end;
        run([shared, first, last]() { (*shared)(first, last); });
        first = last;
    }
    return *this;
}

void Parallel::submit(CallBack* callback, bool internal) {
    // A callback made here can be read by nobody: it goes with its job.
    const bool deleteWhenDone = deleteJobsWhenDone || internal;
    std::unique_ptr<CallBack> ownedInternal(internal ? callback : nullptr);
    Pool* pool = Pool::instance();
    auto* job = new Job(this, callback, deleteWhenDone, deleteWhenDone);
    ownedInternal.release();
    {
        ThreadLock lock(jobListMutex_);
        try {
            job->entry_ = jobs_.insert(jobs_.end(), job);
        } catch (...) {
            job->deleteWhenDone_ = false; // not listed: nothing to clear
            job->ownsCallback_ = internal;
            delete job;
            throw;
        }
    }
    {
        ThreadLock lock(pendingMutex_);
        ++pending_;
    }
    pool->enqueue(job);
}

void Parallel::startProgress(const std::string& name, int32_t stepCount) {
    ThreadLock lock(mutex_);
    if (progress_.load() != nullptr)
        return;
    progress_.store(new ParallelProgress(stepCount < 0 ? -1 : stepCount, name));
    countSteps_ = stepCount >= 0;
}

void Parallel::advanceProgress() {
    ThreadLock lock(mutex_);
    ParallelProgress* progress = progress_.load();
    if (progress != nullptr && countSteps_)
        progress->advance(1);
}

void Parallel::walkJobs(Pool& pool) {
    for (;;) {
        Job* toRun = nullptr;
        {
            ThreadLock lock(jobListMutex_);
            const auto next = walkedAny_ ? std::next(walked_) : jobs_.begin();
            if (next == jobs_.end())
                return;
            // The entry's job cannot be freed meanwhile: a job deleted when
            // done clears its entry under this lock first.
            if (Job* job = *next) {
                switch (pool.takeIfQueued(job)) {
                case Pool::Take::Taken:
                    toRun = job;
                    break;
                case Pool::Take::Elsewhere:
                    break;
                case Pool::Take::NotQueuedYet:
                    return; // its submitter is about to queue it: look again later
                }
            }
            walked_ = next;
            walkedAny_ = true;
        }
        if (toRun != nullptr)
            toRun->execute();
    }
}

void Parallel::waitForJobs() {
    Pool* pool = nullptr;
    for (;;) {
        {
            ThreadLock lock(jobListMutex_);
            if (!jobs_.empty() && pool == nullptr)
                pool = Pool::instance();
        }
        // Looked at again before each sleep: a job of the group may have
        // submitted more meanwhile.
        if (pool != nullptr)
            walkJobs(*pool);
        {
            ThreadLock lock(pendingMutex_);
            if (pending_ == 0)
                return;
            --pending_;
        }
        done_.acquire(true);
    }
}

void Parallel::wait() {
    waitForJobs();
    if (std::exception_ptr outOfMemory = takeOutOfMemory())
        std::rethrow_exception(outOfMemory);
}

std::exception_ptr Parallel::takeOutOfMemory() {
    ThreadLock lock(failureMutex_);
    return std::exchange(outOfMemory_, nullptr);
}

void Parallel::recordFailure(const char* message, std::exception_ptr outOfMemory) {
    ThreadLock lock(failureMutex_);
    ++failedJobs_;
    if (outOfMemory && !outOfMemory_)
        outOfMemory_ = outOfMemory;
    if (failedJobs_ == 1) {
        try {
            firstFailure_ = message;
        } catch (const std::bad_alloc&) {
            // The count and the out-of-memory error are kept; the text is lost.
        }
    }
}

int32_t Parallel::getFailedJobCount() const {
    ThreadLock lock(failureMutex_);
    return failedJobs_;
}

std::string Parallel::getFirstFailureMessage() const {
    ThreadLock lock(failureMutex_);
    return firstFailure_;
}

} // namespace Ormel::Core
