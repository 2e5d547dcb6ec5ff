#include "Core/Exception.h"
#include "Core/Utilities/Random.h"
#include "Core/Memory/Singleton.h"
#include "Core/Memory/SingletonManager.h"
#include "Core/Memory/UseCount.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <ctime>
#include <latch>
#include <thread>
#include <vector>

using namespace Ormel::Core;

namespace {

// --- singletons requested from a static initialiser ---------------------------

class Early : public Singleton<Early> {
public:
    static inline int initialized = 0;

protected:
    void initialize() override { ++initialized; }
};

// Built before main, in whatever order this file's initialisers run relative to
// the library's: the creation mutexes and the manager must already be usable.
Early* const earlyInstance = Early::instance();

TEST(StaticInitTest, SingletonRequestedBeforeMainIsTheRegisteredInstance) {
    ASSERT_NE(earlyInstance, nullptr);
    EXPECT_EQ(Early::instance(), earlyInstance);
    EXPECT_EQ(Early::initialized, 1);
    EXPECT_TRUE(SingletonManager::instance()->isRegistered(earlyInstance));
}

// --- use counts ---------------------------------------------------------------

// State of the resource behind the counts below. Start and stop run under the
// count's mutex, so plain integers are enough; a misuse shows as a violation.
struct Resource {
    int starts = 0;
    int stops = 0;
    bool running = false;
    int violations = 0;
    bool failNextStart = false;
};
Resource resource;

void startResource() {
    if (resource.failNextStart) {
        resource.failNextStart = false;
        throw Ormel::ExceptionCore("start failed", "", "", 0);
    }
    if (resource.running)
        ++resource.violations;
    resource.running = true;
    ++resource.starts;
}

void stopResource() {
    if (!resource.running)
        ++resource.violations;
    resource.running = false;
    ++resource.stops;
}

class UseCountTest : public ::testing::Test {
protected:
    void SetUp() override { resource = Resource{}; }
    UseCount users{&startResource, &stopResource};
};

TEST_F(UseCountTest, FirstUserStartsLastUserStopsAndAReturnStartsAnew) {
    users.enter();
    users.enter();
    EXPECT_EQ(resource.starts, 1);

    users.leave();
    EXPECT_TRUE(resource.running) << "left by one of two users, the resource must keep running";
    EXPECT_EQ(resource.stops, 0);

    users.leave();
    EXPECT_FALSE(resource.running);
    EXPECT_EQ(resource.stops, 1);
    EXPECT_EQ(users.users(), 0);

    users.enter();
    EXPECT_TRUE(resource.running);
    EXPECT_EQ(resource.starts, 2);
    users.leave();
    EXPECT_EQ(resource.stops, 2);
    EXPECT_EQ(resource.violations, 0);
}

TEST_F(UseCountTest, ScopedUsersNest) {
    {
        UseCount::User outer(users);
        {
            UseCount::User inner(users);
            EXPECT_EQ(users.users(), 2);
        }
        EXPECT_TRUE(resource.running);
    }
    EXPECT_FALSE(resource.running);
    EXPECT_EQ(resource.starts, 1);
    EXPECT_EQ(resource.stops, 1);
}

TEST_F(UseCountTest, FailedStartDoesNotCountTheUserAndTheNextOneRetries) {
    resource.failNextStart = true;
    EXPECT_THROW(users.enter(), Ormel::ExceptionCore);
    EXPECT_EQ(users.users(), 0);
    EXPECT_FALSE(resource.running);

    users.enter();
    EXPECT_TRUE(resource.running);
    EXPECT_EQ(users.users(), 1);
    users.leave();
    EXPECT_EQ(resource.stops, 1);
}

TEST_F(UseCountTest, MissingActionsAreSkipped) {
    UseCount stopOnly(nullptr, &stopResource);
    resource.running = true; // started elsewhere, as a library loaded on demand
    stopOnly.enter();
    stopOnly.leave();
    EXPECT_FALSE(resource.running);
    EXPECT_EQ(resource.stops, 1);

    UseCount startOnly(&startResource, nullptr);
    startOnly.enter();
    startOnly.leave();
    EXPECT_TRUE(resource.running);
    EXPECT_EQ(resource.starts, 1);
    EXPECT_EQ(resource.violations, 0);
}

TEST_F(UseCountTest, ConcurrentUsersNeverStartOrStopOutOfTurn) {
    constexpr int threadCount = 16;
    constexpr int rounds = 2000;
    std::latch start(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back([&] {
            start.arrive_and_wait();
            for (int round = 0; round < rounds; ++round) {
                users.enter();
                users.leave();
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(resource.violations, 0);
    EXPECT_EQ(users.users(), 0);
    EXPECT_FALSE(resource.running);
    EXPECT_EQ(resource.starts, resource.stops);
    EXPECT_GE(resource.starts, 1);
}

// --- random numbers -------------------------------------------------------------

struct Interval {
    double low;
    double high;
};

TEST(RandomTest, ValuesCoverTheWholeClosedInterval) {
    const Interval intervals[] = {{0.0, 1.0}, {-5.0, 5.0}, {10.0, 1.0e6}, {-1.0e-3, 0.0}};
    constexpr int draws = 20000;
    for (const Interval& interval : intervals) {
        SCOPED_TRACE(testing::Message() << "[" << interval.low << ", " << interval.high << "]");
        const double width = interval.high - interval.low;
        double lowest = interval.high;
        double highest = interval.low;
        double sum = 0.0;
        for (int i = 0; i < draws; ++i) {
            const double value = randomInRange(interval.low, interval.high);
            ASSERT_GE(value, interval.low);
            ASSERT_LE(value, interval.high);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
            sum += value;
        }
        // Scaled by the wrong maximum, the values would either leave the
        // interval or crowd into a small part of it.
        EXPECT_LT(lowest, interval.low + 0.01 * width);
        EXPECT_GT(highest, interval.high - 0.01 * width);
        const double meanFraction = (sum / draws - interval.low) / width;
        EXPECT_NEAR(meanFraction, 0.5, 0.05);
    }
}

TEST(RandomTest, DegenerateIntervalGivesItsOnlyValue) {
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(randomInRange(2.5, 2.5), 2.5);
}

TEST(RandomTest, SeedIsTheSumOfTheLocalDateAndTimeFields) {
    struct Case {
        int year, month, day, hour, minute, second;
    };
    const Case cases[] = {{2024, 2, 29, 23, 59, 58}, {1999, 12, 31, 0, 0, 0}, {2020, 1, 1, 9, 5, 7}};
    for (const Case& c : cases) {
        std::tm local{};
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        EXPECT_EQ(randomSeed(local),
                  static_cast<unsigned int>(c.year + c.month + c.day + c.hour + c.minute + c.second))
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(RandomTest, ConcurrentDrawsStayInRange) {
    constexpr int threadCount = 8;
    std::atomic<int> outside{0};
    std::latch start(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back([&] {
            start.arrive_and_wait();
            for (int draw = 0; draw < 5000; ++draw) {
                const double value = randomRange(-1.0, 1.0);
                if (value < -1.0 || value > 1.0)
                    ++outside;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(outside, 0);
}

} // namespace
