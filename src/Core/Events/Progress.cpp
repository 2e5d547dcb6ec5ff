#include "Core/Events/Progress.h"

#include "Core/Events/ProgressManager.h"
#include "Core/Threads/ThreadIndex.h"

#include <cmath>
#include <utility>
#include <vector>

namespace Ormel::Core {

namespace {

// The job runner's stack per thread. A plain thread-local: only its own thread
// ever reads it, and it needs no lock on the path of every job.
thread_local std::vector<ParallelProgress*> runningParallel;

int32_t toPercent(double value) {
    return static_cast<int32_t>(value * 100.0);
}

} // namespace

ProgressBase::ProgressBase(int32_t stepCount, std::string name)
    : name_(std::move(name)), stepCount_(stepCount) {}

ProgressBase::~ProgressBase() = default;

int32_t ProgressBase::getCurrentStep() const {
    ThreadLock lock(ThreadSafe::mutex_);
    return currentStep_;
}

void ProgressBase::advance(int32_t count) {
    if (!isCounting())
        return;
    {
        ThreadLock lock(ThreadSafe::mutex_);
        currentStep_ = stepCount_ < 0 ? stepCount_ : currentStep_ + count;
    }
    if (registered_.load(std::memory_order_acquire))
        ProgressManager::instance()->refresh();
}

void ProgressBase::setStep(int32_t step) {
    {
        ThreadLock lock(ThreadSafe::mutex_);
        const int32_t upper = stepCount_ < 0 ? 0 : stepCount_;
        currentStep_ = step < 0 ? 0 : (step > upper ? upper : step);
    }
    if (registered_.load(std::memory_order_acquire))
        ProgressManager::instance()->refresh();
}

double ProgressBase::ownCompletion() const {
    ThreadLock lock(ThreadSafe::mutex_);
    return static_cast<double>(currentStep_) / static_cast<double>(stepCount_);
}

void ProgressBase::stepForChild() {
    ThreadLock lock(ThreadSafe::mutex_);
    currentStep_ = stepCount_ < 0 ? stepCount_ : currentStep_ + 1;
}

double ProgressBase::finishCompletion(double value) {
    // Limited before anything reads it: receivers see whole percentages from
    // 0 to 100, and a step count of 0 (0/0, or n/0) counts as complete.
    if (std::isnan(value) || value > 1.0)
        value = 1.0;
    if (value < 0.0)
        value = 0.0;
    if (getReceiverCount() > 0) {
        const int32_t percent = toPercent(value);
        bool changed;
        {
            ThreadLock lock(ThreadSafe::mutex_);
            changed = percent != lastPercentSent_;
            lastPercentSent_ = percent;
        }
        if (changed)
            sendMessage(new ProgressionChanged(percent));
    }
    return value;
}

// ---------------------------------------------------------------- Progress

Progress::Progress(int32_t stepCount, const std::string& name) : ProgressBase(stepCount, name) {
    ProgressManager::instance()->pushProgress(this);
}

Progress::~Progress() {
    ProgressManager::instance()->popProgress(this);
}

ProgressBase* Progress::getChild() const {
    ThreadLock lock(childMutex_);
    return child_;
}

void Progress::attachChild(ProgressBase* child) {
    bool attached = false;
    {
        ThreadLock lock(childMutex_);
        setCounting(false);
        if (child_ == nullptr && getCurrentStep() < getStepCount()) {
            child_ = child;
            child->setParent(this);
            attached = true;
        }
    }
    if (attached)
        ProgressManager::instance()->refresh();
}

void Progress::childFinished(ProgressBase* child) {
    {
        ThreadLock lock(childMutex_);
        if (child != child_)
            return;
        child_ = nullptr;
        setCounting(true);
    }
    stepForChild();
    ProgressManager::instance()->refresh();
}

double Progress::getProgress() {
    double value = ownCompletion();
    {
        ThreadLock lock(childMutex_);
        if (child_ != nullptr)
            value += child_->getProgress() / static_cast<double>(getStepCount());
    }
    return finishCompletion(value);
}

ProgressBase* Progress::getLeaf() {
    ThreadLock lock(childMutex_);
    return child_ != nullptr ? child_->getLeaf() : this;
}

// -------------------------------------------------------- ParallelProgress

ParallelProgress::ParallelProgress(int32_t stepCount, const std::string& name)
    : ProgressBase(stepCount, name) {
    ProgressManager::instance()->pushProgress(this);
}

ParallelProgress::~ParallelProgress() {
    ProgressManager::instance()->popProgress(this);
}

std::map<int, ProgressBase*> ParallelProgress::getChildren() const {
    ThreadLock lock(mapMutex_);
    return children_;
}

void ParallelProgress::attachChild(ProgressBase* child) {
    {
        ThreadLock lock(mapMutex_);
        setCounting(false);
        children_[getThreadIndex()] = child;
    }
    child->setParent(this);
    ProgressManager::instance()->refresh();
}

void ParallelProgress::childFinished(ProgressBase* /*child*/) {
    {
        ThreadLock lock(mapMutex_);
        children_.erase(getThreadIndex());
        if (children_.empty())
            setCounting(true);
    }
    stepForChild();
    ProgressManager::instance()->refresh();
}

double ParallelProgress::getProgress() {
    double value = ownCompletion();
    {
        ThreadLock lock(mapMutex_);
        for (const auto& [thread, child] : children_)
            value += child->getProgress() / static_cast<double>(getStepCount());
    }
    return finishCompletion(value);
}

ProgressBase* ParallelProgress::getLeaf() {
    // The group whose job this thread runs, which need not be this one.
    ParallelProgress* running = topRunning();
    if (running == nullptr)
        return this;
    ThreadLock lock(running->mapMutex_);
    auto found = running->children_.find(getThreadIndex());
    return found != running->children_.end() ? found->second->getLeaf() : running;
}

void ParallelProgress::pushRunning(ParallelProgress* progress) {
    runningParallel.push_back(progress);
}

void ParallelProgress::popRunning() {
    if (!runningParallel.empty())
        runningParallel.pop_back();
}

ParallelProgress* ParallelProgress::topRunning() {
    return runningParallel.empty() ? nullptr : runningParallel.back();
}

} // namespace Ormel::Core
