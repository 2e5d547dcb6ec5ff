// Rows of the core module's session entries: project files ("database"),
// the undo history ("undo/redo") and the ungrouped reset and
// unsaved-changes query.

#include "Core/CoreI/SessionApi.h"
#include "Script/CallbackRows/RowForms.h"
#include "Script/CallbackRows/RowGroups.h"

namespace Ormel::Script {

namespace {

// A UInt argument travels as a 64-bit integer.
std::uint32_t countAt(const ScriptValues& arguments, std::size_t index) {
    return static_cast<std::uint32_t>(arguments.at(index).integer);
}

void saveEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::save(textAt(a, 0));
}
void loadEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::load(textAt(a, 0));
}
void resetSessionEntry(const ScriptValues&, ScriptValues&) {
    CoreI::resetSession();
}
void unsavedUserChangesEntry(const ScriptValues&, ScriptValues& r) {
    r.push_back(ScriptValue::ofBoolean(CoreI::unsavedUserChanges()));
}
void undoEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::undo(countAt(a, 0));
}
void redoEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::redo(countAt(a, 0));
}
void toggleUndoRedoEntry(const ScriptValues&, ScriptValues&) {
    CoreI::toggleUndoRedo();
}
void clearUndoRedoEntry(const ScriptValues&, ScriptValues&) {
    CoreI::clearUndoRedo();
}

constexpr auto kFunction = CallbackRow::Slot::Function;

const CallbackRow kRows[] = {
    {"Core", "", "resetSession", kFunction, toEntryPoint(&resetSessionEntry)},
    {"Core", "", "unsavedUserChanges", kFunction, toEntryPoint(&unsavedUserChangesEntry)},
    {"Core", "database", "load", kFunction, toEntryPoint(&loadEntry)},
    {"Core", "database", "save", kFunction, toEntryPoint(&saveEntry)},
    {"Core", "undo/redo", "clearUndoRedo", kFunction, toEntryPoint(&clearUndoRedoEntry)},
    {"Core", "undo/redo", "redo", kFunction, toEntryPoint(&redoEntry)},
    {"Core", "undo/redo", "toggleUndoRedo", kFunction, toEntryPoint(&toggleUndoRedoEntry)},
    {"Core", "undo/redo", "undo", kFunction, toEntryPoint(&undoEntry)},
};

} // namespace

std::span<const CallbackRow> coreSessionRows() {
    return kRows;
}

} // namespace Ormel::Script
