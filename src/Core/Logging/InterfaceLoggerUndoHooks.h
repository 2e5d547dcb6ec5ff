#pragma once
// How the call journal opens and closes its undo step. The undo manager
// registers its step operations here; until one is registered, journalled
// calls run without an undo step.

#include <string>

namespace Ormel::Core {

class UndoRedoStep;

class InterfaceLoggerUndoHooks {
public:
    virtual ~InterfaceLoggerUndoHooks() = default;
    // A new open step named `name`, or null when none can be opened now
    // (undo/redo off, a step already open, recording suspended, session busy).
    virtual UndoRedoStep* beginStep(const std::string& name) = 0;
    // Closes the step when it is the open one (null is allowed: a clear of the
    // history requested during the call is carried out then).
    virtual void endStep(UndoRedoStep* step) = 0;
};

// Not owned; null removes the hooks. The hooks must outlive every journal
// opened while they are registered.
void setInterfaceLoggerUndoHooks(InterfaceLoggerUndoHooks* hooks);
InterfaceLoggerUndoHooks* getInterfaceLoggerUndoHooks();

} // namespace Ormel::Core
