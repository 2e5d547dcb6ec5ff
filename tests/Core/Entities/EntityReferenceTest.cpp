#include "Core/Entities/EntityReference.h"

#include "Core/Persistence/AfterLoadCallbacks.h"
#include "Core/Logging/Logger.h"
#include "Core/Persistence/Serializer.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/EntityTestSupport.h"
#include "Core/ParallelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Ormel::Core;
using namespace Ormel::Core::Testing;
using Ormel::ExceptionCore;

// An entity with two references: one typed, one to any entity. It remembers
// the id it was stored with, since remapping gives it another.
class Linked : public Entity {
public:
    static constexpr std::int32_t typeCode = 12005;

    Linked() = default;
    explicit Linked(Unregistered unregistered) : Entity(unregistered) {}

    std::int32_t getTypeId() const override { return typeCode; }
    std::string getTypeName() const override { return "Linked"; }

    void write(Serializer& serializer) const override {
        Entity::write(serializer);
        serializer.writeEntityRef(target).writeEntityRef(other);
    }
    void read(Serializer& serializer) override {
        Entity::read(serializer);
        storedId = getId();
        serializer.readEntityRef(target).readEntityRef(other);
    }

    Linked* target = nullptr;
    Entity* other = nullptr;
    std::uint32_t storedId = 0;
};

// An entity that reads another one inside its own read and owns it; its
// stream ends with a value that the test leaves out.
class Holder : public Entity {
public:
    static constexpr std::int32_t typeCode = 12006;

    explicit Holder(Unregistered unregistered) : Entity(unregistered) {}
    ~Holder() override { delete inner; }

    std::int32_t getTypeId() const override { return typeCode; }
    void read(Serializer& serializer) override {
        Entity::read(serializer);
        inner = readEntity(serializer);
        std::int32_t tail = 0;
        serializer.readInt32(tail);
    }

    Entity* inner = nullptr;
};

// One Linked record as saveTo writes it.
void writeLinked(Serializer& writer, std::uint32_t id, std::uint32_t targetId, std::uint32_t otherId) {
    writer.writeUInt32(Linked::typeCode).writeUInt32(id).writeUInt32(targetId).writeUInt32(otherId);
}

// One Thing record (no references).
void writeThing(Serializer& writer, std::uint32_t id) {
    writer.writeUInt32(Thing::typeCode).writeUInt32(id).writeInt32(0).writeUInt32(0);
}

// An entity of the test's choice sitting in the table under a given id.
Thing* liveThingWithId(std::uint32_t id) {
    MemoryStream stream;
    Serializer serializer(&stream);
    serializer.writeUInt32(id).writeInt32(0).writeUInt32(0);
    auto* thing = new Thing(Entity::Unregistered{});
    thing->read(serializer);
    OrmelCore::instance()->getDataBase().registerWithId(thing);
    return thing;
}

// Makes the test's entities; safe to call from several reading threads.
class SceneModule : public Module {
public:
    std::string getModuleName() const override { return "Scene"; }
    Entity* createEntity(std::int32_t code) override {
        if (code == Linked::typeCode)
            return new Linked(Entity::Unregistered{});
        if (code == Holder::typeCode)
            return new Holder(Entity::Unregistered{});
        return new Thing(Entity::Unregistered{});
    }
};

// Running the callbacks draws a progress bar on the process-wide console,
// which the next console output of another test would start by erasing: the
// bar stays off while a test of this file runs.
class NoProgressBar {
public:
    NoProgressBar() : hadInfo_((Logger::instance().getConsoleVerbose() & (1u << INFO)) != 0) {
        Logger::instance().removeConsoleVerbose(INFO);
    }
    ~NoProgressBar() {
        if (hadInfo_)
            Logger::instance().addConsoleVerbose(INFO);
    }
    NoProgressBar(const NoProgressBar&) = delete;
    NoProgressBar& operator=(const NoProgressBar&) = delete;

private:
    bool hadInfo_;
};

class EntityReferenceTest : public EntitySession {
protected:
    void SetUp() override {
        EntitySession::SetUp();
        registerModule(scene_);
    }

    Linked* readLinked(Serializer& reader) {
        Entity* entity = readEntity(reader);
        EXPECT_NE(entity, nullptr);
        return dynamic_cast<Linked*>(entity);
    }

private:
    SceneModule scene_;
    NoProgressBar noProgressBar_;
};

// Captures what the process-wide console prints at DEBUG while it lives.
class DebugCapture {
public:
    DebugCapture() { Logger::instance().addConsoleVerbose(DEBUG); }
    ~DebugCapture() { Logger::instance().removeConsoleVerbose(DEBUG); }
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::string text = console_.text();
        for (size_t start = 0; start < text.size();) {
            const size_t end = text.find('\n', start);
            result.push_back(text.substr(start, end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return result;
    }

private:
    ConsoleCapture console_;
};

struct Mode {
    const char* name;
    bool remapping;
    bool deferAll;
};
constexpr Mode modes[] = {
    {"keep ids, resolve at once", false, false},
    {"keep ids, deferred", false, true},
    {"remap, resolve at once", true, false},
    {"remap, deferred", true, true},
};

// Stored 5 refers forward to 9 and to 12 (not in the stream); stored 9 refers
// back to 5 and to nothing. The session already holds entities 12 and 99, so
// that fresh ids start at 100 and a stored 12 means the live entity only when
// ids are kept.
TEST_F(EntityReferenceTest, ReferencesResolveInEveryMode) {
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        clearEntityTable();
        Thing* live12 = liveThingWithId(12);
        liveThingWithId(99);

        MemoryStream stream;
        Serializer serializer(&stream);
        writeLinked(serializer, 5, 9, 12);
        writeLinked(serializer, 9, 5, 0);
        Serializer::ReferenceResolver resolver(mode.remapping, mode.deferAll);
        serializer.setResolver(&resolver);

        Linked* first = readLinked(serializer);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->target, nullptr); // not read yet
        const bool immediate = !mode.deferAll;
        EXPECT_EQ(first->other, immediate && !mode.remapping ? live12 : nullptr);

        Linked* second = readLinked(serializer);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->target, immediate ? second : nullptr); // patched when 9 arrived
        EXPECT_EQ(second->target, immediate ? first : nullptr);
        EXPECT_EQ(second->other, nullptr);
        EXPECT_EQ(resolver.pending.count(0), 0u); // id 0 records nothing

        EXPECT_EQ(first->getId(), mode.remapping ? 100u : 5u);
        EXPECT_EQ(second->getId(), mode.remapping ? 101u : 9u);
        EXPECT_EQ(getEntity(first->getId()), first);
        EXPECT_EQ(getEntity(second->getId()), second);
        if (mode.remapping) {
            EXPECT_EQ(resolver.remapTable, (std::map<std::uint32_t, std::uint32_t>{{5, 100}, {9, 101}}));
        }

        serializer.runAfterDeserializationCallbacks();
        EXPECT_EQ(first->target, second);
        EXPECT_EQ(second->target, first);
        EXPECT_EQ(first->other, mode.remapping ? nullptr : live12);
        EXPECT_EQ(second->other, nullptr);
        EXPECT_TRUE(resolver.pending.empty());
        EXPECT_FALSE(resolver.deferAll);
        EXPECT_EQ(resolver.countUnassigned(), 0u);
    }
}

// An entity whose read fails after it left references waiting is dropped;
// its records go with it, so that nothing is later stored into freed memory
// (AddressSanitizer reports it if it is), while the records of entities read
// successfully still wait.
TEST_F(EntityReferenceTest, FailedReadTakesBackItsWaitingReferences) {
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        clearEntityTable();
        MemoryStream stream;
        Serializer serializer(&stream);
        writeLinked(serializer, 4, 9, 9);
        writeLinked(serializer, 9, 0, 0);
        // Stored 5 is cut short after its first reference.
        serializer.writeUInt32(Linked::typeCode).writeUInt32(5).writeUInt32(9);
        MemoryStream cut;
        Serializer cutSerializer(&cut);
        cutSerializer.writeUInt32(Linked::typeCode).writeUInt32(5).writeUInt32(9);
        Serializer::ReferenceResolver resolver(mode.remapping, mode.deferAll);
        serializer.setResolver(&resolver);
        cutSerializer.setResolver(&resolver);

        Linked* good = readLinked(serializer);
        ASSERT_NE(good, nullptr);
        {
            ConsoleCapture console;
            EXPECT_EQ(readEntity(cutSerializer), nullptr);
            EXPECT_TRUE(console.contains("unable to read an unsigned 32 bits integer")) << console.text();
        }
        ASSERT_EQ(resolver.pending.size(), 1u);
        EXPECT_EQ(resolver.pending.at(9).size(), 2u); // only the good entity's two

        Linked* target = readLinked(serializer);
        ASSERT_NE(target, nullptr);
        serializer.runAfterDeserializationCallbacks();
        EXPECT_EQ(good->target, target);
        EXPECT_EQ(good->other, target);
        EXPECT_TRUE(resolver.pending.empty());
    }
}

// A read nested in another keeps its records with the outer read: when the
// outer one fails, the inner entity it owns goes too, and so do the records
// pointing into it.
TEST_F(EntityReferenceTest, FailedOuterReadTakesBackTheRecordsOfItsInnerReads) {
    MemoryStream stream;
    Serializer serializer(&stream);
    serializer.writeUInt32(Holder::typeCode).writeUInt32(3);
    writeLinked(serializer, 7, 8, 0);
    Serializer::ReferenceResolver resolver;
    serializer.setResolver(&resolver);
    {
        ConsoleCapture console;
        Entity* holder = readEntity(serializer);
        EXPECT_EQ(holder, nullptr);
    }
    EXPECT_TRUE(resolver.pending.empty());
    EXPECT_EQ(getEntity(3), nullptr);
    EXPECT_EQ(getEntity(7), nullptr); // read, then destroyed with its owner
}

// Several threads read parts of one stream with their own serializers and
// one resolver: a ring of entities, each pointing at the next and the
// previous one, read in an order where most targets come later.
TEST_F(EntityReferenceTest, ParallelReadersShareOneResolver) {
    constexpr std::uint32_t count = 2000;
    constexpr int threadCount = 8;
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        clearEntityTable();
        std::vector<MemoryStream> streams(threadCount);
        for (std::uint32_t id = 1; id <= count; ++id) {
            Serializer writer(&streams[id % threadCount]);
            writeLinked(writer, id, id % count + 1, id - 1);
        }
        Serializer::ReferenceResolver resolver(mode.remapping, mode.deferAll);
        std::vector<std::vector<Linked*>> read(threadCount);
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([&, t] {
                Serializer reader(&streams[t]);
                reader.setResolver(&resolver);
                while (!streams[t].eof())
                    read[t].push_back(dynamic_cast<Linked*>(readEntity(reader)));
            });
        }
        for (std::thread& thread : threads)
            thread.join();

        Serializer main(nullptr, nullptr);
        main.setResolver(&resolver);
        main.runAfterDeserializationCallbacks();

        std::vector<Linked*> byStoredId(count + 1, nullptr);
        for (const auto& list : read) {
            for (Linked* linked : list) {
                ASSERT_NE(linked, nullptr);
                byStoredId[linked->storedId] = linked;
            }
        }
        std::vector<std::uint32_t> ids;
        for (std::uint32_t id = 1; id <= count; ++id) {
            Linked* linked = byStoredId[id];
            ASSERT_NE(linked, nullptr);
            ASSERT_EQ(linked->target, byStoredId[id % count + 1]) << id;
            ASSERT_EQ(linked->other, id == 1 ? nullptr : byStoredId[id - 1]) << id;
            ASSERT_EQ(getEntity(linked->getId()), linked);
            ids.push_back(linked->getId());
        }
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids.front(), 1u);
        EXPECT_EQ(ids.back(), count); // fresh ids are as dense as the stored ones
        EXPECT_TRUE(resolver.pending.empty());
    }
}

TEST_F(EntityReferenceTest, ReferenceToAnEntityOfAnotherClassStaysNone) {
    Thing* live = liveThingWithId(12);
    MemoryStream stream;
    Serializer serializer(&stream);
    writeLinked(serializer, 5, 12, 12); // target already read
    writeLinked(serializer, 6, 20, 20); // target read later
    writeThing(serializer, 20);
    Serializer::ReferenceResolver resolver;
    serializer.setResolver(&resolver);

    Linked* first = readLinked(serializer);
    Linked* second = readLinked(serializer);
    Entity* later = readEntity(serializer);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(first->target, nullptr);
    EXPECT_EQ(first->other, live);
    EXPECT_EQ(second->target, nullptr);
    EXPECT_EQ(second->other, later);
    EXPECT_TRUE(resolver.pending.empty());
}

TEST_F(EntityReferenceTest, WithoutAResolverTheTargetIsLeftAlone) {
    Linked sentinel{Entity::Unregistered{}};
    Linked* target = &sentinel;
    MemoryStream stream;
    Serializer serializer(&stream);
    serializer.writeUInt32(77).writeUInt32(5);
    serializer.readEntityRef(target);
    EXPECT_EQ(target, &sentinel);
    std::uint32_t next = 0;
    serializer.readUInt32(next);
    EXPECT_EQ(next, 5u); // the id was consumed
}

TEST_F(EntityReferenceTest, UnassignedReferencesAreCountedAndLogged) {
    Serializer::ReferenceResolver resolver;
    Entity* waiting[3] = {};
    Linked* typed = nullptr;
    for (Entity*& pointer : waiting)
        resolver.resolve(40, pointer);
    resolver.resolve(41, typed);
    {
        DebugCapture capture;
        EXPECT_EQ(resolver.countUnassigned(), 4u);
        std::vector<std::string> lines = capture.lines();
        ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NE(lines[i].find("unassigned: addr:0x"), std::string::npos) << lines[i];
            EXPECT_TRUE(lines[i].ends_with(" id:40 usedCount:3")) << lines[i];
        }
        EXPECT_TRUE(lines[3].ends_with(" id:41 usedCount:1")) << lines[3];
    }
    EXPECT_EQ(resolver.pending.size(), 2u); // counting changes nothing

    // A record whose pointer was set by other means no longer counts.
    Linked other{Entity::Unregistered{}};
    waiting[1] = &other;
    EXPECT_EQ(resolver.countUnassigned(), 3u);

    // Targets that never arrive stay none; the records are released.
    resolver.resolvePending();
    EXPECT_TRUE(resolver.pending.empty());
    EXPECT_EQ(waiting[0], nullptr);
    EXPECT_EQ(typed, nullptr);
    EXPECT_EQ(resolver.countUnassigned(), 0u);
}

TEST_F(EntityReferenceTest, RecordsArePooledAndReleasedOnAnyThread) {
    static_assert(sizeof(TypedPointerAddress<Linked>) == 16);
    constexpr int count = 5000; // more than one page of records
    std::vector<Linked*> pointers(count, nullptr);
    Serializer::ReferenceResolver resolver;
    std::thread maker([&] {
        for (int i = 0; i < count; ++i)
            resolver.resolve(static_cast<std::uint32_t>(i % 7 + 1), pointers[i]);
    });
    maker.join();
    auto* linked = new Linked(Entity::Unregistered{});
    MemoryStream stream;
    Serializer serializer(&stream);
    serializer.writeUInt32(3).writeUInt32(0).writeUInt32(0);
    linked->read(serializer);
    resolver.entityRead(linked); // releases records made on the other thread
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(pointers[i], i % 7 + 1 == 3 ? linked : nullptr) << i;
    EXPECT_EQ(resolver.pending.size(), 6u);
}

// ----------------------------------------------------- after-load callbacks

struct CallbackLog {
    std::mutex mutex;
    std::map<std::int32_t, int> total;
    std::map<std::int32_t, int> started;
    std::map<std::int32_t, int> finished;
    std::vector<std::int32_t> order;
    std::vector<std::string> violations;
    std::atomic<int> destroyed{0};
};

class OrderedCallback : public AfterDeserializationCallback {
public:
    OrderedCallback(std::int32_t priority, CallbackLog& log, bool fail = false)
        : AfterDeserializationCallback(priority), log_(log), fail_(fail) {
        ++log_.total[priority];
    }
    ~OrderedCallback() override { ++log_.destroyed; }

    void run() override {
        {
            std::lock_guard<std::mutex> lock(log_.mutex);
            for (const auto& [p, n] : log_.total) {
                if (p < priority && log_.finished[p] != n)
                    log_.violations.push_back(std::to_string(priority) + " began before " + std::to_string(p));
                if (p > priority && log_.started[p] != 0)
                    log_.violations.push_back(std::to_string(p) + " began before " + std::to_string(priority));
            }
            ++log_.started[priority];
            log_.order.push_back(priority);
        }
        // Gives the other callbacks of the priority a chance to overlap.
        std::this_thread::yield();
        {
            std::lock_guard<std::mutex> lock(log_.mutex);
            ++log_.finished[priority];
        }
        if (fail_)
            throw ExceptionCore("callback %d failed", "", "", 0, static_cast<int>(priority));
    }

private:
    CallbackLog& log_;
    bool fail_;
};

TEST_F(EntityReferenceTest, CallbacksRunPriorityByPriority) {
    ThreadCountScope threads(4);
    ProgressEventRecorder recorder;
    ConsoleCapture console;
    CallbackLog log;
    MemoryStream stream;
    Serializer serializer(&stream);
    for (int round = 0; round < 6; ++round) {
        for (std::int32_t priority : {5, -1, 0})
            serializer.addAfterDeserializationCallback(new OrderedCallback(priority, log, round == 2 && priority == 0));
    }
    serializer.runAfterDeserializationCallbacks();

    EXPECT_TRUE(log.violations.empty()) << ::testing::PrintToString(log.violations);
    ASSERT_EQ(log.order.size(), 18u); // the failing one ran, and so did every other
    EXPECT_TRUE(std::is_sorted(log.order.begin(), log.order.end()));
    EXPECT_EQ(log.order.front(), -1);
    EXPECT_EQ(log.destroyed.load(), 18); // the failing one as well
    EXPECT_EQ(serializer.countAfterDeserializationCallbacks(), 0u);
    EXPECT_TRUE(console.contains("callback 0 failed")) << console.text();
    const std::vector<std::string> events = recorder.events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "start:after deserialization callbacks");
}

TEST_F(EntityReferenceTest, RunningWithNothingRegisteredStillResolves) {
    Serializer::ReferenceResolver resolver(false, true);
    MemoryStream stream;
    Serializer serializer(&stream);
    serializer.setResolver(&resolver);
    Thing* live = liveThingWithId(8);
    Entity* waiting = nullptr;
    resolver.resolve(8, waiting);
    EXPECT_EQ(waiting, nullptr); // deferred even though the target exists

    serializer.runAfterDeserializationCallbacks();
    EXPECT_EQ(waiting, live);
    EXPECT_FALSE(resolver.deferAll);
    EXPECT_EQ(serializer.countAfterDeserializationCallbacks(), 0u);
}

// A callback that registers another one while the callbacks run.
class RegisteringCallback : public AfterDeserializationCallback {
public:
    RegisteringCallback(Serializer& serializer, CallbackLog& log) : serializer_(serializer), log_(log) {}
    void run() override { serializer_.addAfterDeserializationCallback(new OrderedCallback(0, log_)); }

private:
    Serializer& serializer_;
    CallbackLog& log_;
};

TEST_F(EntityReferenceTest, CallbackRegisteredDuringARunWaitsForTheNextOne) {
    CallbackLog log;
    MemoryStream stream;
    Serializer serializer(&stream);
    serializer.addAfterDeserializationCallback(new RegisteringCallback(serializer, log));
    serializer.runAfterDeserializationCallbacks();
    EXPECT_TRUE(log.order.empty());
    EXPECT_EQ(serializer.countAfterDeserializationCallbacks(), 1u);
    serializer.runAfterDeserializationCallbacks();
    EXPECT_EQ(log.order, std::vector<std::int32_t>{0});
    EXPECT_EQ(log.destroyed.load(), 1);
}

} // namespace
