// Project files: the byte layout, the round trip of a session, bad files
// (each must fail with its message and leave an empty, usable session), saves
// that fail without touching the previous file, and old files converted by a
// stand-in migration tool.

#include "Core/Persistence/ProjectFile.h"

#include "Core/EntityTestSupport.h"
#include "Core/SystemTestSupport.h"

#include "Core/Entities/EntityReference.h"
#include "Core/Exception.h"
#include "Core/System/Paths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

namespace Ormel::Core::Testing {
namespace {

std::uint32_t readU32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

std::uint64_t readU64(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint64_t>(readU32(bytes, at + 4)) << 32 | readU32(bytes, at);
}

void putU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

void putU64(std::string& bytes, std::size_t at, std::uint64_t value) {
    putU32(bytes, at, static_cast<std::uint32_t>(value));
    putU32(bytes, at + 4, static_cast<std::uint32_t>(value >> 32));
}

// Where the sections of a saved file are.
struct Layout {
    std::size_t versionAt = 0;
    std::vector<std::pair<std::size_t, std::uint32_t>> moduleBlocks; // offset of the size field, size
    std::size_t entityCountAt = 0;
    std::vector<std::pair<std::size_t, std::uint64_t>> entityBlocks;
};

Layout parse(const std::string& bytes) {
    Layout layout;
    const std::size_t headerEnd = 4 + readU32(bytes, 0);
    layout.versionAt = headerEnd - 4;
    std::size_t at = headerEnd;
    const std::uint32_t modules = readU32(bytes, at);
    at += 4;
    for (std::uint32_t i = 0; i < modules; ++i) {
        const std::uint32_t size = readU32(bytes, at);
        layout.moduleBlocks.emplace_back(at, size);
        at += 4 + size;
    }
    layout.entityCountAt = at;
    const std::uint32_t entities = readU32(bytes, at);
    at += 4;
    for (std::uint32_t i = 0; i < entities && at + 8 <= bytes.size(); ++i) {
        const std::uint64_t size = readU64(bytes, at);
        layout.entityBlocks.emplace_back(at, size);
        at += 8 + size;
    }
    return layout;
}

// A module with data of its own: a number and a text. With `readLess`, it
// reads only the number (a module whose layout shrank).
class DataModule : public FakeModule {
public:
    using FakeModule::FakeModule;
    void writeModule(Serializer& serializer) override { serializer.writeInt32(number).writeString(text); }
    void readModule(Serializer& serializer) override {
        serializer.readInt32(number);
        if (!readLess)
            serializer.readString(text);
    }
    void afterRead(std::int32_t formatVersion) override { afterReadVersion = formatVersion; }

    std::int32_t number = 0;
    std::string text;
    bool readLess = false;
    std::int32_t afterReadVersion = 0;
};

// An entity whose one reference is typed: it may only ever hold a Thing.
class ThingPointer : public Entity {
public:
    static constexpr std::int32_t typeCode = 12002;

    ThingPointer() = default;
    explicit ThingPointer(Unregistered unregistered) : Entity(unregistered) {}

    std::int32_t getTypeId() const override { return typeCode; }
    std::string getTypeName() const override { return "ThingPointer"; }
    void write(Serializer& serializer) const override {
        Entity::write(serializer);
        serializer.writeEntityRef(target);
    }
    void read(Serializer& serializer) override {
        Entity::read(serializer);
        serializer.readEntityRef(target);
    }

    Thing* target = nullptr;
};

// Makes Things and ThingPointers from the worker threads that decode entity
// blocks.
class ThingModule : public Module {
public:
    std::string getModuleName() const override { return "Scene"; }
    Entity* createEntity(std::int32_t typeCode) override {
        if (typeCode == ThingPointer::typeCode)
            return new ThingPointer(Entity::Unregistered{});
        return new Thing(Entity::Unregistered{});
    }
};

class ProjectFileTest : public EntitySession {
protected:
    void SetUp() override {
        EntitySession::SetUp();
        registerModule(scene);
        registerModule(data);
    }

    // Things 1..count, value = 10 * id, each pointing at the previous one.
    void makeThings(int count) {
        Thing* previous = nullptr;
        for (int i = 0; i < count; ++i) {
            auto* thing = new Thing;
            thing->value = static_cast<std::int32_t>(10 * thing->getId());
            if (previous != nullptr)
                thing->references.push_back(previous);
            previous = thing;
        }
    }

    std::string save(const std::string& name) {
        const std::string path = folder / name;
        OrmelFile(path).save();
        return path;
    }

    std::string loadFailure(const std::string& path) {
        try {
            OrmelFile(path).load();
        } catch (const Exception& exception) {
            return exception.getMessage();
        }
        return "(loaded)";
    }

    ScratchFolder folder;
    ThingModule scene;
    DataModule data{"Data"};
};

TEST_F(ProjectFileTest, HeaderModulesAndEntitiesHaveTheirLayout) {
    data.number = 7;
    data.text = "abc";
    const std::string bytes = readText(save("layout.olm"));
    const Layout layout = parse(bytes);
    EXPECT_EQ(static_cast<std::int32_t>(readU32(bytes, layout.versionAt)), 20020037);
    EXPECT_EQ(bytes[layout.versionAt - 1], 1) << "little-endian flag";
    // A module that stores nothing: its name only (4 + S bytes).
    bool sawScene = false;
    bool sawData = false;
    for (const auto& [at, size] : layout.moduleBlocks) {
        const std::string name = bytes.substr(at + 8, readU32(bytes, at + 4));
        if (name == "Scene") {
            sawScene = true;
            EXPECT_EQ(size, 4u + 5u);
        }
        if (name == "Data") {
            sawData = true;
            EXPECT_EQ(size, 4u + 4u + 4u + 4u + 3u);
        }
    }
    EXPECT_TRUE(sawScene && sawData);
    // No entities: the count 0 is the last thing in the file.
    EXPECT_EQ(readU32(bytes, layout.entityCountAt), 0u);
    EXPECT_EQ(bytes.size(), layout.entityCountAt + 4);
}

TEST_F(ProjectFileTest, SessionComesBackWithIdsValuesReferencesAndModuleData) {
    // 257 entities make two write jobs and, read back, five read batches.
    makeThings(257);
    dynamic_cast<Thing*>(table().getEntity(101))->references.clear();
    delete table().getEntity(100);
    data.number = 42;
    data.text = "module text";
    const std::string path = save("session.olm");
    EXPECT_EQ(parse(readText(path)).entityBlocks.size(), 256u);

    data.number = 0;
    data.text.clear();
    new Thing; // replaced by the load
    OrmelFile(path).load();

    EXPECT_EQ(table().listEntities().size(), 256u);
    EXPECT_EQ(table().getEntity(100), nullptr);
    for (std::uint32_t id : {1u, 2u, 99u, 101u, 257u}) {
        auto* thing = dynamic_cast<Thing*>(table().getEntity(id));
        ASSERT_NE(thing, nullptr) << id;
        EXPECT_EQ(thing->value, static_cast<std::int32_t>(10 * id));
        const bool linked = id != 1 && id != 101;
        EXPECT_EQ(thing->readReferenceIds, linked ? std::vector<std::uint32_t>{id - 1} : std::vector<std::uint32_t>{});
    }
    EXPECT_EQ(data.number, 42);
    EXPECT_EQ(data.text, "module text");
    EXPECT_EQ(data.afterReadVersion, 20020037);
    EXPECT_EQ(core->getSessionFile(), path);
    EXPECT_FALSE(core->isModified());
    EXPECT_FALSE(core->isLoading());
    // The gap the file left is handed out again before fresh ids.
    EXPECT_EQ((new Thing)->getId(), 100u);
    EXPECT_EQ((new Thing)->getId(), 258u);
}

TEST_F(ProjectFileTest, ModuleThatReadsLessIsSkippedToItsBlockEnd) {
    data.number = 5;
    data.text = "skipped";
    makeThings(3);
    const std::string path = save("module.olm");
    data.readLess = true;
    data.number = 0;
    OrmelFile(path).load();
    EXPECT_EQ(data.number, 5);
    EXPECT_EQ(table().listEntities().size(), 3u) << "the blocks after the module are read correctly";
}

// Each bad file fails with its message; the session is then empty and a
// later save and load work.
TEST_F(ProjectFileTest, BadFilesFailWithTheirMessageAndLeaveAnEmptyUsableSession) {
    makeThings(3);
    const std::string good = readText(save("good.olm"));
    const Layout layout = parse(good);
    ASSERT_EQ(layout.entityBlocks.size(), 3u);
    const std::size_t lastBlock = layout.entityBlocks.back().first;

    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"newer version", [&](std::string& b) { putU32(b, layout.versionAt, 20020038); },
         "Incompatible Ormel file version"},
        {"truncated last block", [&](std::string& b) { b.resize(b.size() - 3); }, "prematured end of file"},
        {"block size 2^63", [&](std::string& b) { putU64(b, lastBlock, std::uint64_t{1} << 63); },
         "prematured end of file"},
        {"more entities announced", [&](std::string& b) { putU32(b, layout.entityCountAt, 4); },
         "prematured end of file"},
        {"entity count 2^32-1", [&](std::string& b) { putU32(b, layout.entityCountAt, 0xFFFFFFFFu); },
         "prematured end of file"},
        {"module block beyond the end", [&](std::string& b) { putU32(b, layout.moduleBlocks.front().first, 0x7FFFFFFFu); },
         "prematured end of file"},
        {"entity id 0xFFFFFFFF", [&](std::string& b) { putU32(b, lastBlock + 12, 0xFFFFFFFFu); },
         "invalid entity id 4294967295"},
        {"entity id 0", [&](std::string& b) { putU32(b, lastBlock + 12, 0); }, "invalid entity id 0"},
        {"cut inside the header", [&](std::string& b) { b.resize(10); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.damage(bytes);
        const std::string path = folder / "bad.olm";
        writeText(path, bytes);
        new Thing;
        const std::string message = loadFailure(path);
        EXPECT_NE(message, "(loaded)");
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_TRUE(table().listEntities().empty());
        EXPECT_FALSE(core->isLoading());
    }
    makeThings(2);
    const std::string path = save("after.olm");
    OrmelFile(path).load();
    EXPECT_EQ(table().listEntities().size(), 2u);
}

// A typed reference comes back as its entity; one whose stored id names an
// entity of another class fails the load instead of quietly becoming none.
TEST_F(ProjectFileTest, TypedReferenceNamingAnotherClassFailsTheLoad) {
    auto* thing = new Thing;
    auto* first = new ThingPointer;
    auto* second = new ThingPointer;
    first->target = thing;
    second->target = thing;
    const std::uint32_t thingId = thing->getId();
    const std::uint32_t firstId = first->getId();
    const std::uint32_t secondId = second->getId();
    std::string bytes = readText(save("typed.olm"));

    OrmelFile(folder / "typed.olm").load();
    for (std::uint32_t id : {firstId, secondId}) {
        auto* pointer = dynamic_cast<ThingPointer*>(table().getEntity(id));
        ASSERT_NE(pointer, nullptr);
        EXPECT_EQ(pointer->target, table().getEntity(thingId));
    }

    // The second pointer's block ends with its reference: make it name the
    // first pointer (read before or after it, depending on the batch).
    const Layout layout = parse(bytes);
    ASSERT_EQ(layout.entityBlocks.size(), 3u);
    const auto& [at, size] = layout.entityBlocks.back();
    ASSERT_EQ(readU32(bytes, at + 12), secondId);
    ASSERT_EQ(readU32(bytes, at + 8 + size - 4), thingId);
    putU32(bytes, at + 8 + size - 4, firstId);
    const std::string path = folder / "typed-bad.olm";
    writeText(path, bytes);
    const std::string message = loadFailure(path);
    EXPECT_NE(message.find("name an entity of another type"), std::string::npos) << message;
    EXPECT_TRUE(table().listEntities().empty());
}

TEST_F(ProjectFileTest, DuplicateIdIsRefusedAndTheOtherEntitiesLoad) {
    makeThings(3);
    std::string bytes = readText(save("dup.olm"));
    const Layout layout = parse(bytes);
    // Give two blocks the same id.
    putU32(bytes, layout.entityBlocks[1].first + 12, readU32(bytes, layout.entityBlocks[0].first + 12));
    const std::string path = folder / "dup.olm";
    writeText(path, bytes);
    OrmelFile(path).load();
    EXPECT_EQ(table().listEntities().size(), 2u);
}

// A save that fails on the way (the file size limit stands in for a full
// disk) throws and leaves the previous project byte for byte.
TEST_F(ProjectFileTest, FailedSaveKeepsThePreviousFile) {
    makeThings(2);
    const std::string path = save("keep.olm");
    const std::string before = readText(path);
    makeThings(3000);

    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 20000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string message = "(saved)";
    try {
        OrmelFile(path).save();
    } catch (const Exception& exception) {
        message = exception.getMessage();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_NE(message, "(saved)");
    EXPECT_EQ(readText(path), before);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"keep.olm"}) << "no temporary file left behind";
    // A later save goes through.
    OrmelFile(path).save();
    EXPECT_EQ(parse(readText(path)).entityBlocks.size(), 3002u);
}

TEST_F(ProjectFileTest, EntityThatFailsToWriteFailsTheSave) {
    class Unwritable : public Thing {
    public:
        void write(Serializer&) const override { throw ExceptionCore("cannot write", "", "", 0); }
    };
    makeThings(2);
    const std::string path = save("partial.olm");
    const std::string before = readText(path);
    new Unwritable;
    EXPECT_THROW(OrmelFile(path).save(), Exception);
    EXPECT_EQ(readText(path), before);
}

// ------------------------------------------------------------- old formats

// Points the migration tool at a script of the test.
class MigratingFile : public OrmelFile {
public:
    MigratingFile(const std::string& path, std::string tool) : OrmelFile(path), tool_(std::move(tool)) {}

protected:
    std::string getMigrationToolPath() const override { return tool_; }

private:
    std::string tool_;
};

class ProjectMigrationTest : public ProjectFileTest {
protected:
    void SetUp() override {
        ProjectFileTest::SetUp();
        makeThings(4);
        converted = save("converted.olm");
        clearEntityTable();
        std::string old = readText(converted);
        putU32(old, parse(old).versionAt, 18999999);
        oldBytes = old;
        source = folder / "old \"model\" file.olm";
        writeText(source, oldBytes);
    }

    // A tool that logs its arguments, then runs `action`.
    std::string tool(const std::string& action) {
        const std::string path = folder / "olmmigrationtool";
        writeText(path, "#!/bin/sh\nprintf '%s|' \"$@\" >> '" + folder / "calls" + "'\necho >> '" + folder / "calls" +
                            "'\n" + action + "\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }

    std::string converted;
    std::string oldBytes;
    std::string source;
};

TEST_F(ProjectMigrationTest, ConvertedFileReplacesTheOriginalAndIsLoaded) {
    MigratingFile file(source, tool("cp '" + converted + "' \"$3\""));
    file.load();
    EXPECT_EQ(table().listEntities().size(), 4u);
    EXPECT_EQ(readText(source), readText(converted));
    EXPECT_EQ(readText(source + ".bak"), oldBytes);
    const std::string calls = readText(folder / "calls");
    // The paths arrive intact, blanks and quotes included.
    EXPECT_NE(calls.find("|" + source + "|"), std::string::npos) << calls;
}

TEST_F(ProjectMigrationTest, FailuresLeaveTheOriginalAlone) {
    struct Case {
        const char* name;
        std::string action;
        const char* message;
        std::size_t runs;
    };
    const std::vector<Case> cases = {
        {"tool fails", "exit 1", "Format upgrade failed", 1},
        {"tool leaves an old file", "cp '" + source + "' \"$3\"", "Format upgrade failed", 2},
        {"tool writes nothing", "exit 0", "Format upgrade failed", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove((folder / "calls").c_str());
        MigratingFile file(source, tool(c.action));
        std::string message = "(loaded)";
        try {
            file.load();
        } catch (const Exception& exception) {
            message = exception.getMessage();
        }
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(readText(source), oldBytes);
        std::string calls = readText(folder / "calls");
        EXPECT_EQ(static_cast<std::size_t>(std::count(calls.begin(), calls.end(), '\n')), c.runs);
        EXPECT_FALSE(fileExists(source + ".bak"));
    }
    MigratingFile missing(source, folder / "no-such-tool");
    try {
        missing.load();
        ADD_FAILURE() << "loaded without a tool";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.getMessage(), "Executable " + (folder / "no-such-tool") + " not found");
    }
}

} // namespace
} // namespace Ormel::Core::Testing
