#include "Core/Entities/Module.h"
#include "Core/OrmelCore.h"
#include "Core/Events/Receiver.h"
#include "Core/Undo/UndoRedoManager.h"

#include "Core/EntityTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Ormel::Core;
using namespace Ormel::Core::Testing;
using Ormel::ExceptionNotYetImplemented;

TEST(OrmelCoreTest, IsTheCoreModuleAndRegistersItself) {
    OrmelCore* core = OrmelCore::instance();
    EXPECT_EQ(core->getModuleName(), "Core");
    EXPECT_EQ(core->getOwnerName(), "Core");
    EXPECT_EQ(core->findModule("Core"), core);
    const std::vector<Module*> modules = core->getModules();
    EXPECT_NE(std::find(modules.begin(), modules.end(), core), modules.end());
}

TEST(OrmelCoreTest, FindsRegisteredModulesByName) {
    OrmelCore* core = OrmelCore::instance();
    FakeModule scene("Scene");
    EXPECT_EQ(core->findModule("Scene"), nullptr);
    core->registerModule(&scene);
    core->registerModule(&scene); // a set: once only
    EXPECT_EQ(core->findModule("Scene"), &scene);
    EXPECT_EQ(core->findModule("scene"), nullptr);
    const std::vector<Module*> modules = core->getModules();
    EXPECT_EQ(std::count(modules.begin(), modules.end(), &scene), 1);
    core->unregisterModule(&scene);
    EXPECT_EQ(core->findModule("Scene"), nullptr);
}

TEST(OrmelCoreTest, ListsModulesAfterTheirDependencies) {
    OrmelCore* core = OrmelCore::instance();
    FakeModule geom("Geom"), cad("CAD"), polygonal("Polygonal"), link("CADPolyLink"), scene("Scene");
    geom.dependencies = {core};
    cad.dependencies = {&geom};
    polygonal.dependencies = {&geom, core};
    link.dependencies = {&polygonal, &cad};
    scene.dependencies = {&link, &geom};
    std::vector<FakeModule*> all = {&scene, &link, &polygonal, &cad, &geom};
    for (FakeModule* module : all)
        core->registerModule(module);

    const std::vector<Module*> ordered = core->getModulesInDependencyOrder();
    auto position = [&](Module* module) {
        return std::find(ordered.begin(), ordered.end(), module) - ordered.begin();
    };
    EXPECT_EQ(ordered.size(), core->getModules().size());
    for (FakeModule* module : all) {
        EXPECT_LT(position(module), static_cast<long>(ordered.size())) << module->getModuleName();
        for (Module* dependency : module->dependencies)
            EXPECT_LT(position(dependency), position(module))
                << dependency->getModuleName() << " before " << module->getModuleName();
    }

    // A cycle does not loop for ever and lists each module once; a dependency
    // that is not registered is not listed.
    FakeModule outsider("Outsider");
    geom.dependencies = {&scene, &outsider};
    const std::vector<Module*> cyclic = core->getModulesInDependencyOrder();
    EXPECT_EQ(cyclic.size(), core->getModules().size());
    EXPECT_EQ(std::find(cyclic.begin(), cyclic.end(), &outsider), cyclic.end());

    for (FakeModule* module : all)
        core->unregisterModule(module);
}

// Records the kinds of the Core's messages.
class MessageLog : public SynchronousReceiver {
public:
    void handleMessage(Emitter*, Emitter::IMessage* message) override {
        kinds.push_back(static_cast<OrmelCore::Message*>(message)->kind);
    }
    std::vector<int> kinds;
};

TEST(OrmelCoreTest, ModifiedStateIsAnnouncedWhenItChanges) {
    OrmelCore* core = OrmelCore::instance();
    core->setSessionFile("");
    MessageLog log;
    core->attach(&log);
    core->setModified();
    core->setModified();
    EXPECT_TRUE(core->isModified());
    core->setSessionFile("/projects/a.olm");
    EXPECT_FALSE(core->isModified());
    EXPECT_EQ(core->getSessionFile(), "/projects/a.olm");
    core->detach(&log, true);
    EXPECT_EQ(log.kinds, std::vector<int>({OrmelCore::Message::ModifiedStateChanged,
                                           OrmelCore::Message::ModifiedStateChanged}));
    core->setSessionFile("");
}

TEST(OrmelCoreTest, SessionTryReadGuardGivesWayToAWriter) {
    OrmelCore* core = OrmelCore::instance();
    {
        OrmelCore::SessionTryReadGuard reader(*core);
        EXPECT_TRUE(reader.acquired);
    }
    std::atomic<bool> written{false};
    std::atomic<bool> release{false};
    std::thread writer([&] {
        OrmelCore::SessionWriteGuard guard(*core);
        written = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!written)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        OrmelCore::SessionTryReadGuard reader(*core);
        EXPECT_FALSE(reader.acquired);
    }
    release = true;
    writer.join();
    OrmelCore::SessionTryReadGuard reader(*core);
    EXPECT_TRUE(reader.acquired);
}

TEST(OrmelCoreTest, MainThreadIndexIsUnsetUntilRecorded) {
    OrmelCore* core = OrmelCore::instance();
    const int before = core->getMainThreadIndex();
    core->setMainThreadIndex(42);
    EXPECT_EQ(core->getMainThreadIndex(), 42);
    core->setMainThreadIndex(before);
}

TEST(UndoRedoManagerTest, StackSizeNeverShrinks) {
    UndoRedoManager manager;
    manager.setStackSize(15);
    EXPECT_EQ(manager.getStackSize(), 15);
    manager.setStackSize(15);
    manager.setStackSize(20);
    try {
        manager.setStackSize(19);
        ADD_FAILURE() << "no exception";
    } catch (const ExceptionNotYetImplemented& e) {
        EXPECT_EQ(e.getMessage(), "Not yet implemented");
    }
    EXPECT_EQ(manager.getStackSize(), 20);
    manager.setEnabled(true);
    EXPECT_TRUE(manager.isEnabled());
    manager.setEnabled(false);
    EXPECT_FALSE(manager.isEnabled());
}

TEST(UndoRedoManagerTest, RecordingSuspensionIsPerThreadAndNests) {
    UndoRedoManager manager;
    EXPECT_EQ(UndoRedoManager::getThreadDisableDepth(), 0);
    UndoRedoManager::pushThreadDisable();
    {
        UndoRedoManager::ThreadDisabler nested;
        EXPECT_EQ(UndoRedoManager::getThreadDisableDepth(), 2);
        int otherThread = -1;
        std::thread([&] { otherThread = UndoRedoManager::getThreadDisableDepth(); }).join();
        EXPECT_EQ(otherThread, 0);
    }
    EXPECT_EQ(UndoRedoManager::getThreadDisableDepth(), 1);
    UndoRedoManager::popThreadDisable();
    UndoRedoManager::popThreadDisable(); // unbalanced: stays at 0
    EXPECT_EQ(UndoRedoManager::getThreadDisableDepth(), 0);
    UndoRedoManager::pushThreadDisable();
    EXPECT_EQ(UndoRedoManager::getThreadDisableDepth(), 1);
    UndoRedoManager::popThreadDisable();
    // No undo step is open: nothing is recorded.
    EXPECT_FALSE(manager.isRecording());
}

} // namespace
