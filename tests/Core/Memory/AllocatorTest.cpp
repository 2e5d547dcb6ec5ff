#include "Core/Memory/Allocator.h"
#include "Core/LogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <future>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Ormel::Core {
namespace {

// Objects of a given size and alignment; Tag gives each test its own pool.
template <std::size_t Size, std::size_t Align = alignof(std::max_align_t), int Tag = 0>
struct alignas(Align) Blob {
    unsigned char bytes[Size];
};

// A new thread's free lists all start empty.
using Testing::onFreshThread;

std::uintptr_t address(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

TEST(Allocator, BlockOfSixHandsOutItsObjectsLastToFirst) {
    if (AllocatorDetail::pageSize() != 4096)
        GTEST_SKIP() << "laid out for 4 KiB pages";
    using Sixth = Blob<680, 8, 1>; // 4096 / 680 = 6
    using Pool = Allocator<Sixth, 1>;
    EXPECT_EQ(Pool::instance()->getObjectsPerBlock(), 6);

    onFreshThread([] {
        std::vector<void*> objects;
        for (int i = 0; i < 7; ++i)
            objects.push_back(Pool::allocate());
        // The first six come from one block, from its last object down.
        const std::uintptr_t blockStart = address(objects[0]) - 5 * sizeof(Sixth);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(address(objects[i]), blockStart + (5 - i) * sizeof(Sixth)) << i;
        // The seventh needs a second block.
        const bool insideFirstBlock =
            address(objects[6]) >= blockStart && address(objects[6]) < blockStart + 6 * sizeof(Sixth);
        EXPECT_FALSE(insideFirstBlock);
        for (void* object : objects)
            Pool::deallocate(object);
    });
}

TEST(Allocator, ObjectsPerBlockFollowsThePageSize) {
    const std::size_t page = AllocatorDetail::pageSize();
    EXPECT_EQ(static_cast<std::size_t>(Allocator<Blob<64>, 1>::instance()->getObjectsPerBlock()), page / 64);
    // A type larger than a page still gets blocks of one object.
    EXPECT_EQ((Allocator<Blob<8192>, 1>::instance()->getObjectsPerBlock()), 1);
    // Types smaller than a pointer take a pointer's room, for the free-list link.
    EXPECT_EQ(static_cast<std::size_t>(Allocator<char, 1>::instance()->getObjectsPerBlock()),
              page / sizeof(void*));
}

TEST(Allocator, ObjectsLargerThanAPageAreDistinctAndWhole) {
    using Big = Blob<8192, 16, 2>;
    onFreshThread([] {
        auto* first = static_cast<Big*>(Allocator<Big, 1>::allocate());
        auto* second = static_cast<Big*>(Allocator<Big, 1>::allocate());
        std::memset(first->bytes, 0x11, sizeof first->bytes);
        std::memset(second->bytes, 0x22, sizeof second->bytes);
        EXPECT_EQ(std::count(first->bytes, first->bytes + sizeof first->bytes, 0x11), 8192);
        EXPECT_EQ(std::count(second->bytes, second->bytes + sizeof second->bytes, 0x22), 8192);
        Allocator<Big, 1>::deallocate(first);
        Allocator<Big, 1>::deallocate(second);
    });
}

// Every object is aligned for its type, over-aligned types included, across
// more than one block.
template <typename T> class AllocatorAlignment : public testing::Test {};

struct Packed12 {
    int32_t values[3]; // 12 bytes, aligned on 4: links fall on odd words
};
struct Tiny {
    char value;
};
using AlignedTypes = testing::Types<Tiny, Packed12, Blob<24, 8, 3>, Blob<40, 8, 3>, Blob<48, 16, 3>,
                                    Blob<64, 64, 3>, Blob<192, 64, 3>, Blob<384, 128, 3>, Blob<4608, 256, 3>>;
TYPED_TEST_SUITE(AllocatorAlignment, AlignedTypes);

TYPED_TEST(AllocatorAlignment, ObjectsAreAlignedForTheirType) {
    using Pool = Allocator<TypeParam, 1>;
    onFreshThread([] {
        const int count = 2 * Pool::instance()->getObjectsPerBlock() + 1;
        std::vector<TypeParam*> objects;
        for (int i = 0; i < count; ++i) {
            auto* object = static_cast<TypeParam*>(Pool::allocate());
            EXPECT_EQ(address(object) % alignof(TypeParam), 0u);
            new (object) TypeParam{};
            objects.push_back(object);
        }
        for (TypeParam* object : objects) {
            object->~TypeParam();
            Pool::deallocate(object);
        }
    });
}

TEST(Allocator, LiveObjectsAreDistinctAndDoNotOverlap) {
    using Item = Blob<40, 8, 4>;
    using Pool = Allocator<Item, 1>;
    onFreshThread([] {
        const int count = 3 * Pool::instance()->getObjectsPerBlock();
        std::vector<Item*> objects;
        for (int i = 0; i < count; ++i) {
            auto* object = static_cast<Item*>(Pool::allocate());
            std::memset(object->bytes, i & 0xFF, sizeof object->bytes);
            objects.push_back(object);
        }
        std::set<Item*> distinct(objects.begin(), objects.end());
        EXPECT_EQ(distinct.size(), objects.size());
        for (int i = 0; i < count; ++i) {
            const auto expected = static_cast<unsigned char>(i & 0xFF);
            EXPECT_EQ(std::count(objects[i]->bytes, objects[i]->bytes + 40, expected), 40) << i;
        }
        for (Item* object : objects)
            Pool::deallocate(object);
    });
}

TEST(Allocator, ReleasedMemoryIsReusedByTheSameThread) {
    using Item = Blob<32, 8, 5>;
    using Pool = Allocator<Item, 1>;
    onFreshThread([] {
        const int count = 2 * Pool::instance()->getObjectsPerBlock();
        std::vector<void*> objects;
        for (int i = 0; i < count; ++i)
            objects.push_back(Pool::allocate());

        // The last released is the next handed out.
        Pool::deallocate(objects[3]);
        EXPECT_EQ(Pool::allocate(), objects[3]);

        // Releasing everything and allocating as many again needs no new
        // memory: the same objects come back.
        for (void* object : objects)
            Pool::deallocate(object);
        std::vector<void*> again;
        for (int i = 0; i < count; ++i)
            again.push_back(Pool::allocate());
        EXPECT_EQ(std::set<void*>(again.begin(), again.end()),
                  std::set<void*>(objects.begin(), objects.end()));
        for (void* object : again)
            Pool::deallocate(object);
    });
}

TEST(Allocator, ObjectReleasedOnAnotherThreadJoinsThatThreadsList) {
    using Item = Blob<32, 8, 6>;
    using Pool = Allocator<Item, 1>;
    std::promise<void*> allocatedOnA;
    std::promise<void> releasedOnB;
    void* reusedOnB = nullptr;
    void* nextOnA = nullptr;
    void* object = nullptr;

    std::thread a([&] {
        object = Pool::allocate();
        allocatedOnA.set_value(object);
        releasedOnB.get_future().wait();
        nextOnA = Pool::allocate();
    });
    std::thread b([&] {
        void* fromA = allocatedOnA.get_future().get();
        Pool::deallocate(fromA);
        reusedOnB = Pool::allocate();
        releasedOnB.set_value();
    });
    a.join();
    b.join();

    EXPECT_EQ(reusedOnB, object);
    EXPECT_NE(nextOnA, object);
    Pool::deallocate(reusedOnB);
    Pool::deallocate(nextOnA);
}

TEST(Allocator, ThreadsAllocateAndReleaseEachOthersObjects) {
    using Item = Blob<48, 8, 7>;
    using Pool = Allocator<Item, 1>;
    constexpr int kThreads = 4;
    constexpr int kObjects = 3000;
    std::vector<std::vector<Item*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &made] {
            for (int i = 0; i < kObjects; ++i) {
                auto* object = static_cast<Item*>(Pool::allocate());
                std::memset(object->bytes, t + 1, sizeof object->bytes);
                made[t].push_back(object);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    threads.clear();

    std::set<Item*> distinct;
    for (int t = 0; t < kThreads; ++t) {
        for (Item* object : made[t]) {
            distinct.insert(object);
            ASSERT_EQ(std::count(object->bytes, object->bytes + 48, t + 1), 48);
        }
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kObjects));

    // Each thread releases its neighbour's objects and allocates as many:
    // it gets exactly the objects it released.
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &made] {
            const std::vector<Item*>& theirs = made[(t + 1) % kThreads];
            for (Item* object : theirs)
                Pool::deallocate(object);
            std::set<Item*> back;
            for (std::size_t i = 0; i < theirs.size(); ++i)
                back.insert(static_cast<Item*>(Pool::allocate()));
            EXPECT_EQ(back, std::set<Item*>(theirs.begin(), theirs.end()));
            for (Item* object : back)
                Pool::deallocate(object);
        });
    }
    for (auto& thread : threads)
        thread.join();
}

// A class routed to its pool with the macro.
class Pooled {
public:
    explicit Pooled(int value, bool fail = false) : value(value) {
        if (fail)
            throw std::runtime_error("construction failed");
    }
    virtual ~Pooled() = default;
    ORMEL_POOLED_ALLOCATION(Pooled)

    int value;
};

class LargerPooled : public Pooled {
public:
    LargerPooled() : Pooled(1) {}
    double extra[8] = {};
};

TEST(Allocator, PooledClassNewAndDeleteUseThePool) {
    onFreshThread([] {
        Pooled* first = new Pooled(1);
        void* released = first;
        delete first;
        Pooled* second = new Pooled(2);
        EXPECT_EQ(static_cast<void*>(second), released);
        EXPECT_EQ(second->value, 2);

        // A failing constructor gives the memory back to the pool.
        void* expected = second;
        delete second;
        EXPECT_THROW(new Pooled(3, true), std::runtime_error);
        Pooled* third = new Pooled(4);
        EXPECT_EQ(static_cast<void*>(third), expected);
        delete third;
    });
}

TEST(Allocator, LargerDerivedClassComesFromTheHeap) {
    onFreshThread([] {
        Pooled* pooled = new Pooled(1);
        void* head = pooled;
        delete pooled; // now first on this thread's free list
        Pooled* larger = new LargerPooled();
        EXPECT_NE(static_cast<void*>(larger), head);
        delete larger; // through the base: goes back to the heap, not the pool
        Pooled* again = new Pooled(2);
        EXPECT_EQ(static_cast<void*>(again), head);
        delete again;
    });
}

#if defined(__SANITIZE_ADDRESS__)
TEST(AllocatorDeathTest, UseAfterReleaseIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using Item = Blob<64, 8, 8>;
    using Pool = Allocator<Item, 1>;
    EXPECT_DEATH(
        {
            auto* object = static_cast<Item*>(Pool::allocate());
            Pool::deallocate(object);
            volatile unsigned char* bytes = object->bytes;
            bytes[16] = 1;
        },
        "use-after-poison");
}
#endif

} // namespace
} // namespace Ormel::Core
