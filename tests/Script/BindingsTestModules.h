#pragma once
// Two small scripting modules read from description texts, entered into the
// Core's catalogue and built into olm once per test program: "Tbase" (base
// types, an enumeration, entity aliases, constants, events) and "Tshapes"
// (structures, aliases of structures, lists, an array, a selection, and the
// functions that the binding tests call). Their functions are served by the
// test entries of BindingsTestModules.cpp.

#include <string>
#include <vector>

namespace Ormel::Script::Testing {

// Builds the modules on first use; later calls do nothing.
void ensureBindingModules();

// What the test entries saw: arguments of the last call (their repr-like
// texts) and whether the interpreter lock was held during it.
struct EntryRecord {
    std::vector<std::string> arguments;
    bool lockHeld = true;
    unsigned removedId = 0;
};
EntryRecord& entryRecord();

} // namespace Ormel::Script::Testing
