#pragma once
// The Script module object: owns the embedded interpreter. Its creation (the
// first OrmelScript::instance()) starts the interpreter and installs in the
// Core the script callback through which engine code runs Python.

#include "Core/Events/Receiver.h"
#include "Core/Memory/Singleton.h"
#include "Script/PythonHolder.h"

#include <atomic>
#include <string>

namespace Ormel::Script {

class OrmelScript : public Core::SynchronousReceiver, public Core::Singleton<OrmelScript> {
public:
    ~OrmelScript() override = default;

    Python& getPython() { return python_; }

    // Set when the interactive prompt starts.
    bool isInteractive() const { return interactive_.load(); }
    void setInteractive(bool interactive) { interactive_.store(interactive); }

    // Restarts the interpreter at once, or, with afterRunStep, at the end of
    // the current run step.
    void restart(bool afterRunStep);
    bool isRestartAfterRunStep() const { return restartAfterRunStep_.load(); }
    // Clears the pending request and restarts the interpreter.
    void restartInterpreter();

    void handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) override {}

protected:
    // Starts the interpreter, then installs the Core's script callback.
    void initialize() override;

private:
    friend class Core::Singleton<OrmelScript>;
    OrmelScript() = default;

    Python python_;
    std::atomic<bool> interactive_{false};
    std::atomic<bool> restartAfterRunStep_{false};
};

// Services of the binding wrappers. Both need the interpreter lock.
//
// Sets the Python error olm.Error with the message and answers null, which a
// wrapper returns to the interpreter as is.
PyObject* raiseScriptError(Python& python, const std::string& message);
// The class of that name in the sub-module olm.<moduleName in lower case>
// (borrowed). Throws Ormel::Exception "Unable to find a class %s on module %s".
PyObject* getStructClass(Python& python, const std::string& moduleName, const std::string& className);

// A copy with every ASCII capital lowered (the "C" locale's tolower).
std::string toLowerCopy(const std::string& text);

} // namespace Ormel::Script
