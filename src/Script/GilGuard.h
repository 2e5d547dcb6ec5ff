#pragma once
// Holds the interpreter lock for a scope (PyGILState_Ensure/Release), so that
// an exception passing through still gives it back. Include only from
// sources that already include <Python.h> first.

#include <Python.h>

namespace Ormel::Script {

class GilGuard {
public:
    GilGuard() : state_(PyGILState_Ensure()) {}
    GilGuard(const GilGuard&) = delete;
    GilGuard& operator=(const GilGuard&) = delete;
    ~GilGuard() { release(); }

    // Gives the lock back before the end of the scope.
    void release() {
        if (held_) {
            held_ = false;
            PyGILState_Release(state_);
        }
    }

private:
    PyGILState_STATE state_;
    bool held_ = true;
};

} // namespace Ormel::Script
