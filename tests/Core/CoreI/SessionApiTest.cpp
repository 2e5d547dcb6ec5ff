// The session entries: project files saved and loaded through the API (the
// extension rule, folders created, the unsaved-changes flag, bad files), the
// session reset with its question, and the undo history driven through the
// API on a started Core (in a fresh process: state files need the session's
// temporary folder).

#include "Core/CoreI/SessionApi.h"

#include "CoreApiTestSupport.h"
#include "Core/CoreProcessTestSupport.h"
#include "Core/SystemTestSupport.h"
#include "Core/ValueEntityTestSupport.h"

#include "Core/CoreI/ApiEntry.h"
#include "Core/CoreI/PropertiesApi.h"
#include "Core/Logging/Console.h"
#include "Core/OrmelCore.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/Logging/Questions.h"

#include <filesystem>
#include <iostream>
#include <sstream>

namespace Ormel::Core::Testing {
namespace {

namespace CoreI = Ormel::CoreI;
using CoreI::String;

// Makes Things when a project is read.
class ThingScene : public Module {
public:
    std::string getModuleName() const override { return "Scene"; }
    Entity* createEntity(std::int32_t) override { return new Thing(Entity::Unregistered{}); }
};

class SessionApiTest : public CoreApiTest {
protected:
    void SetUp() override {
        CoreApiTest::SetUp();
        core = OrmelCore::instance();
        core->registerModule(&scene);
        core->setSessionFile("");
        getConsole().setInput(input);
        Core::setInteractiveMode(false);
    }
    void TearDown() override {
        Core::setInteractiveMode(false);
        getConsole().setInput(std::cin);
        core->unregisterModule(&scene);
        core->setSessionFile("");
        CoreApiTest::TearDown();
    }

    // Things with the given values, ids from 1.
    static void makeThings(std::initializer_list<std::int32_t> values) {
        for (std::int32_t value : values)
            (new Thing)->value = value;
    }
    // The values of the live Things, in id order.
    std::vector<std::int32_t> values() {
        std::vector<std::int32_t> found;
        for (std::uint32_t id = 1; id < 64; ++id)
            if (auto* thing = dynamic_cast<Thing*>(core->getDataBase().getEntity(id)))
                found.push_back(thing->value);
        return found;
    }
    std::string path(const std::string& name) const { return folder / name; }

    OrmelCore* core = nullptr;
    ThingScene scene;
    ScratchFolder folder;
    std::istringstream input;
};

TEST_F(SessionApiTest, SaveThenLoadBringsTheSessionBackAndClearsTheUnsavedFlag) {
    makeThings({10, 20, 30});
    core->setModified();
    ASSERT_TRUE(CoreI::unsavedUserChanges());

    // No extension, missing folders: both are made.
    const std::string given = path("new/sub/project");
    CoreI::save(String(given));
    EXPECT_TRUE(std::filesystem::is_regular_file(given + ".olm"));
    EXPECT_FALSE(std::filesystem::exists(given));
    EXPECT_FALSE(CoreI::unsavedUserChanges());
    EXPECT_EQ(core->getSessionFile(), given);
    EXPECT_EQ(OrmelFile::readFormatVersionOf(given + ".olm"), 20020037);

    delete core->getDataBase().getEntity(2);
    dynamic_cast<Thing*>(core->getDataBase().getEntity(1))->value = 11;
    core->setModified();
    new Thing;

    CoreI::load(String(given + ".olm"));
    EXPECT_EQ(values(), (std::vector<std::int32_t>{10, 20, 30}));
    EXPECT_FALSE(CoreI::unsavedUserChanges());
    EXPECT_EQ(core->getSessionFile(), given + ".olm");
}

TEST_F(SessionApiTest, SaveAppendsTheExtensionUnlessTheNameEndsWithItExactly) {
    const struct {
        const char* given;
        const char* written;
    } cases[] = {
        {"a.olm", "a.olm"},
        {"b.OLM", "b.OLM.olm"},
        {"c", "c.olm"},
        {"d.olm.bak", "d.olm.bak.olm"},
        {"e olm", "e olm.olm"},
    };
    for (const auto& c : cases) {
        CoreI::save(String(path(c.given)));
        EXPECT_TRUE(std::filesystem::is_regular_file(path(c.written))) << c.given;
        EXPECT_EQ(core->getSessionFile(), path(c.given));
    }
    EXPECT_FALSE(std::filesystem::exists(path("b.olm")));
}

TEST_F(SessionApiTest, LoadReadsTheNameAsGivenWithoutAddingTheExtension) {
    makeThings({7});
    CoreI::save(String(path("plain")));
    std::filesystem::rename(path("plain.olm"), path("plain"));
    delete core->getDataBase().getEntity(1);

    CoreI::load(String(path("plain")));
    EXPECT_EQ(values(), std::vector<std::int32_t>{7});
    EXPECT_NE(interfaceError([&] { CoreI::load(String(path("plain.olm"))); }), Tests::NO_EXCEPTION)
        << "the name with the extension is another file";
}

TEST_F(SessionApiTest, BadFilesFailWithTheirMessageAndALaterSaveWorks) {
    makeThings({1, 2});
    CoreI::save(String(path("good")));
    std::string bytes = readWholeFile(path("good.olm"));
    // The header's size, then the header, whose last field is the version.
    std::size_t headerSize = 0;
    for (int i = 3; i >= 0; --i)
        headerSize = headerSize << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    const std::size_t versionAt = 4 + headerSize - 4;
    const std::uint32_t newer = 20020038;
    for (int i = 0; i < 4; ++i)
        bytes[versionAt + static_cast<std::size_t>(i)] = static_cast<char>(newer >> (8 * i));
    writeWholeFile(path("newer.olm"), bytes);
    writeWholeFile(path("cut.olm"), readWholeFile(path("good.olm")).substr(0, bytes.size() - 3));

    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"newer.olm", "Incompatible Ormel file version"},
        {"cut.olm", "prematured end of file"},
    };
    for (const auto& c : cases) {
        core->setSessionFile(path("good"));
        EXPECT_EQ(interfaceError([&] { CoreI::load(String(path(c.file))); }), c.message) << c.file;
        EXPECT_TRUE(values().empty()) << c.file;
    }
    const std::string missing = interfaceError([&] { CoreI::load(String(path("absent.olm"))); });
    EXPECT_EQ(missing, "Invalid file path '" + path("absent.olm") + "'");

    makeThings({5});
    CoreI::save(String(path("again")));
    CoreI::load(String(path("again.olm")));
    EXPECT_EQ(values(), std::vector<std::int32_t>{5});
}

TEST_F(SessionApiTest, FailedSaveKeepsTheProjectTheFlagAndThePreviousFile) {
    makeThings({3});
    CoreI::save(String(path("kept")));
    const std::string before = readWholeFile(path("kept.olm"));
    core->setModified();
    // A file where the folder should be.
    writeWholeFile(path("blocker"), "x");

    EXPECT_NE(interfaceError([&] { CoreI::save(String(path("blocker/inside"))); }), Tests::NO_EXCEPTION);
    EXPECT_EQ(core->getSessionFile(), path("kept"));
    EXPECT_TRUE(CoreI::unsavedUserChanges());
    EXPECT_EQ(readWholeFile(path("kept.olm")), before);
}

TEST_F(SessionApiTest, ResetAsksAndClearsTheSessionOnlyOnYes) {
    makeThings({1, 2});
    core->setSessionFile(path("old"));
    core->setModified();

    // Outside interactive mode: the question is logged and Yes taken.
    CoreI::resetSession();
    const std::string shown = takeOutput();
    EXPECT_NE(shown.find("Are you sure you want to reset the session ?\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("default answer is Yes\n"), std::string::npos) << shown;
    EXPECT_TRUE(values().empty());
    EXPECT_EQ(core->getSessionFile(), "");
    EXPECT_FALSE(CoreI::unsavedUserChanges());

    makeThings({4});
    core->setSessionFile(path("other"));
    core->setModified();
    Core::setInteractiveMode(true);
    input.str("n\n");
    CoreI::resetSession();
    EXPECT_EQ(values(), std::vector<std::int32_t>{4});
    EXPECT_EQ(core->getSessionFile(), path("other"));
    EXPECT_TRUE(CoreI::unsavedUserChanges());
}

TEST_F(SessionApiTest, UndoAndRedoAreRefusedOutsideInteractiveMode) {
    auto undoRedoSetting = [&] { return core->getProperty("EnableUndoRedo").getValueAsString(); };
    const std::string setting = undoRedoSetting();
    CoreI::toggleUndoRedo();
    EXPECT_NE(undoRedoSetting(), setting);
    EXPECT_EQ(core->isUndoRedoEnabled(), core->getUndoRedoManager().isEnabled());
    // Refused even while undo/redo is on.
    if (!core->isUndoRedoEnabled())
        CoreI::toggleUndoRedo();
    EXPECT_EQ(interfaceError([] { CoreI::undo(1); }), "It is not possible to undo actions in non interactive mode");
    EXPECT_EQ(interfaceError([] { CoreI::redo(2); }), "It is not possible to redo actions in non interactive mode");
    if (undoRedoSetting() != setting)
        CoreI::toggleUndoRedo();
    EXPECT_EQ(undoRedoSetting(), setting);
    EXPECT_EQ(core->getUndoRedoManager().isEnabled(), core->isUndoRedoEnabled());
}

// ------------------------------------------------ undo on a started Core

using Counter = ValueEntity;

std::string valueOf(std::uint32_t id) {
    auto* counter = dynamic_cast<Counter*>(getEntity(id));
    return counter == nullptr ? "none" : std::to_string(counter->value);
}

// A journalled call that creates a Counter, as a creating entry would.
std::uint32_t createCounter() {
    return CoreI::journalledEntry("core", "createCounter", {}, [](InterfaceLogger&) {},
                                  [] { return (new Counter)->getId(); });
}

void undoAndRedoThroughTheApi(const StartFolder& start) {
    ChildChecks checks;
    OrmelCore& core = *OrmelCore::instance();
    core.start("OrmelStudio", "2020.2.2.18", "");
    FakeModule scene("Scene");
    scene.factory = [](std::int32_t) { return new Counter(Entity::Unregistered{}); };
    core.registerModule(&scene);
    Core::setInteractiveMode(true);
    UndoRedoManager& manager = core.getUndoRedoManager();

    // Off: undo does nothing and does not fail.
    const std::uint32_t a = createCounter();
    checks.expectEqual(interfaceError([] { CoreI::undo(1); }), Tests::NO_EXCEPTION, "undo while off");
    checks.expectEqual(valueOf(a), "0", "nothing undone while off");

    CoreI::toggleUndoRedo();
    checks.expect(core.isUndoRedoEnabled() && manager.isEnabled(), "toggle switched undo on");
    CoreI::setProperty(a, String("Value"), String("5"));
    const std::uint32_t b = createCounter();
    checks.expectEqual(std::to_string(manager.countUndoSteps()), "2", "one step per journalled call");

    CoreI::undo(1);
    checks.expectEqual(valueOf(b), "none", "creation undone");
    CoreI::undo(1);
    checks.expectEqual(valueOf(a), "0", "property change undone");
    CoreI::redo(2);
    checks.expectEqual(valueOf(a), "5", "property change redone");
    checks.expectEqual(valueOf(b), "0", "creation redone");

    // More than the history holds: what exists is undone, then the failure.
    checks.expectEqual(interfaceError([] { CoreI::undo(3); }), "can't undo : empty stack", "undo past the start");
    checks.expectEqual(valueOf(a) + " " + valueOf(b), "0 none", "both steps undone before the failure");
    checks.expectEqual(interfaceError([] { CoreI::redo(3); }), "can't redo : empty stack", "redo past the end");
    checks.expectEqual(valueOf(a) + " " + valueOf(b), "5 0", "both steps redone before the failure");
    checks.expectEqual(std::to_string(manager.countUndoSteps()), "2", "undo and redo add no step of their own");

    // An explicit step groups several calls into one.
    CoreI::startUndoRedoStep(String("Group"));
    checks.expectEqual(interfaceError([] { CoreI::startUndoRedoStep(String("Again")); }), "an undo step is already open",
                       "nested explicit step");
    CoreI::setProperty(a, String("Value"), String("6"));
    CoreI::setProperty(b, String("Value"), String("7"));
    CoreI::endUndoRedoStep();
    checks.expectEqual(std::to_string(manager.countUndoSteps()), "3", "one step for the group");
    CoreI::undo(1);
    checks.expectEqual(valueOf(a) + " " + valueOf(b), "5 0", "the whole group undone");

    CoreI::clearUndoRedo();
    checks.expectEqual(std::to_string(manager.countUndoSteps() + manager.countRedoSteps()), "0", "history cleared");
    checks.expect(manager.isEnabled(), "still on after the clear");

    // Toggling twice: the setting as it was, the history empty.
    CoreI::setProperty(a, String("Value"), String("8"));
    CoreI::toggleUndoRedo();
    CoreI::toggleUndoRedo();
    checks.expect(core.isUndoRedoEnabled(), "setting back on");
    checks.expectEqual(std::to_string(manager.countUndoSteps()), "0", "history emptied by the toggle");

    // A load leaves no step of its own and clears the history.
    const std::string project = start.root + "/undo-session";
    CoreI::save(String(project));
    CoreI::setProperty(a, String("Value"), String("9"));
    CoreI::load(String(project + ".olm"));
    checks.expectEqual(valueOf(a), "8", "loaded value");
    checks.expectEqual(std::to_string(manager.countUndoSteps()), "0", "no step after a load");
    checks.expect(!CoreI::unsavedUserChanges(), "loaded session unchanged");

    Core::setInteractiveMode(false);
    core.unregisterModule(&scene);
    checks.finish();
}

TEST(SessionApiDeathTest, UndoAndRedoThroughTheApi) {
    // Made here, not in the child: the child ends without removing anything.
    StartFolder start;
    ORMEL_EXPECT_IN_FRESH_PROCESS(undoAndRedoThroughTheApi(start));
}

} // namespace
} // namespace Ormel::Core::Testing
