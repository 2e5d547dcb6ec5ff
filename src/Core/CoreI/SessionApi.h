#pragma once
// Entries of the core module that act on the session as a whole: project
// files (".olm"), the session reset, the unsaved-changes flag and the undo
// history. save, resetSession, undo, redo, toggleUndoRedo and clearUndoRedo
// open no undo step of their own.

#include "Core/CoreI/CoreTypes.h"

#include <cstdint>

namespace Ormel::CoreI {

// Appends ".olm" unless the name ends with it (case-sensitive), creates the
// missing folders and writes the project. The session is marked saved under
// fileName as given; a failed save leaves the previous file and the flag.
void save(const String& fileName);
// Reads exactly fileName (no extension added) into a reset session.
void load(const String& fileName);
// The same as save and load, for callers that are not scripts.
void saveNoScript(const String& fileName);
void loadNoScript(const String& fileName);

// Asks for confirmation (default Yes), then clears the session.
void resetSession();
bool unsavedUserChanges();

// Refused outside interactive mode; nothing while undo/redo is off. Fails
// with "can't undo : empty stack" (redo alike) once the history ran out,
// the steps before that staying applied.
void undo(std::uint32_t count = 1);
void redo(std::uint32_t count = 1);
// Inverts the EnableUndoRedo setting as a property change.
void toggleUndoRedo();
// Drops the history; undo/redo stays as EnableUndoRedo says.
void clearUndoRedo();
// A step spanning several calls: opened by the first, closed by the second.
// A second start while one is open is refused.
void startUndoRedoStep(const String& name);
void endUndoRedoStep();

} // namespace Ormel::CoreI
