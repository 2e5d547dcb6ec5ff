#include "Core/Threads/Consumer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "Core/Exception.h"
#include "Core/ThreadTestSupport.h"
#include "ErrorMessages.h"

namespace Ormel::Core {
namespace {

using Testing::runWithWatchdog;

// Counts live products so a test can tell that each was deleted exactly once.
std::atomic<int> liveProducts{0};

struct Numbered : Producer::Product {
    explicit Numbered(int number, bool fail = false) : number(number), fail(fail) { ++liveProducts; }
    ~Numbered() override { --liveProducts; }
    const int number;
    const bool fail;
};

// Records the numbers in the order it consumed them, and on which thread.
class RecordingConsumer : public Consumer {
public:
    using Consumer::Consumer;
    ~RecordingConsumer() override = default;

    void consume(Producer::Product* product) override {
        const auto* numbered = static_cast<Numbered*>(product);
        const int inside = ++busy;
        overlapped = overlapped || inside > 1;
        threads.push_back(std::this_thread::get_id());
        consumed.push_back(numbered->number);
        ++count;
        --busy;
        if (numbered->fail) {
            throw ExceptionFile("write failed for %d", "", "", 0, numbered->number);
        }
    }

    std::vector<int> consumed;
    std::vector<std::thread::id> threads;
    std::atomic<int> count{0};
    std::atomic<int> busy{0};
    bool overlapped = false;
};

TEST(ConsumerTest, ManyProducersOneConsumerInQueueOrder) {
    runWithWatchdog("producers and consumer", [] {
        constexpr int threadCount = 8;
        constexpr int perThread = 500;
        RecordingConsumer consumer;
        EXPECT_EQ(consumer.getName(), "Consumer thread");
        consumer.start();
        Producer producer;
        producer.setConsumer(&consumer);

        // Numbers are handed out in the order the products are queued, so the
        // consumer must see them ascending.
        std::mutex order;
        int next = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < perThread; ++i) {
                    std::lock_guard<std::mutex> guard(order);
                    producer.produce(new Numbered(next++));
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        producer.finish();

        EXPECT_FALSE(consumer.isRunning());
        ASSERT_EQ(consumer.consumed.size(), size_t(threadCount * perThread));
        for (int i = 0; i < threadCount * perThread; ++i) {
            ASSERT_EQ(consumer.consumed[i], i);
        }
        EXPECT_FALSE(consumer.overlapped);
        for (const std::thread::id& id : consumer.threads) {
            EXPECT_EQ(id, consumer.threads.front());
        }
        EXPECT_NE(consumer.threads.front(), std::this_thread::get_id());
        EXPECT_EQ(liveProducts.load(), 0);
    });
}

TEST(ConsumerTest, EndMarkerComesAfterEverythingQueuedBeforeIt) {
    runWithWatchdog("queued before start", [] {
        RecordingConsumer consumer("Metering");
        Producer producer;
        producer.setConsumer(&consumer);
        // Queued before the thread runs: all taken before the end marker.
        for (int i = 0; i < 10; ++i) {
            producer.produce(new Numbered(i));
        }
        consumer.push(nullptr);
        consumer.push(new Numbered(99)); // behind the end marker: never consumed
        consumer.start();
        consumer.join();
        EXPECT_EQ(consumer.consumed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(liveProducts.load(), 1);
    });
    EXPECT_EQ(liveProducts.load(), 0); // the consumer owned what it never took
}

TEST(ConsumerTest, ProductsAreKeptWhenTheConsumerDoesNotOwnThem) {
    runWithWatchdog("products not owned", [] {
        Numbered kept(1);
        {
            RecordingConsumer consumer("Consumer thread", false);
            EXPECT_FALSE(consumer.getDeleteProducts());
            consumer.start();
            Producer producer;
            producer.setConsumer(&consumer);
            producer.produce(&kept);
            producer.finish();
            EXPECT_EQ(consumer.consumed, (std::vector<int>{1}));
        }
        EXPECT_EQ(liveProducts.load(), 1);
    });
}

TEST(ConsumerTest, NoConsumerSet) {
    Producer producer;
    EXPECT_EQ(Tests::messageOf([&] { producer.finish(); }), "Consumer is not set !");
    Numbered product(0);
    EXPECT_EQ(Tests::messageOf([&] { producer.produce(&product); }), "Consumer is not set !");
}

TEST(ConsumerTest, AFailureReachesTheOwnerAndTheThreadCarriesOn) {
    runWithWatchdog("failing consume", [] {
        RecordingConsumer consumer;
        consumer.start();
        Producer producer;
        producer.setConsumer(&consumer);
        producer.produce(new Numbered(1));
        producer.produce(new Numbered(2, true));
        producer.produce(new Numbered(3, true));
        producer.produce(new Numbered(4));
        try {
            producer.finish();
            ADD_FAILURE() << "the failure was not carried back";
        } catch (const ExceptionFile& error) {
            EXPECT_EQ(error.getMessage(), "write failed for 2"); // the first one
        }
        EXPECT_EQ(consumer.consumed, (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(liveProducts.load(), 0);
        EXPECT_NO_THROW(consumer.rethrowFailure()); // reported once
    });
}

TEST(ConsumerTest, DestroyingARunningConsumerDoesNotHang) {
    runWithWatchdog("destroying a running consumer", [] {
        {
            // The owner never finishes: the thread waits for more when the
            // consumer goes.
            RecordingConsumer consumer;
            consumer.start();
            consumer.push(new Numbered(1));
            ASSERT_TRUE(Testing::waitUntil([&] { return consumer.count.load() == 1; }));
        }
        EXPECT_EQ(liveProducts.load(), 0);
    });
}

} // namespace
} // namespace Ormel::Core
