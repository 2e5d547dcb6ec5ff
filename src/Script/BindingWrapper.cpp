// The binding wrapper shared by every scripting function, and the event
// connector. Both look their description up in the catalogue at each call,
// so that a module replaced or removed since the build is noticed.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Script/BindingWrapper.h"

#include "Core/Catalogue/ModuleDescList.h"
#include "Core/CoreI/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Script/CallArguments.h"
#include "Script/ExceptionScript.h"
#include "Script/NativeEntry.h"
#include "Script/OrmelScript.h"
#include "Script/PythonReference.h"
#include "Script/PythonText.h"
#include "Script/ValueConversion.h"

#include <exception>
#include <new>

namespace Ormel::Script {

namespace {

using Kind = EntryIdentity::Kind;

const EntryIdentity& identityOf(PyObject* self) {
    void* pointer = self != nullptr ? PyCapsule_GetPointer(self, kEntryCapsuleName) : nullptr;
    if (pointer == nullptr) {
        PyErr_Clear();
        throw ExceptionScript("invalid function", "", "", 0);
    }
    return *static_cast<const EntryIdentity*>(pointer);
}

Core::ModuleDescList& catalogue() {
    return Core::OrmelCore::instance()->getCatalogue();
}

// Gives the interpreter lock up for the engine call and takes it back
// however the call ends.
class UnlockedScope {
public:
    UnlockedScope() : state_(PyEval_SaveThread()) {}
    UnlockedScope(const UnlockedScope&) = delete;
    UnlockedScope& operator=(const UnlockedScope&) = delete;
    ~UnlockedScope() { PyEval_RestoreThread(state_); }

private:
    PyThreadState* state_;
};

struct FunctionTarget {
    const Core::FunctionDesc* function = nullptr;
    Core::EntryPoint slot = nullptr;
};

FunctionTarget findFunctionTarget(const EntryIdentity& identity) {
    const Core::ModuleDesc& module = catalogue().getModule(identity.module);
    FunctionTarget target;
    if (identity.kind == Kind::IncludedFunction) {
        for (const Core::GroupDesc* group : module.getGroups())
            for (const Core::GroupDesc::IncludedFunction* include : group->getIncludedFunctions())
                if (include->name == identity.name && target.function == nullptr) {
                    target.function = catalogue().getModule(include->module).findFunction(include->function);
                    // An include stands for its function: without an entry
                    // of its own it is served by the function's.
                    if (target.function != nullptr)
                        target.slot = include->callback != nullptr ? include->callback : target.function->callback;
                }
        if (target.function == nullptr)
            throw ExceptionScript("invalid function", "", "", 0);
        return target;
    }
    target.function = module.findFunction(identity.name);
    if (target.function == nullptr)
        throw ExceptionScript("invalid function", "", "", 0);
    switch (identity.kind) {
    case Kind::PreviewStart: target.slot = target.function->previewStartCallback; break;
    case Kind::PreviewUpdate: target.slot = target.function->previewUpdateCallback; break;
    case Kind::PreviewQuit: target.slot = target.function->previewQuitCallback; break;
    case Kind::AutoValue: {
        const auto& slots = target.function->getAutoValueCallbacks();
        if (identity.index >= 0 && static_cast<std::size_t>(identity.index) < slots.size())
            target.slot = slots[static_cast<std::size_t>(identity.index)];
        break;
    }
    default: target.slot = target.function->callback; break;
    }
    return target;
}

const Core::TypeDesc& typeOf(const Core::ParameterDesc& parameter) {
    if (parameter.type == nullptr)
        throw ExceptionScript("Parameter \"%s\" has invalide type.", "", "", 0, parameter.name.c_str());
    return *parameter.type;
}

const char* const kDefaultCodeCache = "__olm_default_code__";

// The catalogue default of an omitted optional parameter, as the Python
// value its text stands for (text defaults are stored as literals already).
PythonReference evaluateDefault(const Core::ParameterDesc& parameter) {
    const Core::TypeDesc& type = typeOf(parameter);
    const std::string text =
        type.isNamed("String") ? parameter.defaultValue : type.getScriptDefault(parameter.defaultValue);
    PyObject* main = getMainDictionary();
    // Compiled once per text and interpreter: the cache lives in the main
    // module, so it goes with the interpreter on a restart.
    PyObject* cache = PyDict_GetItemString(main, kDefaultCodeCache);
    if (cache == nullptr || !PyDict_Check(cache)) {
        PythonReference created(PyDict_New());
        if (!created || PyDict_SetItemString(main, kDefaultCodeCache, created.get()) != 0)
            throw std::bad_alloc();
        cache = created.get();
    }
    PythonReference code(PyDict_GetItemString(cache, text.c_str()), PythonReference::Borrowed);
    if (!code) {
        code = PythonReference(Py_CompileString(text.c_str(), "<default>", Py_eval_input));
        if (code && PyDict_SetItemString(cache, text.c_str(), code.get()) != 0)
            throw std::bad_alloc();
    }
    PythonReference value(code ? PyEval_EvalCode(code.get(), main, main) : nullptr);
    if (!value) {
        const std::string error = takeErrorText();
        throw ExceptionScript("Invalid default value %s for parameter %s: %s", "", "", 0, text.c_str(),
                              parameter.name.c_str(), error.c_str());
    }
    return value;
}

PyObject* buildResult(Python& python, const Core::FunctionDesc& function, const ScriptValues& results) {
    const Core::ParameterList& returns = function.getReturns();
    if (results.size() != returns.size())
        throw ExceptionScript("Function %s gave %d results instead of %d", "", "", 0, function.name.c_str(),
                              static_cast<int>(results.size()), static_cast<int>(returns.size()));
    if (returns.empty())
        Py_RETURN_NONE;
    if (returns.size() == 1)
        return fromScriptValue(python, results.front(), typeOf(*returns.front()));
    PythonReference dictionary(PyDict_New());
    if (!dictionary)
        throw std::bad_alloc();
    for (std::size_t i = 0; i < returns.size(); ++i) {
        PythonReference value(fromScriptValue(python, results[i], typeOf(*returns[i])));
        if (PyDict_SetItemString(dictionary.get(), returns[i]->name.c_str(), value.get()) != 0)
            throw std::bad_alloc();
    }
    return dictionary.release();
}

// What an auto-value method answers: one Core.AutoValueReturn.
PyObject* buildAutoValueResult(Python& python, const ScriptValues& results) {
    if (results.size() != 1)
        throw ExceptionScript("An auto-value method gave %d results instead of 1", "", "", 0,
                              static_cast<int>(results.size()));
    const Core::TypeDesc* type = catalogue().getModule("Core").findType("AutoValueReturn", true);
    return fromScriptValue(python, results.front(), *type);
}

PyObject* reportFailure(Python& python, const std::string& message) {
    Core::printInfo("Command Failed : %s\n", message.c_str());
    return raiseScriptError(python, message);
}

const Core::EventDesc& findEvent(const EntryIdentity& identity) {
    const Core::ModuleDesc& module = catalogue().getModule(identity.module);
    const Core::EventDesc* event = nullptr;
    if (identity.kind == Kind::IncludedEventAdd || identity.kind == Kind::IncludedEventRemove) {
        for (const Core::GroupDesc* group : module.getGroups())
            for (const Core::GroupDesc::IncludedEvent* include : group->getIncludedEvents())
                if (include->name == identity.name && event == nullptr)
                    event = catalogue().getModule(include->module).findEvent(include->event);
    } else {
        event = module.findEvent(identity.name);
    }
    if (event == nullptr)
        throw ExceptionScript("invalid event", "", "", 0);
    return *event;
}

} // namespace

PyObject* callFunctionEntry(PyObject* self, PyObject* args, PyObject* kwargs) {
    PyErr_Clear();
    Python& python = OrmelScript::instance()->getPython();
    try {
        const EntryIdentity& identity = identityOf(self);
        const FunctionTarget target = findFunctionTarget(identity);
        std::vector<PyObject*> slots;
        if (!parseCallArguments(target.function, args, kwargs, slots))
            return nullptr;
        if (target.slot == nullptr)
            throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);

        const Core::ParameterList& parameters = target.function->getParameters();
        ScriptValues arguments;
        arguments.reserve(parameters.size());
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const Core::TypeDesc& type = typeOf(*parameters[i]);
            if (slots[i] != nullptr) {
                arguments.push_back(toScriptValue(slots[i], type));
            } else {
                const PythonReference value = evaluateDefault(*parameters[i]);
                arguments.push_back(toScriptValue(value.get(), type));
            }
        }

        ScriptValues results;
        const NativeEntry entry = fromEntryPoint<NativeEntry>(target.slot);
        {
            UnlockedScope unlocked;
            entry(arguments, results);
        }
        if (identity.kind == Kind::AutoValue)
            return buildAutoValueResult(python, results);
        if (identity.kind != Kind::Function && identity.kind != Kind::IncludedFunction)
            Py_RETURN_NONE;
        return buildResult(python, *target.function, results);
    } catch (const CoreI::Exception& error) {
        return reportFailure(python, error.getMessage().str());
    } catch (const Exception& error) {
        return reportFailure(python, error.getMessage());
    } catch (const std::bad_alloc&) {
        // Exhausted memory ends the program at the top level.
        throw;
    } catch (const std::exception& error) {
        return reportFailure(python, error.what());
    }
}

PyObject* callEventEntry(PyObject* self, PyObject* args) {
    PyErr_Clear();
    Python& python = OrmelScript::instance()->getPython();
    try {
        const EntryIdentity& identity = identityOf(self);
        const bool adding = identity.kind == Kind::EventAdd || identity.kind == Kind::IncludedEventAdd;
        const Core::EventDesc& event = findEvent(identity);
        if (adding) {
            PyObject* callable = nullptr;
            PyObject* userData = nullptr;
            const std::string format = "O|O:" + identity.entryName;
            if (!PyArg_ParseTuple(args, format.c_str(), &callable, &userData))
                return nullptr;
            if (!PyCallable_Check(callable)) {
                PyErr_SetString(PyExc_TypeError, "parameter must be callable");
                return nullptr;
            }
            if (event.addCallback == nullptr)
                throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
            const std::uint32_t id = fromEntryPoint<EventConnectEntry>(event.addCallback)(
                callable, userData != nullptr ? userData : Py_None);
            return fromInt(id);
        }
        PyObject* idObject = nullptr;
        const std::string format = "O:" + identity.entryName;
        if (!PyArg_ParseTuple(args, format.c_str(), &idObject))
            return nullptr;
        const std::uint32_t id = toUInt(idObject);
        if (event.removeCallback == nullptr)
            throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
        fromEntryPoint<EventRemoveEntry>(event.removeCallback)(id);
        Py_RETURN_NONE;
    } catch (const CoreI::Exception& error) {
        return reportFailure(python, error.getMessage().str());
    } catch (const Exception& error) {
        return reportFailure(python, error.getMessage());
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        return reportFailure(python, error.what());
    }
}

} // namespace Ormel::Script
