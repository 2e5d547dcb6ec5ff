#pragma once
// The frame shared by every API entry of every module: open the call journal,
// record the parameters, start the journal, run the body (which validates its
// arguments with the module's own messages and calls the engine), and turn any
// engine exception into CoreI::Exception with the same message. The journal
// ends before the error is logged and converted; exceptions of other kinds
// leave unchanged.
//
//   std::uint32_t cloneEntity(std::uint32_t entity) {
//       return journalledEntry("core", "cloneEntity", {},
//           [&](Core::InterfaceLogger& journal) { journal.addUIntParameter("entity", entity, true); },
//           [&] { return implementation(entity); });
//   }

#include "Core/CoreI/Exception.h"
#include "Core/Exception.h"
#include "Core/Logging/InterfaceLogger.h"

namespace Ormel::CoreI {

// What the function's description says about its journal.
struct JournalFlags {
    // disableUndoRedo: the call opens no undo step.
    bool noUndoStep = false;
    // sync: the call is refused off the main thread.
    bool mainThreadOnly = false;
};

// Logs the engine error at level EXCEPTION and throws its interface form.
[[noreturn]] void throwInterfaceError(const Ormel::Exception& error);

// `record(journal)` records the parameters in catalogue order; `body()` gives
// the entry's result.
template <typename Record, typename Body>
auto journalledEntry(const char* module, const char* function, JournalFlags flags, Record&& record, Body&& body) {
    try {
        Core::InterfaceLogger journal(module, function, flags.noUndoStep, flags.mainThreadOnly);
        record(journal);
        journal.start();
        return body();
    } catch (const Ormel::Exception& error) {
        throwInterfaceError(error);
    }
}

// An entry whose function has no journal (disableLogger): the error
// conversion alone.
template <typename Body> auto unjournalledEntry(Body&& body) {
    try {
        return body();
    } catch (const Ormel::Exception& error) {
        throwInterfaceError(error);
    }
}

} // namespace Ormel::CoreI
