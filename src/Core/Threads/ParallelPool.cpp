#include "Core/Exception.h"
#include "Core/Threads/Parallel.h"
#include "Core/System/SystemInfo.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace Ormel::Core {

namespace {

// Built on first use and never destroyed, so that the pool can be asked for
// from any static initialiser or exit-time code.
Mutex& creationMutex() {
    static Mutex* const mutex = new Mutex();
    return *mutex;
}

constinit std::atomic<Parallel::Pool*> poolInstance{nullptr};
// The processor count applies until a count is set.
constexpr int32_t THREAD_COUNT_UNSET = INT32_MIN;
constinit std::atomic<int32_t> configuredThreadCount{THREAD_COUNT_UNSET};

std::string& displayProductName() {
    static std::string* const name = new std::string("Ormel");
    return *name;
}

// Set on the pool's own workers, which must not resize the pool that runs them.
thread_local bool onPoolWorker = false;

} // namespace

// ------------------------------------------------------------------- Pool

Parallel::Pool* Parallel::Pool::instance() {
    if (Pool* ready = poolInstance.load(std::memory_order_acquire))
        return ready;
    ThreadLock lock(creationMutex());
    if (Pool* ready = poolInstance.load(std::memory_order_acquire))
        return ready;
    auto* pool = new Pool(getThreadCount() - 1);
    poolInstance.store(pool, std::memory_order_release);
    // The console program ends through quick_exit, which skips this.
    std::atexit([] {
        ThreadLock exitLock(creationMutex());
        delete poolInstance.exchange(nullptr);
    });
    return pool;
}

void Parallel::Pool::setThreadCount(int32_t threadCount) {
    Pool* existing;
    {
        ThreadLock lock(creationMutex());
        configuredThreadCount.store(threadCount);
        existing = poolInstance.load(std::memory_order_acquire);
    }
    if (existing == nullptr)
        instance();
    else
        existing->resize(threadCount - 1);
}

int32_t Parallel::Pool::getThreadCount() {
    const int32_t configured = configuredThreadCount.load();
    return configured != THREAD_COUNT_UNSET ? configured : static_cast<int32_t>(getProcessorCount());
}

void Parallel::Pool::setDisplayProductName(const std::string& name) {
    ThreadLock lock(creationMutex());
    displayProductName() = name;
}

Parallel::Pool::Pool(int32_t workerCount) {
    startWorkers(workerCount);
}

Parallel::Pool::~Pool() {
    ThreadLock lock(workersMutex_);
    stopWorkers();
}

void Parallel::Pool::startWorkers(int32_t count) {
    workers_.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (int32_t number = 0; number < count; ++number) {
        auto* worker = new Parallel::Thread(*this, number);
        workers_.push_back(worker);
        worker->start();
    }
}

void Parallel::Pool::stopWorkers() {
    // One count per worker with no job behind it: each worker that receives
    // one while the queue is empty ends.
    for (std::size_t i = 0; i < workers_.size(); ++i)
        semaphore_.release();
    for (Parallel::Thread* worker : workers_)
        delete worker; // joins
    workers_.clear();
}

void Parallel::Pool::resize(int32_t count) {
    if (onPoolWorker)
        throw ExceptionCore("The worker pool cannot be resized from one of its own threads", "", "", 0);
    ThreadLock lock(workersMutex_);
    {
        ThreadLock queueLock(mutex_);
        if (head_ != nullptr) {
            std::string name;
            {
                ThreadLock nameLock(creationMutex());
                name = displayProductName();
            }
            throw ExceptionCore("%s must be restarted to apply this change\n", "", "", 0, name.c_str());
        }
    }
    stopWorkers();
    startWorkers(count);
}

int32_t Parallel::Pool::getWorkerCount() const {
    ThreadLock lock(workersMutex_);
    return static_cast<int32_t>(workers_.size());
}

std::vector<std::string> Parallel::Pool::getWorkerNames() const {
    ThreadLock lock(workersMutex_);
    std::vector<std::string> names;
    names.reserve(workers_.size());
    for (const Parallel::Thread* worker : workers_)
        names.push_back(worker->getName());
    return names;
}

void Parallel::Pool::enqueue(Job* job) {
    ThreadLock lock(mutex_);
    job->previous_ = nullptr;
    job->next_ = head_;
    if (head_ != nullptr)
        head_->previous_ = job;
    head_ = job;
    job->queued_ = true;
    semaphore_.release();
}

void Parallel::Pool::unlink(Job* job) {
    if (job->previous_ != nullptr)
        job->previous_->next_ = job->next_;
    else
        head_ = job->next_;
    if (job->next_ != nullptr)
        job->next_->previous_ = job->previous_;
    job->previous_ = nullptr;
    job->next_ = nullptr;
    job->queued_ = false;
    job->taken_ = true;
}

Parallel::Job* Parallel::Pool::takeHead() {
    ThreadLock lock(mutex_);
    Job* job = head_;
    if (job != nullptr)
        unlink(job);
    return job;
}

Parallel::Pool::Take Parallel::Pool::takeIfQueued(Job* job) {
    ThreadLock lock(mutex_);
    if (job->taken_)
        return Take::Elsewhere;
    if (!job->queued_)
        return Take::NotQueuedYet;
    // Without a free count every queued job, this one included, is bound to
    // be taken by a worker that already holds one.
    if (!semaphore_.acquire(false))
        return Take::Elsewhere;
    unlink(job);
    return Take::Taken;
}

// ----------------------------------------------------------------- Thread

Parallel::Thread::Thread(Pool& pool, int32_t number)
    : ::Ormel::Core::Thread("Parallel::Pool thread #" + std::to_string(number)), pool_(pool),
      number_(number) {}

Parallel::Thread::~Thread() {
    // Joined here, while the object is whole: the loop reads pool_.
    stop();
}

int Parallel::Thread::run() {
    onPoolWorker = true;
    for (;;) {
        pool_.semaphore_.acquire(true);
        Job* job = pool_.takeHead();
        if (job == nullptr)
            break;
        job->execute();
    }
    return 0;
}

} // namespace Ormel::Core
