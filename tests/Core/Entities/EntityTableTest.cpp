#include "Core/Entities/EntityTable.h"
#include "Core/Entities/IndexHash.h"
#include "Core/Entities/IndexProvider.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/EntityTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace Ormel::Core;
using namespace Ormel::Core::Testing;
using Ormel::ExceptionCore;

// Distinct fake pointers for the table templates, which never dereference.
int storage[8];

// An unregistered Thing that carries `id`, as read from a stream.
Thing* readThingWithId(std::uint32_t id) {
    MemoryStream stream;
    Serializer writer(&stream);
    writer.writeUInt32(id).writeInt32(0).writeUInt32(0);
    auto* thing = new Thing(Entity::Unregistered{});
    Serializer reader(&stream);
    thing->read(reader);
    return thing;
}

TEST(IndexHashTest, StoresAcrossEveryLevelAndReadsWithoutCreatingPages) {
    IndexHash<int*> hash;
    EXPECT_EQ(hash.get(0), nullptr);
    EXPECT_EQ(hash.find(12345), nullptr);
    EXPECT_EQ(hash.countLeafPages(), 0u);

    // Ids that differ only in one byte each land in different pages.
    const std::uint32_t ids[] = {1, 255, 256, 0x10000, 0x1000000, 0xFFFFFFFFu};
    for (std::size_t i = 0; i < std::size(ids); ++i)
        hash.slot(ids[i]).store(&storage[i % 8]);
    for (std::size_t i = 0; i < std::size(ids); ++i)
        EXPECT_EQ(hash.get(ids[i]), &storage[i % 8]) << ids[i];
    const std::uint32_t pages = hash.countLeafPages();
    EXPECT_EQ(pages, 5u); // 1 and 255 share the first leaf page

    // Neighbours in existing pages are empty; far ids read as null and
    // create nothing.
    EXPECT_EQ(hash.get(2), nullptr);
    EXPECT_EQ(hash.get(0x2000000), nullptr);
    EXPECT_EQ(hash.get(0x1000100), nullptr);
    EXPECT_EQ(hash.countLeafPages(), pages);

    hash.clear();
    EXPECT_EQ(hash.get(1), nullptr);
    EXPECT_EQ(hash.countLeafPages(), 0u);
}

TEST(IndexHashTest, AtThrowsForAMissingPageOnly) {
    IndexHash<int*> hash;
    try {
        hash.at(70000);
        ADD_FAILURE() << "no exception";
    } catch (const ExceptionCore& e) {
        EXPECT_EQ(e.getMessage(), "invalid identifier 70000");
    }
    hash.slot(70000).store(&storage[0]);
    EXPECT_EQ(hash.at(70001).load(), nullptr); // same page, free entry
    EXPECT_EQ(hash.at(70000).load(), &storage[0]);
}

TEST(IndexHashTest, ForEachVisitsInAscendingOrderWithinTheRange) {
    IndexHash<int*> hash;
    const std::vector<std::uint32_t> stored = {3, 40, 256, 700, 70000, 0x3000000};
    for (std::uint32_t id : stored)
        hash.slot(id).store(&storage[id % 8]);
    std::vector<std::uint32_t> seen;
    hash.forEach(1, 0x3000000, [&](std::uint32_t id, int* value) {
        EXPECT_EQ(value, &storage[id % 8]);
        seen.push_back(id);
    });
    EXPECT_EQ(seen, stored);

    seen.clear();
    hash.forEach(40, 700, [&](std::uint32_t id, int*) { seen.push_back(id); });
    EXPECT_EQ(seen, std::vector<std::uint32_t>({40, 256, 700}));

    seen.clear();
    hash.forEach(0xFFFFFF00u, 0xFFFFFFFFu, [&](std::uint32_t id, int*) { seen.push_back(id); });
    EXPECT_TRUE(seen.empty());
}

TEST(IndexProviderTest, ReusesReleasedIdsLastReleasedFirst) {
    IndexProvider<int*> provider;
    EXPECT_EQ(provider.add(&storage[0]), 1u);
    EXPECT_EQ(provider.add(&storage[1]), 2u);
    EXPECT_EQ(provider.add(&storage[2]), 3u);
    EXPECT_TRUE(provider.remove(&storage[1], 2));
    EXPECT_TRUE(provider.remove(&storage[2], 3));
    EXPECT_EQ(provider.add(&storage[3]), 3u);
    EXPECT_EQ(provider.add(&storage[4]), 2u);
    EXPECT_EQ(provider.add(&storage[5]), 4u);
    EXPECT_EQ(provider.getCounter(), 4u);

    // Without reuse, released ids are not stacked.
    provider.disableReuse();
    EXPECT_TRUE(provider.remove(&storage[5], 4));
    EXPECT_EQ(provider.countReleased(), 0u);
    provider.enableReuse();
    EXPECT_EQ(provider.add(&storage[5]), 5u);
}

TEST(IndexProviderTest, RebuiltFreeIdsAreTheGapsHighestFirst) {
    IndexProvider<int*> provider;
    provider.addWithId(&storage[0], 2);
    provider.addWithId(&storage[1], 5);
    provider.add(&storage[2]); // 6
    provider.remove(&storage[2], 6);
    provider.rebuildFreeIndices();
    EXPECT_EQ(provider.countReleased(), 4u); // 1, 3, 4, 6
    EXPECT_EQ(provider.add(&storage[3]), 6u);
    EXPECT_EQ(provider.add(&storage[4]), 4u);
    EXPECT_EQ(provider.add(&storage[5]), 3u);
    EXPECT_EQ(provider.add(&storage[6]), 1u);
    EXPECT_EQ(provider.add(&storage[7]), 7u);
}

// A project file may store one entity under an id near 2^31: its gaps once
// filled a stack of two billion ids (8 GB).
TEST(IndexProviderTest, FarApartIdsLeaveGapsThatCostNothingPerId) {
    IndexProvider<int*> provider;
    provider.addWithId(&storage[0], 3);
    provider.addWithId(&storage[1], 2000000000u);
    provider.rebuildFreeIndices();
    EXPECT_EQ(provider.countReleased(), 1999999998u); // 1, 2 and 4 to 1999999999
    // A run split in the middle by an id stored into it.
    provider.addWithId(&storage[2], 1000000000u);
    EXPECT_EQ(provider.countReleased(), 1999999997u);
    EXPECT_EQ(provider.add(&storage[3]), 1999999999u);
    EXPECT_EQ(provider.add(&storage[4]), 1999999998u);
    provider.addWithId(&storage[5], 4); // the low end of a run
    provider.addWithId(&storage[6], 1); // the low end of 1-2, which leaves a run of one
    provider.addWithId(&storage[7], 2); // that run of one
    EXPECT_EQ(provider.countReleased(), 1999999992u);
    EXPECT_EQ(provider.get(1000000000u), &storage[2]);
}

TEST(IndexProviderTest, RemoveOnlyClearsAnEntryHoldingThatValue) {
    IndexProvider<int*> provider;
    const std::uint32_t id = provider.add(&storage[0]);
    EXPECT_FALSE(provider.remove(&storage[1], id));   // someone else's entry
    EXPECT_FALSE(provider.remove(&storage[0], 9000)); // page never created
    EXPECT_EQ(provider.get(id), &storage[0]);
    EXPECT_EQ(provider.countReleased(), 0u);
    EXPECT_TRUE(provider.remove(&storage[0], id));
    EXPECT_FALSE(provider.remove(&storage[0], id)); // twice: the id is stacked once
    EXPECT_EQ(provider.countReleased(), 1u);
}

TEST(IndexProviderTest, AddWithIdRefusesALiveEntryAndLeavesTheReleasedStack) {
    IndexProvider<int*> provider;
    provider.add(&storage[0]); // 1
    provider.add(&storage[1]); // 2
    provider.add(&storage[2]); // 3
    provider.remove(&storage[1], 2);
    provider.remove(&storage[2], 3);

    provider.addWithId(&storage[4], 2); // 2 taken out of the stack
    EXPECT_EQ(provider.countReleased(), 1u);
    EXPECT_EQ(provider.add(&storage[5]), 3u);
    EXPECT_EQ(provider.add(&storage[6]), 4u);

    try {
        provider.addWithId(&storage[7], 1);
        ADD_FAILURE() << "no exception";
    } catch (const ExceptionCore& e) {
        EXPECT_EQ(e.getMessage(), "identifier 1 is already used by another entity");
    }
    EXPECT_EQ(provider.get(1), &storage[0]);
    provider.addWithId(&storage[0], 1); // the same value again is accepted

    provider.addWithId(&storage[7], 100);
    EXPECT_EQ(provider.getCounter(), 100u);
    provider.addWithId(&storage[3], 50); // below the counter: unchanged
    EXPECT_EQ(provider.getCounter(), 100u);
    EXPECT_EQ(provider.add(&storage[3]), 101u);

    provider.addWithId(&storage[3], 0);
    EXPECT_EQ(provider.get(0), nullptr);
}

TEST(IndexProviderTest, FreshIdsSkipEntriesStoredByAddWithId) {
    IndexProvider<int*> provider;
    provider.addWithId(&storage[0], 1);
    // The counter is 1 now; an entry stored ahead of it is skipped too.
    provider.getTable().slot(2).store(&storage[1]);
    EXPECT_EQ(provider.add(&storage[2]), 3u);
}

TEST(IndexProviderTest, ParallelAddsGiveDistinctIds) {
    IndexProvider<int*> provider;
    constexpr int threadCount = 4;
    constexpr int perThread = 5000;
    std::vector<std::vector<std::uint32_t>> ids(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                const std::uint32_t id = provider.add(&storage[t]);
                ids[t].push_back(id);
                if (i % 3 == 0)
                    provider.remove(&storage[t], id);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Live ids hold their thread's value and no live id was handed out twice.
    std::set<std::uint32_t> live;
    for (int t = 0; t < threadCount; ++t) {
        for (int i = 0; i < perThread; ++i) {
            if (i % 3 == 0)
                continue;
            EXPECT_TRUE(live.insert(ids[t][i]).second) << ids[t][i];
            EXPECT_EQ(provider.get(ids[t][i]), &storage[t]);
        }
    }
}

using DataBaseTest = EntitySession;

TEST_F(DataBaseTest, FirstIdIsOneAndReleasedIdsAreReusedLastFirst) {
    auto* a = new Thing();
    auto* b = new Thing();
    auto* c = new Thing();
    EXPECT_EQ(a->getId(), 1u);
    EXPECT_EQ(b->getId(), 2u);
    EXPECT_EQ(c->getId(), 3u);
    delete b;
    delete c;
    auto* d = new Thing();
    auto* e = new Thing();
    EXPECT_EQ(d->getId(), 3u);
    EXPECT_EQ(e->getId(), 2u);
    EXPECT_EQ(getEntity(1), a);
    EXPECT_EQ(getEntity(2), e);
    EXPECT_EQ(lookupEntity(3), d);
}

TEST_F(DataBaseTest, LookupsOfFreeIdsGiveNullWithoutCreatingPages) {
    auto* a = new Thing();
    const std::uint32_t pages = table().getIdProvider().getTable().countLeafPages();
    EXPECT_EQ(getEntity(0), nullptr);
    EXPECT_EQ(getEntity(2), nullptr);
    EXPECT_EQ(getEntity(1u << 24), nullptr);
    EXPECT_EQ(getEntity(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(table().getIdProvider().getTable().countLeafPages(), pages);
    const std::uint32_t id = a->getId();
    delete a;
    EXPECT_EQ(getEntity(id), nullptr);
}

TEST_F(DataBaseTest, ConstructionAndDestructionMarkTheSessionModified) {
    auto* a = new Thing();
    EXPECT_TRUE(core->isModified());
    core->setSessionFile("");
    delete a;
    EXPECT_TRUE(core->isModified());

    // Neither an unregistered entity nor the reset touches the flag.
    core->setSessionFile("");
    { Thing unregistered{Entity::Unregistered{}}; }
    new Thing();
    core->setSessionFile("");
    clearEntityTable();
    EXPECT_FALSE(core->isModified());
}

TEST_F(DataBaseTest, UnregisteredScopesNestAndKeepEntitiesOutOfTheTable) {
    auto* registered = new Thing();
    Thing* inner = nullptr;
    Thing* outer = nullptr;
    {
        UnregisteredEntityScope scope;
        EXPECT_TRUE(DataBase::isInUnregisteredScope());
        {
            UnregisteredEntityScope nested;
            inner = new Thing();
        }
        EXPECT_TRUE(DataBase::isInUnregisteredScope());
        outer = new Thing();
    }
    EXPECT_FALSE(DataBase::isInUnregisteredScope());
    EXPECT_EQ(inner->getId(), 0u);
    EXPECT_EQ(outer->getId(), 0u);
    EXPECT_EQ(table().listEntities(), std::vector<Entity*>({registered}));

    // Another thread is not affected by this thread's scope.
    UnregisteredEntityScope scope;
    Thing* fromOtherThread = nullptr;
    std::thread([&] { fromOtherThread = new Thing(); }).join();
    EXPECT_EQ(fromOtherThread->getId(), 2u);

    // A registered entity destroyed inside a scope still leaves the table.
    const std::uint32_t id = registered->getId();
    delete registered;
    EXPECT_EQ(getEntity(id), nullptr);
    delete inner;
    delete outer;
}

TEST_F(DataBaseTest, RegisterWithIdNeverOverwritesALiveEntity) {
    auto* live = new Thing(); // 1
    delete new Thing();       // 2, released
    EXPECT_EQ(table().getIdProvider().countReleased(), 1u);

    // An entity read from a stream carries its stored id but is not entered.
    Thing* clash = readThingWithId(1);
    try {
        table().registerWithId(clash);
        ADD_FAILURE() << "no exception";
    } catch (const ExceptionCore& e) {
        EXPECT_EQ(e.getMessage(), "identifier 1 is already used by another entity");
    }
    EXPECT_EQ(getEntity(1), live);
    // Its destruction leaves the live entity's entry and id alone.
    delete clash;
    EXPECT_EQ(getEntity(1), live);
    EXPECT_EQ(table().getIdProvider().countReleased(), 1u);

    Thing* second = readThingWithId(2);
    table().registerWithId(second);
    EXPECT_EQ(getEntity(2), second);
    EXPECT_EQ(table().getIdProvider().countReleased(), 0u);
    auto* fresh = new Thing();
    EXPECT_EQ(fresh->getId(), 3u);

    Thing* far = readThingWithId(500);
    table().registerWithId(far);
    EXPECT_EQ(table().getCounter(), 500u);
    auto* next = new Thing();
    EXPECT_EQ(next->getId(), 501u);
    EXPECT_EQ(table().listEntities(), std::vector<Entity*>({live, second, fresh, far, next}));
}

TEST_F(DataBaseTest, ListsAndCountsTheLiveEntitiesByType) {
    auto* a = new Thing();
    auto* b = new OwningThing();
    auto* c = new Thing();
    auto* d = new OwningThing();
    auto* e = new Thing();
    delete c;
    EXPECT_EQ(table().listEntities(), std::vector<Entity*>({a, b, d, e}));
    const std::map<std::int32_t, std::uint64_t> expected = {{Thing::typeCode, 2}, {OwningThing::typeCode, 2}};
    EXPECT_EQ(table().countByType(), expected);
}

TEST_F(DataBaseTest, EntitiesRegisterFromManyThreadsAtOnce) {
    constexpr int threadCount = 4;
    constexpr int perThread = 2000;
    std::vector<std::vector<Thing*>> made(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&made, t] {
            for (int i = 0; i < perThread; ++i) {
                made[t].push_back(new Thing());
                if (i % 4 == 0) {
                    delete made[t].back();
                    made[t].pop_back();
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::uint32_t> ids;
    std::size_t count = 0;
    for (const auto& list : made) {
        for (Thing* thing : list) {
            EXPECT_TRUE(ids.insert(thing->getId()).second);
            EXPECT_EQ(getEntity(thing->getId()), thing);
            ++count;
        }
    }
    EXPECT_EQ(table().listEntities().size(), count);
}

TEST_F(DataBaseTest, MassDestructionOfEntitiesThatOwnOneAnother) {
    constexpr int count = 10000;
    std::vector<OwningThing*> things;
    for (int i = 0; i < count; ++i)
        things.push_back(new OwningThing());
    // Ownership in a shuffled heap order: owners have lower and higher ids
    // than the entities they own, across the whole id range.
    std::vector<OwningThing*> order = things;
    std::mt19937 random(20200218);
    std::shuffle(order.begin(), order.end(), random);
    for (int i = 1; i < count; ++i)
        order[(i - 1) / 2]->adopt(order[i]);
    // A few released ids too, which the reset must not hand out again.
    for (int i = 0; i < 5; ++i) {
        auto* spare = new OwningThing();
        delete spare;
    }
    OwningThing::destroyedCount = 0;

    clearEntityTable();
    EXPECT_EQ(OwningThing::destroyedCount, count);
    EXPECT_TRUE(table().listEntities().empty());
    EXPECT_EQ(table().getCounter(), 0u);
    EXPECT_EQ(table().getIdProvider().countReleased(), 0u);
    EXPECT_TRUE(table().isIdReuseEnabled());

    auto* first = new Thing();
    EXPECT_EQ(first->getId(), 1u);
}

TEST_F(DataBaseTest, MassDestructionSendsItsRequestAndReachesEntitiesMadeMeanwhile) {
    // An entity that makes another one while it is being destroyed.
    struct Spawner : Thing {
        ~Spawner() override { new Thing(); }
    };
    new Spawner();
    new Thing();
    Thing::lastRequest = {};
    clearEntityTable();
    EXPECT_FALSE(Thing::lastRequest.explicitDeletion);
    EXPECT_FALSE(Thing::lastRequest.detach);
    EXPECT_TRUE(Thing::lastRequest.deleteObject);
    EXPECT_EQ(Thing::destroyedCount, 3);
    EXPECT_TRUE(table().listEntities().empty());
}

TEST_F(DataBaseTest, MassDestructionGoesOnAfterAFailingDestruction) {
    struct Failing : Thing {
        void destroyIfRequested(const DestroyRequest& request) override {
            Thing::destroyIfRequested(request);
            throw ExceptionCore("cannot be destroyed cleanly", "", "", 0);
        }
    };
    new Thing();
    new Failing();
    new Thing();
    clearEntityTable();
    EXPECT_EQ(Thing::destroyedCount, 3);
    EXPECT_TRUE(table().listEntities().empty());
    EXPECT_EQ((new Thing())->getId(), 1u);
}

TEST_F(DataBaseTest, DeleteEntitiesOffersThemToModulesThenDestroysEachOnce) {
    FakeModule module("Tester");
    registerModule(module);
    auto* a = new Thing();
    auto* b = new Thing();
    auto* owner = new OwningThing();
    auto* owned = new OwningThing();
    owner->adopt(owned);
    auto* kept = new Thing();
    // Seen by the module before anything is destroyed.
    const std::uint32_t ownedId = owned->getId();
    int offers = 0;
    module.onBeforeDeleted = [&](const EntitiesByType&) {
        if (offers++ == 0) {
            EXPECT_EQ(getEntity(ownedId), owned);
        }
    };

    // Built while the entities live: their order needs their ids.
    const EntitiesByType expected = {{Thing::typeCode, {a, b}}, {OwningThing::typeCode, {owner, owned}}};

    Thing::lastRequest = {};
    table().deleteEntities({owner, a, owned, nullptr, a, b, owner});
    ASSERT_EQ(module.offered.size(), 1u);
    EXPECT_EQ(module.offered[0], expected);
    EXPECT_EQ(Thing::destroyedCount, 2);
    EXPECT_EQ(OwningThing::destroyedCount, 2);
    EXPECT_TRUE(Thing::lastRequest.explicitDeletion);
    EXPECT_TRUE(Thing::lastRequest.detach);
    EXPECT_TRUE(Thing::lastRequest.deleteObject);
    EXPECT_EQ(table().listEntities(), std::vector<Entity*>({kept}));

    table().deleteEntities({});
    ASSERT_EQ(module.offered.size(), 2u);
    EXPECT_TRUE(module.offered[1].empty());
}

TEST_F(DataBaseTest, DeleteEntitiesDestroysUnregisteredOnesOnce) {
    Thing* scratch = nullptr;
    {
        UnregisteredEntityScope scope;
        scratch = new Thing();
    }
    table().deleteEntities({scratch, scratch});
    EXPECT_EQ(Thing::destroyedCount, 1);
}

} // namespace
