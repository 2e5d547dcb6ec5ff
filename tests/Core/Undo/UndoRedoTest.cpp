// The undo history on a started Core (state files need the session's
// temporary folder): each scenario runs in a fresh process and reports its
// failed checks through the exit code.

#include "Core/Undo/UndoRedoManager.h"

#include "Core/CoreProcessTestSupport.h"
#include "Core/SystemTestSupport.h"
#include "Core/EntityTestSupport.h"
#include "Core/ValueEntityTestSupport.h"

#include "Core/CoreI/ApiEntry.h"
#include "Core/Entities/Entity.h"
#include "Core/Logging/InterfaceLoggerUndoHooks.h"
#include "Core/OrmelCore.h"
#include "Core/Entities/PropertyHandle.h"
#include "Core/Persistence/Serializer.h"
#include "Core/System/Directories.h"
#include "Core/Undo/UndoState.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Ormel::Core::Testing {
namespace {

using Item = ValueEntity;

// A started Core with undo on and a Scene module that makes Items.
struct UndoSession {
    UndoSession() {
        OrmelCore::instance()->start("OrmelStudio", "2020.2.2.18", "");
        scene.factory = [](std::int32_t) { return new Item(Entity::Unregistered{}); };
        OrmelCore::instance()->registerModule(&scene);
        setUndo(true);
    }
    static void setUndo(bool on) {
        OrmelCore::instance()->getProperty("EnableUndoRedo").setValueAsString(on ? "True" : "False", true, false);
    }
    static UndoRedoManager& manager() { return OrmelCore::instance()->getUndoRedoManager(); }
    static std::size_t stateFiles() {
        const std::string folder = OrmelCore::instance()->getTempDirectory() + "/undo";
        std::size_t count = 0;
        if (std::filesystem::exists(folder))
            for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
                ++count;
        return count;
    }
    static Item* item(std::uint32_t id) { return dynamic_cast<Item*>(getEntity(id)); }
    static std::string valueOf(std::uint32_t id) {
        Item* found = item(id);
        return found == nullptr ? "none" : std::to_string(found->value);
    }
    template <typename Body> static void step(const char* name, Body&& body) {
        UndoRedoStep* open = manager().beginStep(name);
        body();
        manager().endStep(open, false);
    }
    static std::string failure(const std::function<void()>& action) {
        try {
            action();
        } catch (const Exception& exception) {
            return exception.getMessage();
        }
        return "(done)";
    }

    StartFolder folder;
    FakeModule scene{"Scene"};
};

void undoAndRedoRestoreEntitiesAndProperties() {
    ChildChecks checks;
    UndoSession session;
    UndoRedoManager& manager = UndoSession::manager();
    const std::uint32_t a = (new Item)->getId();
    UndoSession::item(a)->value = 1;

    UndoSession::step("Set Value", [&] { UndoSession::item(a)->set(5); });
    checks.expectEqual(std::to_string(UndoSession::stateFiles()), "2", "initial state and first step written");
    std::uint32_t b = 0;
    UndoSession::step("Create Item", [&] {
        auto* created = new Item;
        created->value = 7;
        b = created->getId();
    });
    UndoSession::step("Destroy Item", [&] { delete UndoSession::item(a); });
    checks.expectEqual(UndoSession::valueOf(a), "none", "destroyed");

    manager.undo(1);
    checks.expectEqual(UndoSession::valueOf(a), "5", "destroyed entity back with the later property value");
    manager.undo(1);
    checks.expectEqual(UndoSession::valueOf(b), "none", "creation undone");
    manager.undo(1);
    checks.expectEqual(UndoSession::valueOf(a), "1", "property change undone");
    checks.expectEqual(UndoSession::failure([&] { manager.undo(1); }), "can't undo : empty stack", "past the start");
    checks.expect(!OrmelCore::instance()->isUndoing(), "undoing flag cleared after the failure");

    manager.redo(2);
    checks.expectEqual(UndoSession::valueOf(a), "5", "property change redone");
    checks.expectEqual(UndoSession::valueOf(b), "7", "creation redone");
    // A new step drops the redo step and its file.
    const std::size_t filesBefore = UndoSession::stateFiles();
    UndoSession::step("Set Value", [&] { UndoSession::item(b)->set(8); });
    checks.expectEqual(std::to_string(manager.countRedoSteps()), "0", "redo branch dropped");
    checks.expectEqual(std::to_string(UndoSession::stateFiles()), std::to_string(filesBefore), "its file deleted");
    checks.expectEqual(UndoSession::failure([&] { manager.redo(1); }), "can't redo : empty stack", "nothing to redo");

    UndoSession::setUndo(false);
    checks.expectEqual(std::to_string(UndoSession::stateFiles()), "0", "turning undo off empties the folder");
    manager.undo(1);
    checks.expectEqual(UndoSession::valueOf(b), "8", "undo does nothing while off");
    checks.finish();
}

TEST(UndoRedoDeathTest, UndoAndRedoRestoreEntitiesAndProperties) {
    ORMEL_EXPECT_IN_FRESH_PROCESS(undoAndRedoRestoreEntitiesAndProperties());
}

void recordingRules() {
    ChildChecks checks;
    UndoSession session;
    UndoRedoManager& manager = UndoSession::manager();
    auto* item = new Item;

    UndoRedoStep* step = manager.beginStep("Outer");
    checks.expect(step != nullptr, "step opened");
    checks.expect(manager.beginStep("Inner") == nullptr, "nested step refused");
    delete new Item;
    item->set(3);
    item->set(0);
    checks.expect(step->isEmpty(), "born-and-gone entity and a property set back leave nothing");
    {
        UndoRedoManager::ThreadDisabler suspended;
        new Item;
    }
    std::thread([] { new Item; }).join();
    checks.expect(step->getCreated().size() == 1, "only this thread's unsuspended creation recorded");
    manager.endStep(step, false);

    // A clear asked for during a step happens when it ends; the step is dropped.
    step = manager.beginStep("Cleared");
    item->set(4);
    manager.clear();
    checks.expect(manager.getCurrentState() != nullptr, "clear deferred while the step is open");
    manager.endStep(step, false);
    checks.expect(manager.getCurrentState() == nullptr, "history cleared at the step's end");

    // An empty step asked to be discarded leaves only the initial state.
    ScopedUndoRedoStep{manager, "", true};
    checks.expectEqual(std::to_string(manager.countUndoSteps()), "0", "empty step discarded");
    checks.expect(manager.getCurrentState() != nullptr, "initial state written");
    checks.finish();
}

// The manager plugged into the call journal: every journalled call is one
// step named after its function; nested calls and calls without undo step
// add none.
void journalledCallsBecomeSteps() {
    ChildChecks checks;
    UndoSession session;
    UndoRedoManager& manager = UndoSession::manager();
    setInterfaceLoggerUndoHooks(&manager);
    const std::uint32_t id = (new Item)->getId();
    CoreI::journalledEntry("core", "setItemValue", {}, [](InterfaceLogger&) {}, [&] {
        UndoSession::item(id)->set(9);
        CoreI::journalledEntry("core", "innerCall", {}, [](InterfaceLogger&) {}, [&] { new Item; });
    });
    CoreI::journalledEntry("core", "undo", {.noUndoStep = true}, [](InterfaceLogger&) {}, [] {});
    checks.expectEqual(std::to_string(manager.countUndoSteps()), "1", "one step for the outer call");
    manager.undo(1);
    checks.expectEqual(UndoSession::valueOf(id), "0", "property change undone");
    checks.expectEqual(UndoSession::valueOf(id + 1), "none", "inner creation undone with the outer step");
    setInterfaceLoggerUndoHooks(nullptr);
    checks.finish();
}

TEST(UndoRedoDeathTest, JournalledCallsBecomeSteps) {
    ORMEL_EXPECT_IN_FRESH_PROCESS(journalledCallsBecomeSteps());
}

TEST(UndoRedoDeathTest, RecordingRules) {
    ORMEL_EXPECT_IN_FRESH_PROCESS(recordingRules());
}

// With the stack size of 15, older steps are dropped; the oldest kept state takes
// over what it needs, so undoing the kept steps still restores everything.
void stackSizeTrimsTheHistory() {
    ChildChecks checks;
    UndoSession session;
    UndoRedoManager& manager = UndoSession::manager();
    checks.expectEqual(UndoSession::failure([&] { manager.setStackSize(2); }), "Not yet implemented", "no shrinking");
    auto* a = new Item;
    auto* b = new Item;
    a->value = 1;
    b->value = 1;
    const std::uint32_t aId = a->getId();
    const std::uint32_t bId = b->getId();
    for (int i = 2; i <= 20; ++i)
        UndoSession::step("Set Value", [&] { UndoSession::item(aId)->set(i); });
    checks.expectEqual(std::to_string(manager.countUndoSteps()), "15", "history trimmed to the stack size");
    checks.expect(UndoSession::stateFiles() <= 16, "dropped states' files deleted");
    // b was only ever written in the dropped initial state.
    UndoSession::step("Destroy Item", [&] { delete UndoSession::item(bId); });
    manager.undo(1);
    checks.expectEqual(UndoSession::valueOf(bId), "1", "entity of a dropped state restored");
    manager.undo(14);
    checks.expectEqual(UndoSession::valueOf(aId), "6", "oldest kept state");
    checks.expectEqual(UndoSession::failure([&] { manager.undo(1); }), "can't undo : empty stack", "nothing older");
    checks.finish();
}

TEST(UndoRedoDeathTest, StackSizeTrimsTheHistory) {
    ORMEL_EXPECT_IN_FRESH_PROCESS(stackSizeTrimsTheHistory());
}

// Reading records back from a state file, in the test process itself.
class ItemModule : public Module {
public:
    std::string getModuleName() const override { return "Scene"; }
    Entity* createEntity(std::int32_t) override { return new Item(Entity::Unregistered{}); }
};

class StateFileTest : public EntitySession {
protected:
    void SetUp() override {
        EntitySession::SetUp();
        registerModule(module);
    }

    // A state whose file holds one record per entity (type code, then the
    // entity as written), with `typeCode` in place of the real code.
    std::unique_ptr<UndoRedoState> stateOf(const std::vector<Item*>& items, std::int32_t typeCode) {
        auto state = std::make_unique<UndoRedoState>();
        state->filePath = folder / "state";
        std::string bytes;
        for (Item* item : items) {
            state->offsets[item->getId()] = static_cast<std::int64_t>(bytes.size());
            const std::int32_t values[3] = {typeCode, static_cast<std::int32_t>(item->getId()), item->value};
            bytes.append(reinterpret_cast<const char*>(values), sizeof values);
        }
        writeText(state->filePath, bytes);
        return state;
    }

    ScratchFolder folder;
    ItemModule module;
};

TEST_F(StateFileTest, RecordsComeBackInPlaceOrAsNewEntitiesUnderTheirIds) {
    auto* kept = new Item;
    auto* gone = new Item;
    kept->value = 4;
    gone->value = 6;
    const std::uint32_t goneId = gone->getId();
    auto state = stateOf({kept, gone}, Item::typeCode);
    kept->value = 40;
    delete gone;

    Serializer::ReferenceResolver resolver(false, true);
    Serializer serializer(nullptr, nullptr);
    serializer.setResolver(&resolver);
    state->restoreEntities(serializer, {kept->getId()}, true, nullptr);
    EXPECT_EQ(kept->value, 4);
    state->restoreEntities(serializer, {goneId}, false, nullptr);
    auto* back = dynamic_cast<Item*>(getEntity(goneId));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->value, 6);
}

TEST_F(StateFileTest, RecordOfAnotherClassIsNotReadIntoALiveEntity) {
    auto* item = new Item;
    item->value = 4;
    auto state = stateOf({item}, Thing::typeCode);
    item->value = 40;
    Serializer serializer(nullptr, nullptr);
    state->restoreEntities(serializer, {item->getId()}, true, nullptr);
    EXPECT_EQ(item->value, 40);
}

} // namespace
} // namespace Ormel::Core::Testing
