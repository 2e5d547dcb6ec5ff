#pragma once
// The embedded interpreter: its start (search path, the built-in module `olm`
// with `olm.Error`, the helper modules) and restart, and the run steps that
// execute Python code in the main module. One interpreter per process; the
// Script singleton owns the holder.
//
// Every run step takes the interpreter lock itself unless said otherwise;
// between steps the lock is free, so that any thread may enter Python.

#include "Core/Events/Emitter.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct _object;
typedef _object PyObject;

namespace Ormel::Script {

class Python : public Core::Emitter {
public:
    class PythonMessage : public Core::Emitter::IMessage {
    public:
        enum Kind : std::int32_t {
            // A sub-module was added to the dictionary of `olm`.
            PythonDictionaryChangedMessage = 0,
            // The running script may now be interrupted (see pollInterruption).
            ScriptInterruptableMessage = 1,
        };
        explicit PythonMessage(Kind kind) : kind(kind) {}
        const Kind kind;
    };

    Python() = default;
    // Finalises the interpreter when it runs.
    ~Python() override;

    // ------------------------------------------------------------ start

    // Starts the interpreter on the calling thread and leaves with the lock
    // released. Throws ExceptionScript when the interpreter cannot start.
    void startPython();
    // Finalises the interpreter and starts it again: a new `olm`, a new
    // `olm.Error`, the helper modules again.
    void restartPython();
    bool isStarted() const { return started_; }

    // The entries put in front of the interpreter's own search path, in order:
    // the pieces of ORMEL_PYTHON_PATH (split at ":", empty pieces dropped),
    // then the installation folder, its "/pythonDlls" and its "/python38.zip".
    static std::vector<std::string> getSearchPathPrefix(const std::string& installDirectory,
                                                        const std::string& ormelPythonPath);

    // The initialisation of the built-in module `olm`: creates it with
    // `olm.Error` (derived from Exception) on first use, then answers the same
    // module (a new reference).
    PyObject* initOlmModule();
    // Borrowed; null before the start.
    PyObject* getOlmModule() const { return olmModule_; }
    PyObject* getErrorType() const { return errorType_; }

    // ------------------------------------------------------ interruption

    // Asked by engine code while a script runs: announces once per run (and
    // again after each positive answer) that the script can be interrupted,
    // with a ScriptInterruptableMessage sent on the calling thread, then
    // answers whether an interruption was requested.
    bool pollInterruption();
    // Set by whoever offers interruption, in answer to that message.
    void setInterruptRequest(bool request) { interruptRequest_.store(request); }

    // -------------------------------------------------------- run steps

    // Runs the file in the main module, its folder appended to sys.path. On
    // an uncaught exception answers false with its text (or "Unknown error")
    // in `errorText`; an unreadable file answers false with the reason. When
    // `exitStatus` is given, a SystemExit (sys.exit) sets it to the status it
    // carries (None gives 0; a non-integer gives 1 and its text as the error)
    // and the answer is true only for status 0.
    bool runScriptFile(const std::string& path, std::string* errorText,
                       std::optional<int>* exitStatus = nullptr);
    // sys.argv becomes the texts, in order (UTF-8; undecodable bytes kept as
    // surrogate escapes, as the interpreter does for its own arguments).
    void setScriptArgv(const std::vector<std::string>& args);
    // The interactive loop on standard input with the prompt "olm> "; returns
    // at the end of the input.
    void runInteractive();
    // Caller holds the lock. Runs statements; an exception is printed with
    // its traceback to sys.stderr and cleared.
    void runCode(const std::string& code);
    // Caller holds the lock. Runs statements, or evaluates an expression when
    // `resultText` is given (its str() stored unless it is None). An exception
    // is logged at ERR with its traceback and answers false with its text in
    // `errorText`. Otherwise true, unless the code set `_ret_` to False in the
    // main module; `_ret_` is removed before each run so that it only speaks
    // for the run that set it.
    bool executeCode(const std::string& code, std::string* errorText, std::string* resultText);
    // Caller holds the lock. The str() of the expression's value; empty for
    // None or on failure, and a failure leaves no Python error pending.
    std::string evaluate(const std::string& code);
    // Called after a run step, the lock given back: carries out a restart
    // requested for the end of the step when allowed.
    void afterRunStep(bool restartAllowed);

private:
    void clearInterruptionFlags();
    void appendToSysPath(const std::string& directory);

    PyObject* olmModule_ = nullptr;
    PyObject* errorType_ = nullptr;
    std::atomic<bool> interruptableSent_{false};
    std::atomic<bool> interruptRequest_{false};
    bool started_ = false;
};

} // namespace Ormel::Script
