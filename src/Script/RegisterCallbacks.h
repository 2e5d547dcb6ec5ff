#pragma once
// Attaches the engine's entries to the catalogue: each function row stores
// its NativeEntry in the function's callback slot (or an auto-value slot),
// each event row its connector in the event's connect or remove slot.

#include "Script/NativeEntry.h"

#include <cstdint>

namespace Ormel::Script {

struct CallbackRow {
    enum class Slot : std::int32_t { Function, AutoValue, EventConnect, EventRemove };
    const char* module;
    // Empty for functions and events declared outside any group.
    const char* group;
    const char* name;
    Slot slot;
    Core::EntryPoint entry;
};

// Stores every row of the table into the Core's catalogue. Rows of a module
// the catalogue does not hold (not loaded yet) are skipped; a row whose
// function or event the module lacks is reported at WARNING and skipped.
void registerCallbacks();

// The same for any table (the program's table is registerCallbacks').
void registerCallbackRows(const CallbackRow* rows, std::size_t count);

} // namespace Ormel::Script
