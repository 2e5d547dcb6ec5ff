#include "Core/Memory/Singleton.h"
#include "Core/Exception.h"
#include "Core/Memory/SingletonManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <latch>
#include <thread>
#include <vector>

using namespace Ormel::Core;

namespace {

// Runs body on its own thread and fails (instead of hanging the suite) when it
// does not return within a generous delay: a deadlock shows as a failure.
void runWithWatchdog(const std::function<void()>& body) {
    std::packaged_task<void()> task(body);
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        runner.detach();
        FAIL() << "deadlock: the singleton request did not return";
    }
    runner.join();
    done.get();
}

SingletonManager* manager() {
    return SingletonManager::instance();
}

// --- concurrent first use -------------------------------------------------

class Racing : public Singleton<Racing> {
public:
    static inline std::atomic<int> constructed{0};
    static inline std::atomic<int> initialized{0};
    std::atomic<bool> initializeReturned{false};

    Racing() { ++constructed; }

protected:
    void initialize() override {
        // Keeps the instance unready for a while, so that racing threads reach
        // the creation mutex and the ready check while initialize runs.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ++initialized;
        initializeReturned = true;
    }
};

TEST(SingletonTest, ConcurrentFirstUseCreatesAndInitialisesOnce) {
    constexpr int threadCount = 16;
    std::vector<Racing*> seen(threadCount, nullptr);
    std::vector<char> sawInitialized(threadCount, 0);
    runWithWatchdog([&] {
        std::latch start(threadCount);
        std::vector<std::thread> threads;
        for (int i = 0; i < threadCount; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                Racing* racing = Racing::instance();
                seen[i] = racing;
                sawInitialized[i] = racing->initializeReturned.load();
            });
        for (std::thread& thread : threads)
            thread.join();
    });

    EXPECT_EQ(Racing::constructed, 1);
    EXPECT_EQ(Racing::initialized, 1);
    for (int i = 0; i < threadCount; ++i) {
        EXPECT_EQ(seen[i], seen[0]) << "thread " << i;
        EXPECT_TRUE(sawInitialized[i]) << "thread " << i << " got the instance before initialize returned";
    }
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(Racing::existingInstance(), seen[0]);
    EXPECT_TRUE(manager()->isRegistered(seen[0]));
}

// --- initialize asking for its own instance -------------------------------

class SelfRequesting : public Singleton<SelfRequesting> {
public:
    static inline int constructed = 0;
    SelfRequesting* fromInitialize = nullptr;

    SelfRequesting() { ++constructed; }

protected:
    void initialize() override { fromInitialize = instance(); }
};

TEST(SingletonTest, InitializeReceivesTheInstanceUnderConstruction) {
    SelfRequesting* result = nullptr;
    runWithWatchdog([&] { result = SelfRequesting::instance(); });
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->fromInitialize, result);
    EXPECT_EQ(SelfRequesting::constructed, 1);
    EXPECT_EQ(SelfRequesting::instance(), result);
}

// --- failures during creation ---------------------------------------------

class FailsOnce : public Singleton<FailsOnce> {
public:
    static inline bool failNext = true;
    static inline int initialized = 0;

    FailsOnce() {
        if (failNext) {
            failNext = false;
            throw Ormel::ExceptionCore("construction failed", "", "", 0);
        }
    }

protected:
    void initialize() override { ++initialized; }
};

TEST(SingletonTest, ConstructorFailureStoresNothingAndNextRequestRetries) {
    const std::size_t before = manager()->registeredCount();
    EXPECT_THROW(FailsOnce::instance(), Ormel::ExceptionCore);
    EXPECT_EQ(FailsOnce::existingInstance(), nullptr);
    EXPECT_EQ(manager()->registeredCount(), before);
    EXPECT_EQ(FailsOnce::initialized, 0);

    FailsOnce* second = FailsOnce::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(manager()->isRegistered(second));
    EXPECT_EQ(manager()->registeredCount(), before + 1);
    EXPECT_EQ(FailsOnce::initialized, 1);
    EXPECT_EQ(FailsOnce::instance(), second);
}

class InitializeFailsOnce : public Singleton<InitializeFailsOnce> {
public:
    static inline int constructed = 0;
    static inline int initialized = 0;

    InitializeFailsOnce() { ++constructed; }

protected:
    void initialize() override {
        if (++initialized == 1)
            throw Ormel::ExceptionCore("initialisation failed", "", "", 0);
    }
};

TEST(SingletonTest, InitializeFailureKeepsTheStoredInstance) {
    EXPECT_THROW(InitializeFailsOnce::instance(), Ormel::ExceptionCore);
    // The creation mutex was released on the way out: another thread gets in.
    InitializeFailsOnce* later = nullptr;
    runWithWatchdog([&] { later = InitializeFailsOnce::instance(); });
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(manager()->isRegistered(later));
    EXPECT_EQ(InitializeFailsOnce::instance(), later);
    EXPECT_EQ(InitializeFailsOnce::constructed, 1);
    EXPECT_EQ(InitializeFailsOnce::initialized, 1);
}

// --- destruction ------------------------------------------------------------

class Recyclable : public Singleton<Recyclable> {
public:
    static inline int constructed = 0;
    static inline int initialized = 0;
    static inline int finalized = 0;

    Recyclable() { ++constructed; }

protected:
    void initialize() override { ++initialized; }
    void finalize() override { ++finalized; }
};

TEST(SingletonTest, DestroyThenRequestBuildsAFreshRegisteredInstance) {
    Recyclable* first = Recyclable::instance();
    ASSERT_TRUE(manager()->isRegistered(first));
    const std::size_t registered = manager()->registeredCount();

    static_cast<SingletonInterface*>(first)->destroyInstance();
    EXPECT_EQ(Recyclable::finalized, 1);
    EXPECT_EQ(Recyclable::existingInstance(), nullptr);
    EXPECT_EQ(manager()->registeredCount(), registered - 1);

    Recyclable* second = Recyclable::instance();
    EXPECT_TRUE(manager()->isRegistered(second));
    EXPECT_EQ(manager()->registeredCount(), registered);
    EXPECT_EQ(Recyclable::constructed, 2);
    EXPECT_EQ(Recyclable::initialized, 2);
    EXPECT_EQ(Recyclable::finalized, 1);

    // Destroying a class that has no instance does nothing.
    Recyclable::destroy();
    Recyclable::destroy();
    EXPECT_EQ(Recyclable::finalized, 2);
    EXPECT_EQ(manager()->registeredCount(), registered - 1);
    EXPECT_EQ(Recyclable::existingInstance(), nullptr);
}

// --- singleton part that is not the first base -----------------------------

class ToolBase {
public:
    virtual ~ToolBase() = default;
    virtual int kind() const { return 7; }
    double payload[3] = {1, 2, 3};
};

class SecondBase : public ToolBase, public Singleton<SecondBase> {
public:
    static inline int finalized = 0;

protected:
    void finalize() override { ++finalized; }
};

TEST(SingletonTest, RegistersTheSingletonPartWhenItIsNotTheFirstBase) {
    SecondBase* tool = SecondBase::instance();
    SingletonInterface* part = tool;
    ASSERT_NE(static_cast<void*>(part), static_cast<void*>(tool));
    EXPECT_TRUE(manager()->isRegistered(part));
    EXPECT_FALSE(manager()->isRegistered(reinterpret_cast<SingletonInterface*>(tool)));

    part->destroyInstance();
    EXPECT_EQ(SecondBase::finalized, 1);
    EXPECT_FALSE(manager()->isRegistered(part));
    EXPECT_EQ(SecondBase::existingInstance(), nullptr);
}

// --- the manager --------------------------------------------------------------

class Plain : public Singleton<Plain> {};

TEST(SingletonManagerTest, IgnoresItselfDuplicatesAndUnknownPointers) {
    Plain* plain = Plain::instance();
    SingletonManager* self = manager();
    const std::size_t registered = self->registeredCount();

    SingletonManager::registerSingleton(self);
    EXPECT_FALSE(self->isRegistered(self));
    SingletonManager::registerSingleton(plain);
    EXPECT_TRUE(self->isRegistered(plain));

    SingletonInterface neverRegistered;
    SingletonManager::unregisterSingleton(&neverRegistered);
    SingletonManager::unregisterSingleton(self);
    EXPECT_EQ(self->registeredCount(), registered);
}

// Classes for the destroy-all loop, which tears down every singleton of the
// process: it runs only in a child process.
std::vector<SingletonInterface*> finalizeOrder;

template <int N> class Ordered : public Singleton<Ordered<N>> {
protected:
    void finalize() override;
};

class CreatedDuringTeardown : public Singleton<CreatedDuringTeardown> {
public:
    static inline int finalized = 0;

protected:
    void finalize() override { ++finalized; }
};

template <int N> void Ordered<N>::finalize() {
    finalizeOrder.push_back(this);
    if (N == 1)
        CreatedDuringTeardown::instance();
}

bool destroyAllInChild() {
    bool ok = true;
    auto check = [&](bool condition, const char* what) {
        if (!condition) {
            std::fprintf(stderr, "failed: %s\n", what);
            ok = false;
        }
    };
    SingletonInterface* parts[3] = {Ordered<0>::instance(), Ordered<1>::instance(), Ordered<2>::instance()};

    Singleton<SingletonManager>::destroy();

    for (SingletonInterface* part : parts)
        check(std::count(finalizeOrder.begin(), finalizeOrder.end(), part) == 1, "each finalized once");
    std::vector<SingletonInterface*> ordered;
    for (SingletonInterface* entry : finalizeOrder)
        if (std::find(std::begin(parts), std::end(parts), entry) != std::end(parts))
            ordered.push_back(entry);
    check(std::is_sorted(ordered.begin(), ordered.end(), std::less<SingletonInterface*>()),
          "destroyed lowest address first");
    check(CreatedDuringTeardown::finalized == 1,
          "singleton created by a finalize destroyed in the same loop");
    check(Ordered<0>::existingInstance() == nullptr && Ordered<1>::existingInstance() == nullptr &&
              Ordered<2>::existingInstance() == nullptr &&
              CreatedDuringTeardown::existingInstance() == nullptr,
          "no instance left");
    check(Singleton<SingletonManager>::existingInstance() == nullptr, "manager gone");

    // Unregistering before any singleton exists creates the manager.
    SingletonInterface stranger;
    SingletonManager::unregisterSingleton(&stranger);
    SingletonManager* fresh = Singleton<SingletonManager>::existingInstance();
    check(fresh != nullptr, "unregister creates the manager");
    check(fresh != nullptr && fresh->registeredCount() == 0, "fresh manager is empty");
    return ok;
}

TEST(SingletonManagerDeathTest, DestroyingTheManagerDestroysEverySingletonLowestAddressFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(destroyAllInChild() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

} // namespace
