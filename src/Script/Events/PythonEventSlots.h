#pragma once
// What the event connectors of every module share: the Python side of a
// registration (the callable and the user data, held strongly) and the table
// of a module's live registrations of one event kind.
//
// A callable is called with as many of the event's values as its code
// declares positional parameters (a function taking only *args gets none);
// one whose parameters cannot be read (a built-in) gets them all. An error it
// raises is logged (its text at INFO, "Unknown Python Error" at ERR when the
// text is empty) and goes no further.
//
// Removing a registration drops its Python references but keeps the small
// callback object for the rest of the process: an emission on another thread
// may still hold its address, and finds it retired. The interpreter lock is
// released while the registry removes, so that a queued asynchronous call
// waiting for the lock can finish first. An id that is not registered (never
// handed out, or already removed) is ignored.
// Include only from sources that include <Python.h> first.

#include <Python.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Ormel::Script {

// One event value as the callable receives it.
using EventValue = std::optional<std::variant<std::int64_t, std::string>>;

class PythonEventCallable {
public:
    // Takes its own references; called with the interpreter lock held.
    PythonEventCallable(PyObject* callable, PyObject* userData);
    PythonEventCallable(const PythonEventCallable&) = delete;
    PythonEventCallable& operator=(const PythonEventCallable&) = delete;

    // From any thread: takes the interpreter lock itself. Does nothing once
    // retired.
    void call(const EventValue& value);
    // Drops the references; the lock must be held.
    void retire();

private:
    PyObject* callable_;
    PyObject* userData_;
};

// The live registrations of one event kind, by registry id.
class PythonEventTable {
public:
    using Remove = void (*)(std::uint32_t id);

    // Keeps the callable under the id the registry gave (lock held).
    void keep(std::uint32_t id, std::unique_ptr<PythonEventCallable> callable);
    // Removes the registration through `remove` when the id is live; the
    // interpreter lock, held on entry, is released meanwhile.
    void remove(std::uint32_t id, Remove registryRemove);

private:
    std::mutex mutex_;
    std::map<std::uint32_t, PythonEventCallable*> live_;
    // Every callable ever registered: removed ones stay, retired.
    std::vector<std::unique_ptr<PythonEventCallable>> all_;
};

} // namespace Ormel::Script
