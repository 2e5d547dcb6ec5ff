#pragma once
// Nestable progress. An operation creates a Progress with a step count and a
// name and advances it; a progress created while another is active hangs under
// the current leaf of the tree, so nested operations refine their parent's
// steps. A parallel job group's ParallelProgress holds one child per thread
// that runs its jobs. The ProgressManager (Core/ProgressManager.h) holds the
// root and reports its completion.
//
// Lock order: a node's child (or map) mutex, then the child's own mutex, down
// the tree; the manager's mutex comes before all of them.

#include "Core/Events/Emitter.h"
#include "Core/Threads/Mutex.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

namespace Ormel::Core {

class ProgressBase : public ThreadSafe, public Emitter {
public:
    // Sent to the progress's own receivers when its whole percentage changes.
    class ProgressionChanged : public Emitter::IMessage {
    public:
        explicit ProgressionChanged(int32_t percentage) : percentage(percentage) {}
        const int32_t percentage;
    };

    // stepCount < 0 (-1): a progress without a known number of steps, which is
    // complete after its first step.
    ProgressBase(int32_t stepCount, std::string name);
    ~ProgressBase() override;

    virtual void attachChild(ProgressBase* child) = 0;
    virtual void childFinished(ProgressBase* child) = 0;
    // Completion of this node and its children, in [0, 1].
    virtual double getProgress() = 0;
    // The node under which a new progress of the calling thread attaches.
    virtual ProgressBase* getLeaf() = 0;
    virtual bool isParallel() const = 0;

    // Adds count steps (reaches the step count at once when it is negative),
    // unless a child is attached; then the manager refreshes.
    void advance(int32_t count = 1);
    // Sets the step, limited to 0 to the step count, whether a child is
    // attached or not; then the manager refreshes.
    void setStep(int32_t step);

    ProgressBase* getParent() const { return parent_.load(std::memory_order_acquire); }
    const std::string& getName() const { return name_; }
    int32_t getStepCount() const { return stepCount_; }
    int32_t getCurrentStep() const;
    bool isCounting() const { return counting_.load(std::memory_order_acquire); }

protected:
    // Own steps done as a fraction of the step count.
    double ownCompletion() const;
    // Counts one finished child as one step.
    void stepForChild();
    // Reports value to the receivers when its percentage changed; returns it
    // limited to [0, 1] (a value that is not a number counts as complete).
    double finishCompletion(double value);
    void setParent(ProgressBase* parent) { parent_.store(parent, std::memory_order_release); }
    void setCounting(bool counting) { counting_.store(counting, std::memory_order_release); }

private:
    friend class ProgressManager;
    // Each sets the parent of the children it takes.
    friend class Progress;
    friend class ParallelProgress;

    std::atomic<ProgressBase*> parent_{nullptr};
    std::string name_;
    int32_t stepCount_;
    std::atomic<bool> counting_{true};
    int32_t currentStep_ = 0;
    int32_t lastPercentSent_ = -1;
    // Set when the manager took the progress in (it was not muted then): only
    // such a progress reports and is given back to the manager at its end.
    std::atomic<bool> registered_{false};
};

class Progress : public ProgressBase {
public:
    // Builds the progress and hands it to the manager; the destructor takes it
    // back first. Progress objects are locals spanning their operation.
    Progress(int32_t stepCount, const std::string& name);
    ~Progress() override;

    // Takes the candidate as its one child while it has none and has steps
    // left; stops counting its own steps in any case.
    void attachChild(ProgressBase* child) override;
    void childFinished(ProgressBase* child) override;
    double getProgress() override;
    ProgressBase* getLeaf() override;
    bool isParallel() const override { return false; }

    ProgressBase* getChild() const;

private:
    ProgressBase* child_ = nullptr;
    mutable Mutex childMutex_;
};

class ParallelProgress : public ProgressBase {
public:
    ParallelProgress(int32_t stepCount, const std::string& name);
    ~ParallelProgress() override;

    // The candidate becomes the calling thread's child, replacing any previous
    // one.
    void attachChild(ProgressBase* child) override;
    // Drops the calling thread's child and counts one step.
    void childFinished(ProgressBase* child) override;
    double getProgress() override;
    ProgressBase* getLeaf() override;
    bool isParallel() const override { return true; }

    // The children by thread index.
    std::map<int, ProgressBase*> getChildren() const;

    // The calling thread's stack of the groups' progresses whose jobs it runs
    // (null for a group without progress). Kept by the job runner.
    static void pushRunning(ParallelProgress* progress);
    static void popRunning();
    static ParallelProgress* topRunning();

private:
    std::map<int, ProgressBase*> children_;
    mutable Mutex mapMutex_;
};

} // namespace Ormel::Core
