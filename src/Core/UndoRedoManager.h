#pragma once
// The session's undo manager (one per Core). Entities and the property
// machinery report their changes here; a change is recorded only while an undo
// step is open, no undo or redo is being replayed and the calling thread has
// not suspended recording.

#include <cstdint>
#include <string>

namespace Ormel::Core {

class PropertiesOwner;

class UndoRedoManager {
public:
    UndoRedoManager() = default;
    UndoRedoManager(const UndoRedoManager&) = delete;
    UndoRedoManager& operator=(const UndoRedoManager&) = delete;
    virtual ~UndoRedoManager() = default;

    // Disabling drops the recorded steps (once the open step, if any, closes).
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // The stack never shrinks: a smaller size than the current one throws
    // ExceptionNotYetImplemented.
    void setStackSize(std::int32_t size);
    std::int32_t getStackSize() const { return stackSize_; }

    // Change notifications (see the top for when they record anything).
    void entityCreated(std::uint32_t id);
    void entityDestroyed(std::uint32_t id);
    void entityModified(std::uint32_t id);
    void propertyWillChange(PropertiesOwner* owner, const std::string& name);
    void propertyChanged(PropertiesOwner* owner, const std::string& name);

    // Per-thread suspension of recording, nestable; 0 at thread start.
    static void pushThreadDisable();
    static void popThreadDisable();
    static std::int32_t getThreadDisableDepth();

    // True when a notification made on the calling thread would be recorded.
    bool isRecording() const;

    // Suspends recording on the calling thread for its lifetime.
    class ThreadDisabler {
    public:
        ThreadDisabler() { pushThreadDisable(); }
        ThreadDisabler(const ThreadDisabler&) = delete;
        ThreadDisabler& operator=(const ThreadDisabler&) = delete;
        ~ThreadDisabler() { popThreadDisable(); }
    };

private:
    bool enabled_ = false;
    std::int32_t stackSize_ = 0;
    // Set while an undo step is open.
    bool stepOpen_ = false;
    // Set while an undo or redo is replayed.
    bool replaying_ = false;
};

} // namespace Ormel::Core
