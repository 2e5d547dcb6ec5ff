#include "Core/Events/Progress.h"

#include "Core/Threads/Parallel.h"
#include "Core/ParallelTestSupport.h"
#include "Core/Events/ProgressManager.h"
#include "Core/Events/Receiver.h"
#include "Core/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <barrier>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Ormel::Core;
using namespace Ormel::Core::Testing;

namespace {

using Events = std::vector<std::string>;

// Every test starts and ends without an active progress, records the events
// and captures the console's progress bar.
class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ProgressManager::instance()->getRoot(), nullptr); }
    void TearDown() override { EXPECT_EQ(ProgressManager::instance()->getRoot(), nullptr); }

    ConsoleCapture console;
    ProgressEventRecorder recorder;
};

// Collects the percentages a progress sends to its own receivers.
class PercentReceiver : public SynchronousReceiver {
public:
    void handleMessage(Emitter*, Emitter::IMessage* message) override {
        if (auto* changed = dynamic_cast<ProgressBase::ProgressionChanged*>(message))
            percentages.push_back(changed->percentage);
    }
    std::vector<int32_t> percentages;
};

} // namespace

TEST_F(ProgressTest, AdvancingReportsPercentagesToEventsAndConsole) {
    {
        Progress progress(4, "Loading");
        EXPECT_EQ(ProgressManager::instance()->getRoot(), &progress);
        progress.advance();
        progress.advance();
        EXPECT_EQ(ProgressManager::instance()->getLastPercent(), 50);
        EXPECT_TRUE(console.contains("] 50 %")) << console.text();
    }
    EXPECT_EQ(recorder.events(), (Events{"start:Loading", "changed:25", "changed:50", "finished"}));
    EXPECT_EQ(ProgressManager::instance()->getLastPercent(), -1);
}

TEST_F(ProgressTest, NestedProgressRefinesItsParentStep) {
    {
        Progress root(2, "Root");
        {
            Progress child(4, "Child");
            EXPECT_EQ(child.getParent(), &root);
            EXPECT_EQ(root.getChild(), &child);
            EXPECT_FALSE(root.isCounting());
            child.advance();
            EXPECT_DOUBLE_EQ(root.getProgress(), 0.125);
            EXPECT_EQ(ProgressManager::instance()->getLastPercent(), 12);
            // The parent's own steps do not count while a child is attached.
            root.advance();
            EXPECT_EQ(root.getCurrentStep(), 0);
        }
        EXPECT_EQ(root.getCurrentStep(), 1);
        EXPECT_TRUE(root.isCounting());
        EXPECT_EQ(ProgressManager::instance()->getLastPercent(), 50);
    }
    // Only the root starts and finishes a step; the child's steps arrive in order.
    EXPECT_EQ(recorder.events(), (Events{"start:Root", "changed:0", "changed:12", "changed:50", "finished"}));
}

TEST_F(ProgressTest, UnknownStepCountIsCompleteAfterItsFirstStep) {
    Progress progress(-1, "Unknown");
    EXPECT_DOUBLE_EQ(progress.getProgress(), 0.0);
    progress.advance();
    EXPECT_EQ(progress.getCurrentStep(), -1);
    EXPECT_EQ(ProgressManager::instance()->getLastPercent(), 100);
}

TEST_F(ProgressTest, SetStepIsLimitedToTheStepRange) {
    struct Case {
        int32_t steps;
        int32_t step;
        int32_t expected;
    };
    for (const Case& c : {Case{5, 7, 5}, Case{5, -3, 0}, Case{5, 3, 3}, Case{-1, 4, 0}}) {
        Progress progress(c.steps, "Steps");
        progress.setStep(c.step);
        EXPECT_EQ(progress.getCurrentStep(), c.expected) << c.steps << " / " << c.step;
    }
}

TEST_F(ProgressTest, CompletionNeverExceedsOneHundred) {
    PercentReceiver receiver;
    {
        Progress progress(2, "Overrun");
        progress.attach(&receiver);
        for (int i = 0; i < 5; ++i)
            progress.advance();
        EXPECT_EQ(progress.getCurrentStep(), 5);
        EXPECT_DOUBLE_EQ(progress.getProgress(), 1.0);
        EXPECT_EQ(ProgressManager::instance()->getLastPercent(), 100);
        progress.detach(&receiver, true);
    }
    for (const std::string& event : recorder.events())
        EXPECT_NE(event, "changed:150");
    EXPECT_EQ(receiver.percentages, (std::vector<int32_t>{50, 100}));
}

TEST_F(ProgressTest, ZeroStepsCountAsComplete) {
    Progress progress(0, "Nothing to do");
    EXPECT_DOUBLE_EQ(progress.getProgress(), 1.0);
}

TEST_F(ProgressTest, FinishedParentRefusesChildrenAndStopsCounting) {
    auto root = std::make_unique<Progress>(1, "Root");
    root->advance();
    auto late = std::make_unique<Progress>(2, "Late");
    EXPECT_EQ(late->getParent(), nullptr);
    EXPECT_EQ(root->getChild(), nullptr);
    EXPECT_FALSE(root->isCounting());
    root.reset();
    recorder.clear();
    // Without a root, every refresh reports -1 again.
    late->advance();
    late->advance();
    EXPECT_EQ(recorder.events(), (Events{"changed:-1", "changed:-1"}));
    late.reset();
}

TEST_F(ProgressTest, MutedThreadReportsNothing) {
    {
        ProgressMuter muter;
        EXPECT_TRUE(ProgressManager::isMuted());
        const std::string before = console.text();
        {
            Progress progress(4, "Muted");
            EXPECT_EQ(ProgressManager::instance()->getRoot(), nullptr);
            progress.advance();
            {
                ProgressMuter nested;
                Progress inner(2, "Inner");
                inner.advance();
            }
        }
        EXPECT_TRUE(recorder.events().empty());
        EXPECT_EQ(console.text(), before);

        // Muting is per thread.
        std::thread other([] {
            EXPECT_FALSE(ProgressManager::isMuted());
            Progress progress(1, "Other thread");
            progress.advance();
        });
        other.join();
        EXPECT_EQ(recorder.events(), (Events{"start:Other thread", "changed:100", "finished"}));
    }
    EXPECT_FALSE(ProgressManager::isMuted());
    recorder.clear();
    { Progress progress(1, "Unmuted"); }
    EXPECT_EQ(recorder.events(), (Events{"start:Unmuted", "finished"}));
}

TEST_F(ProgressTest, MuteStateAtCreationDecidesTheEnd) {
    auto root = std::make_unique<Progress>(2, "Root");
    std::unique_ptr<Progress> muted;
    {
        ProgressMuter muter;
        muted = std::make_unique<Progress>(2, "Muted");
        EXPECT_EQ(muted->getParent(), nullptr);
        // Taken in unmuted, so it leaves the manager even when it ends muted.
        root.reset();
    }
    EXPECT_EQ(ProgressManager::instance()->getRoot(), nullptr);
    muted->advance();
    muted.reset();
    EXPECT_EQ(recorder.events(), (Events{"start:Root", "finished"}));
}

TEST_F(ProgressTest, EachPoolThreadGetsItsOwnChildOfTheGroupProgress) {
    runWithWatchdog("parallel progress", [this] {
        ThreadCountScope scope(3);
        std::barrier attached(2);
        std::barrier checked(2);
        std::map<int, ProgressBase*> children;
        double completion = -1.0;
        {
            Progress root(1, "Import");
            Parallel group;
            group.startProgress("Files", 2);
            ParallelProgress* groupProgress = group.getProgress();
            EXPECT_EQ(groupProgress->getParent(), &root);
            for (int i = 0; i < 2; ++i) {
                group.run([&, i] {
                    Progress job(4, "File");
                    job.advance();
                    EXPECT_EQ(job.getParent(), groupProgress);
                    attached.arrive_and_wait();
                    if (i == 0) {
                        children = groupProgress->getChildren();
                        completion = groupProgress->getProgress();
                    }
                    checked.arrive_and_wait();
                });
            }
            group.wait();
            // One step per finished child, plus one per finished job that ends
            // while no child is attached: the last job's at least.
            EXPECT_GE(groupProgress->getCurrentStep(), 3);
            EXPECT_LE(groupProgress->getCurrentStep(), 4);
            EXPECT_DOUBLE_EQ(groupProgress->getProgress(), 1.0);
            EXPECT_TRUE(groupProgress->getChildren().empty());
            EXPECT_TRUE(groupProgress->isCounting());
        }
        EXPECT_EQ(children.size(), 2u);
        EXPECT_DOUBLE_EQ(completion, 0.25);
        const Events events = recorder.events();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), "start:Import");
        EXPECT_EQ(events.back(), "finished");
    });
}

TEST_F(ProgressTest, JobProgressOutsideAGroupProgressAttachesToTheCurrentLeaf) {
    runWithWatchdog("job without group progress", [this] {
        ThreadCountScope scope(1);
        {
            Progress root(2, "Root");
            Parallel group;
            group.run([&] {
                Progress job(2, "Job");
                EXPECT_EQ(job.getParent(), &root);
                job.advance();
            });
            group.wait();
            EXPECT_EQ(root.getCurrentStep(), 1);
        }
        EXPECT_EQ(recorder.events(),
                  (Events{"start:Root", "changed:0", "changed:25", "changed:50", "finished"}));
    });
}
