#pragma once
// Attaches the engine's entries to the catalogue: each function row stores
// its NativeEntry in the function's callback slot (or the slot of one of its
// auto-value methods), each event row its connector in the event's connect
// or remove slot. The program's rows are generated from the module
// descriptions at build time (tools/glue-generator), one table per module.

#include "Script/NativeEntry.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace Ormel::Script {

struct CallbackRow {
    enum class Slot : std::int32_t { Function, AutoValue, EventConnect, EventRemove };
    const char* module;
    // Empty for functions and events declared outside any group.
    const char* group;
    const char* name;
    Slot slot;
    Core::EntryPoint entry;
    // Slot::AutoValue: the method whose slot the entry fills.
    const char* method = nullptr;
};

// Stores every row of the table into the Core's catalogue. Rows of a module
// the catalogue does not hold (not loaded yet) are skipped; a row whose
// function or event the module lacks is reported at WARNING and skipped.
void registerCallbacks();

// The same for any table (the program's table is registerCallbacks').
void registerCallbackRows(const CallbackRow* rows, std::size_t count);

// The generated tables, one per module description, in module order.
using CallbackRowTable = std::span<const CallbackRow> (*)();
std::span<const CallbackRowTable> glueRowTables();

} // namespace Ormel::Script
