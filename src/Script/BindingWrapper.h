#pragma once
// The two native functions behind every entry of the olm sub-modules: one
// for functions (and their preview, auto-value and included forms), one for
// event connectors. Each entry is created with an EntryIdentity as its
// `self`, which names what to look up in the catalogue at each call.
// Include only from sources that include <Python.h> first.

#include <Python.h>

#include <cstdint>
#include <string>

namespace Ormel::Script {

struct EntryIdentity {
    enum class Kind : std::int32_t {
        Function,
        PreviewStart,
        PreviewUpdate,
        PreviewQuit,
        // `index` is the position of the auto-value method.
        AutoValue,
        // `name` is the include's own name in `module`.
        IncludedFunction,
        EventAdd,
        EventRemove,
        IncludedEventAdd,
        IncludedEventRemove,
    };
    // Catalogue module and function or event name.
    std::string module;
    std::string name;
    Kind kind = Kind::Function;
    std::int32_t index = 0;
    // The name Python calls the entry by.
    std::string entryName;
};

// `self` is a capsule holding the entry's EntryIdentity.
PyObject* callFunctionEntry(PyObject* self, PyObject* args, PyObject* kwargs);
PyObject* callEventEntry(PyObject* self, PyObject* args);

// The capsule name of entry identities.
inline constexpr const char* kEntryCapsuleName = "olm.entry";

} // namespace Ormel::Script
