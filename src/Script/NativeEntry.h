#pragma once
// What the binding layer stores in the catalogue's entry-point slots, and how
// it gets it back. The catalogue keeps untyped slots (Core::EntryPoint); the
// layer casts its own function types to them and back, which round-trips.
//
// A function entry (FunctionDesc::callback, its preview slots and its
// auto-value slots) receives the converted arguments, one per catalogue
// parameter in declaration order (an omitted optional one already holds its
// catalogue default), and appends one value per catalogue return value, in
// declaration order. It runs without the interpreter lock and reports failure
// by throwing CoreI::Exception or an Ormel::Exception; the layer turns either
// into olm.Error with the same message.
//
// An event's connect and remove slots (EventDesc::addCallback and
// removeCallback) run with the interpreter lock held: connect receives the
// callable and the user data (Py_None when not given), keeps its own
// references, and answers the registration id; remove takes that id.

#include "Core/Catalogue/EntryPoint.h"
#include "Script/ScriptValue.h"

#include <cstdint>

struct _object;
typedef _object PyObject;

namespace Ormel::Script {

using NativeEntry = void (*)(const ScriptValues& arguments, ScriptValues& results);
using EventConnectEntry = std::uint32_t (*)(PyObject* callable, PyObject* userData);
using EventRemoveEntry = void (*)(std::uint32_t id);

template <typename Entry> Core::EntryPoint toEntryPoint(Entry entry) {
    return reinterpret_cast<Core::EntryPoint>(entry);
}

template <typename Entry> Entry fromEntryPoint(Core::EntryPoint slot) {
    return reinterpret_cast<Entry>(slot);
}

} // namespace Ormel::Script
