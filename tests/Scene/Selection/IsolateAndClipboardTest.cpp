// The isolate set and the clipboard follow the occurrences' lifetimes, the
// session and the undo history.

#include "Scene/SceneTestSupport.h"

#include "Core/Undo/UndoRedoManager.h"
#include "Scene/Selection/Clipboard.h"
#include "Scene/Selection/IsolateManager.h"

#include <gtest/gtest.h>

namespace Ormel::Scene {
namespace {

class IsolateAndClipboard : public Testing::SceneSession {};

class ChangeCounter : public Core::SynchronousReceiver {
public:
    void handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) override {
        if (dynamic_cast<IsolateManager::Changed*>(message) != nullptr)
            ++changes;
    }
    int changes = 0;
};

TEST_F(IsolateAndClipboard, IsolateSetFollowsItsOccurrences) {
    IsolateManager& manager = scene->getIsolateManager();
    ChangeCounter counter;
    manager.addReceiver(&counter);
    Occurrence* a = child(root(), "a");
    Occurrence* b = child(root(), "b");
    Occurrence* c = child(b, "c");
    manager.setIsolated({c, a});
    EXPECT_EQ(counter.changes, 1);
    manager.setIsolated(manager.getIsolated()); // the same set: still one message
    EXPECT_EQ(counter.changes, 2);
    EXPECT_EQ(manager.getIsolated(), (OccurrenceSet{a, c}));
    EXPECT_EQ(*manager.getIsolated().begin(), a) << "id order";
    b->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(counter.changes, 3);
    EXPECT_EQ(manager.getIsolated(), OccurrenceSet{a});
    a->destroyIfRequested(Core::Entity::deletion);
    EXPECT_FALSE(manager.isIsolating());
    manager.clearIsolated();
    EXPECT_EQ(counter.changes, 5) << "clearing an empty set still announces it";
    manager.setIsolated({child(root(), "d")});
    core->resetSession(true);
    EXPECT_FALSE(manager.isIsolating());
    manager.detach(&counter, true);
}

TEST_F(IsolateAndClipboard, ClipboardEmptiesOnDeathResetAndUndo) {
    Clipboard& clipboard = scene->getClipboard();
    Occurrence* a = child(root(), "a");
    Occurrence* b = child(root(), "b");
    clipboard.add(a);
    clipboard.add(b);
    a->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(clipboard.getOccurrences(), OccurrenceSet{b});
    core->getUndoRedoManager().sendMessage(new Core::UndoRedoManager::Message(0, false, false, false));
    EXPECT_EQ(clipboard.getOccurrences().size(), 1u) << "a pushed step keeps the clipboard";
    core->getUndoRedoManager().sendMessage(new Core::UndoRedoManager::Message(5, false, false, false));
    EXPECT_TRUE(clipboard.getOccurrences().empty()) << "a redo empties it";
    clipboard.add(child(root(), "c"));
    core->resetSession(true);
    EXPECT_TRUE(clipboard.getOccurrences().empty());
}

} // namespace
} // namespace Ormel::Scene
