#pragma once
// The session's undo history (one manager per Core). The call journal opens a
// step around every journalled call; while a step is open, the entity table,
// the entity modification mark and the property notifications report their
// changes here. Entities created or modified as a whole are written to state
// files when the step closes; property edits are kept as texts. Undo and redo
// bring entities back from the state files and replay the texts.
//
// Lock order: the manager's mutex, then the session lock. The recording hooks
// take neither: they read the open step under the manager's small step lock,
// which nothing holds while waiting for other threads.

#include "Core/Events/Emitter.h"
#include "Core/Logging/InterfaceLoggerUndoHooks.h"
#include "Core/Threads/Mutex.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace Ormel::Core {

class PropertiesOwner;
class UndoRedoState;
class UndoRedoStep;

class UndoRedoManager : public ThreadSafe, public Emitter, public InterfaceLoggerUndoHooks {
public:
    class Message : public Emitter::IMessage {
    public:
        // 0: a step was pushed or discarded, or the history cleared. Undo: 1
        // before the locks, 2 once they are held, 4 after the last step (also
        // on failure), 3 once they are released (not on failure). Redo: 5, 6,
        // 8 and 7 at the same moments.
        Message(std::int32_t kind, bool modified, bool created, bool destroyed)
            : kind(kind), modified(modified), created(created), destroyed(destroyed), modifiedAgain(modified) {}
        const std::int32_t kind;
        const std::uint8_t modified;
        const std::uint8_t created;
        const std::uint8_t destroyed;
        const std::uint8_t modifiedAgain;
    };

    UndoRedoManager() = default;
    UndoRedoManager(const UndoRedoManager&) = delete;
    UndoRedoManager& operator=(const UndoRedoManager&) = delete;
    // Drops the history and its files.
    ~UndoRedoManager() override;

    // Turning off drops the history (once the open step, if any, ends).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_.load(std::memory_order_acquire); }

    // The most steps kept: older ones are dropped when a step is pushed. The
    // size never shrinks: a smaller one throws ExceptionNotYetImplemented
    // "Not yet implemented".
    void setStackSize(std::int32_t size);
    std::int32_t getStackSize() const { return stackSize_; }

    // Opens a step; null when off, a step is open, an undo or redo runs, the
    // calling thread suspended recording, or the session lock is held for
    // writing by another thread. The first step of a history writes the
    // initial state of every live entity.
    UndoRedoStep* beginStep(const std::string& name) override;
    // Pushes the step when it is the open one (dropping the redo steps), or
    // drops it when empty and asked to. A clear requested while the step was
    // open is carried out instead.
    void endStep(UndoRedoStep* step, bool discardIfEmpty);
    // The journal's form: never discards.
    void endStep(UndoRedoStep* step) override { endStep(step, false); }

    // Throw ExceptionCore "can't undo : empty stack" / "can't redo : empty
    // stack" once the available steps are applied. Nothing when off.
    void undo(std::uint32_t count);
    void redo(std::uint32_t count);
    // Drops the whole history (deferred to the end of an open step).
    void clear();

    // Recording hooks.
    void onEntityCreated(std::uint32_t id);
    void onEntityDestroyed(std::uint32_t id);
    void onEntityModified(std::uint32_t id);
    void onPropertyWillChange(PropertiesOwner* owner, const std::string& name);
    void onPropertyChanged(PropertiesOwner* owner, const std::string& name);
    // The names the entity table and the property machinery call.
    void entityCreated(std::uint32_t id) { onEntityCreated(id); }
    void entityDestroyed(std::uint32_t id) { onEntityDestroyed(id); }
    void entityModified(std::uint32_t id) { onEntityModified(id); }
    void propertyWillChange(PropertiesOwner* owner, const std::string& name) { onPropertyWillChange(owner, name); }
    void propertyChanged(PropertiesOwner* owner, const std::string& name) { onPropertyChanged(owner, name); }

    // Per-thread suspension of recording, nestable; 0 at thread start.
    static void pushThreadDisable();
    static void popThreadDisable();
    static std::int32_t getThreadDisableDepth();
    static bool isThreadDisabled() { return getThreadDisableDepth() > 0; }

    // True when a notification made on the calling thread would be recorded.
    bool isRecording() const;

    // The state the session is in; null without history. The steps in the
    // history before and after it.
    UndoRedoState* getCurrentState() const { return currentState_; }
    std::int32_t countUndoSteps() const;
    std::int32_t countRedoSteps() const;

    // Suspends recording on the calling thread for its lifetime.
    class ThreadDisabler {
    public:
        ThreadDisabler() { pushThreadDisable(); }
        ThreadDisabler(const ThreadDisabler&) = delete;
        ThreadDisabler& operator=(const ThreadDisabler&) = delete;
        ~ThreadDisabler() { popThreadDisable(); }
    };

private:
    void clearLocked();
    void trimHistory();
    void apply(std::uint32_t count, bool forward);
    // The open step when the calling thread may record into it; call with
    // stepMutex_ held.
    UndoRedoStep* recordingStep() const;

    std::atomic<bool> enabled_{false};
    std::atomic<bool> clearRequested_{false};
    std::int32_t stackSize_ = 15;
    UndoRedoState* currentState_ = nullptr;
    UndoRedoStep* openStep_ = nullptr;
    std::atomic<bool> busy_{false};
    // Guards openStep_ between the hooks and the step's end.
    mutable Mutex stepMutex_;
};

// Opens a step for its lifetime.
class ScopedUndoRedoStep {
public:
    ScopedUndoRedoStep(UndoRedoManager& manager, const std::string& name, bool discardIfEmpty)
        : manager_(manager), step_(manager.beginStep(name)), discardIfEmpty_(discardIfEmpty) {}
    ScopedUndoRedoStep(const ScopedUndoRedoStep&) = delete;
    ScopedUndoRedoStep& operator=(const ScopedUndoRedoStep&) = delete;
    ~ScopedUndoRedoStep() { manager_.endStep(step_, discardIfEmpty_); }

private:
    UndoRedoManager& manager_;
    UndoRedoStep* step_;
    bool discardIfEmpty_;
};

} // namespace Ormel::Core
