#include "Core/Events/CoreEventManager.h"

#include "Core/Exception.h"
#include "Core/Threads/ThreadCallbacks.h"
#include "Core/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

using namespace Ormel;
using namespace Ormel::Core;
using namespace Ormel::Core::Testing;

namespace {

// What the callbacks saw, in call order, from any thread.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;

    void note(const std::string& call) {
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back(call);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> snapshot() {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
};

// Notes "<tag>:<argument>:<user data>" for every kind of event.
class Recorder : public AtExitCallback,
                 public ProgressChangedCallback,
                 public ProgressStepStartCallback,
                 public ProgressStepFinishedCallback {
public:
    Recorder(std::string tag, Journal& journal) : tag_(std::move(tag)), journal_(journal) {}

    void invoke(void* userData) override { journal_.note(tag_ + "::" + text(userData)); }
    void invoke(int32_t percentage, void* userData) override {
        journal_.note(tag_ + ":" + std::to_string(percentage) + ":" + text(userData));
    }
    void invoke(const std::string& name, void* userData) override {
        journal_.note(tag_ + ":" + name + ":" + text(userData));
    }

private:
    static std::string text(void* userData) { return userData ? *static_cast<std::string*>(userData) : ""; }

    std::string tag_;
    Journal& journal_;
};

// Runs an action when invoked, e.g. to block the callback thread.
class ActionCallback : public ProgressStepFinishedCallback {
public:
    explicit ActionCallback(std::function<void()> action) : action_(std::move(action)) {}
    void invoke(void*) override { action_(); }

private:
    std::function<void()> action_;
};

// A callback thread of the test's own, used by the registry for the scope's
// lifetime.
struct CallbackThreadScope {
    CallbackThreadScope() { CoreEventManager::instance()->setCallbackThread(&thread); }
    ~CallbackThreadScope() { CoreEventManager::instance()->setCallbackThread(nullptr); }
    ThreadCallbacks thread;
};

// Switches asynchronous firing on for its lifetime.
struct AsyncScope {
    AsyncScope() { CoreEventManager::instance()->setAsync(true); }
    ~AsyncScope() { CoreEventManager::instance()->setAsync(false); }
};

} // namespace

TEST(CoreEventManagerTest, IdsStartAtOneAndRemovedIdsAreReusedMostRecentFirst) {
    // A fresh registry: other tests of this program may have used the shared one.
    CoreEventManager::destroy();
    CoreEventManager& events = *CoreEventManager::instance();
    Journal journal;
    Recorder a("a", journal), b("b", journal), c("c", journal), d("d", journal);
    EXPECT_EQ(events.addProgressStepStartCallback(&a, nullptr), 1u);
    EXPECT_EQ(events.addProgressStepStartCallback(&b, nullptr), 2u);
    EXPECT_EQ(events.addProgressStepStartCallback(&c, nullptr), 3u);
    // Each kind has its own ids.
    const uint32_t atExit = events.addAtExitCallback(&a, nullptr);
    EXPECT_EQ(atExit, 1u);
    events.removeAtExitCallback(atExit);

    events.removeProgressStepStartCallback(1);
    events.removeProgressStepStartCallback(3);
    EXPECT_EQ(events.addProgressStepStartCallback(&d, nullptr), 3u);
    EXPECT_EQ(events.addProgressStepStartCallback(&c, nullptr), 1u);
    EXPECT_EQ(events.addProgressStepStartCallback(&a, nullptr), 4u);

    // Firing goes by ascending id, not by registration order.
    events.fireProgressStepStart("Step");
    EXPECT_EQ(journal.snapshot(), (std::vector<std::string>{"c:Step:", "b:Step:", "d:Step:", "a:Step:"}));
    for (uint32_t id : {1u, 2u, 3u, 4u})
        events.removeProgressStepStartCallback(id);
}

TEST(CoreEventManagerTest, RemovingAnUnknownIdFailsAndLeavesTheIdsSound) {
    CoreEventManager& events = *CoreEventManager::instance();
    Journal journal;
    Recorder a("a", journal);
    const uint32_t id = events.addProgressChangedCallback(&a, nullptr);
    events.removeProgressChangedCallback(id);
    EXPECT_THROW(events.removeProgressChangedCallback(id), ExceptionCore);
    EXPECT_THROW(events.removeProgressChangedCallback(999999), ExceptionCore);
    // The id was handed back once only: two new registrations get two ids.
    const uint32_t first = events.addProgressChangedCallback(&a, nullptr);
    const uint32_t second = events.addProgressChangedCallback(&a, nullptr);
    EXPECT_NE(first, second);
    events.removeProgressChangedCallback(first);
    events.removeProgressChangedCallback(second);
}

TEST(CoreEventManagerTest, DirectFiringPassesArgumentsAndUserDataOnTheCallingThread) {
    CoreEventManager& events = *CoreEventManager::instance();
    ASSERT_FALSE(events.isAsync());
    Journal journal;
    Recorder recorder("r", journal);
    std::string data = "data";
    const uint32_t atExit = events.addAtExitCallback(&recorder, &data);
    const uint32_t changed = events.addProgressChangedCallback(&recorder, &data);
    const uint32_t start = events.addProgressStepStartCallback(&recorder, &data);
    const uint32_t finished = events.addProgressStepFinishedCallback(&recorder, nullptr);

    events.fireProgressStepStart("Import");
    events.fireProgressChanged(42);
    events.fireProgressChanged(-1);
    events.fireProgressStepFinished();
    events.fireAtExit();
    EXPECT_EQ(journal.snapshot(),
              (std::vector<std::string>{"r:Import:data", "r:42:data", "r:-1:data", "r::", "r::data"}));
    for (std::thread::id thread : journal.threads)
        EXPECT_EQ(thread, std::this_thread::get_id());

    events.removeAtExitCallback(atExit);
    events.removeProgressChangedCallback(changed);
    events.removeProgressStepStartCallback(start);
    events.removeProgressStepFinishedCallback(finished);
    events.fireProgressChanged(7);
    EXPECT_EQ(journal.snapshot().size(), 5u);
}

TEST(CoreEventManagerTest, AsynchronousFiringRunsOnTheCallbackThreadInFiringOrder) {
    runWithWatchdog("asynchronous firing", [] {
        CoreEventManager& events = *CoreEventManager::instance();
        CallbackThreadScope callbackThread;
        Journal journal;
        Recorder first("first", journal), second("second", journal);
        const uint32_t a = events.addProgressChangedCallback(&first, nullptr);
        const uint32_t b = events.addProgressChangedCallback(&second, nullptr);
        std::string name;
        {
            AsyncScope async;
            for (int percent : {10, 20, 30})
                events.fireProgressChanged(percent);
            ASSERT_TRUE(waitUntil([&] { return journal.snapshot().size() == 6; }));
            // The callback thread names itself; read the name from a call.
            std::latch named(1);
            ActionCallback nameReader([&] {
                char buffer[32] = {};
                pthread_getname_np(pthread_self(), buffer, sizeof buffer);
                name = buffer;
                named.count_down();
            });
            const uint32_t reader = events.addProgressStepFinishedCallback(&nameReader, nullptr);
            events.fireProgressStepFinished();
            named.wait();
            events.removeProgressStepFinishedCallback(reader);
        }
        // Each firing calls both, by ascending id; the firings keep their order.
        const std::string low = a < b ? "first" : "second";
        const std::string high = a < b ? "second" : "first";
        EXPECT_EQ(journal.snapshot(), (std::vector<std::string>{low + ":10:", high + ":10:", low + ":20:",
                                                                high + ":20:", low + ":30:", high + ":30:"}));
        for (std::thread::id thread : journal.threads)
            EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_EQ(name, "callbackThread");
        events.removeProgressChangedCallback(a);
        events.removeProgressChangedCallback(b);
    });
}

TEST(CoreEventManagerTest, CallbackRemovedWhileItsCallIsQueuedIsNotCalled) {
    runWithWatchdog("removed while queued", [] {
        CoreEventManager& events = *CoreEventManager::instance();
        CallbackThreadScope callbackThread;
        Journal journal;
        Recorder removed("removed", journal), kept("kept", journal);
        uint32_t gone = 0;
        // Posts wait while a call runs, except on the callback thread itself:
        // this call queues the next ones and removes one of them meanwhile.
        ActionCallback queueAndRemove([&] {
            events.fireProgressStepStart("queued");
            events.removeProgressStepStartCallback(gone);
        });
        AsyncScope async;
        gone = events.addProgressStepStartCallback(&removed, nullptr);
        const uint32_t stays = events.addProgressStepStartCallback(&kept, nullptr);
        const uint32_t trigger = events.addProgressStepFinishedCallback(&queueAndRemove, nullptr);
        events.fireProgressStepFinished();
        ASSERT_TRUE(waitUntil([&] { return journal.snapshot().size() == 1; }));
        events.fireProgressStepStart("later");
        ASSERT_TRUE(waitUntil([&] { return journal.snapshot().size() == 2; }));
        EXPECT_EQ(journal.snapshot(), (std::vector<std::string>{"kept:queued:", "kept:later:"}));
        events.removeProgressStepStartCallback(stays);
        events.removeProgressStepFinishedCallback(trigger);
    });
}

TEST(CoreEventManagerTest, RemovingACallbackWaitsForItsRunningCall) {
    runWithWatchdog("removal waits for the running call", [] {
        CoreEventManager& events = *CoreEventManager::instance();
        CallbackThreadScope callbackThread;
        std::latch running(1);
        std::latch release(1);
        std::atomic<bool> finished{false};
        ActionCallback slow([&] {
            running.count_down();
            release.wait();
            finished = true;
        });
        AsyncScope async;
        const uint32_t id = events.addProgressStepFinishedCallback(&slow, nullptr);
        events.fireProgressStepFinished();
        running.wait();
        std::atomic<bool> finishedWhenRemoved{false};
        std::thread remover([&] {
            events.removeProgressStepFinishedCallback(id);
            finishedWhenRemoved = finished.load();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release.count_down();
        remover.join();
        EXPECT_TRUE(finishedWhenRemoved.load());
    });
}
