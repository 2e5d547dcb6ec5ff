// What each block kind does in a run: the values of its outputs and, for
// flow blocks, its execution. Values are Python objects of the run's value
// store; nothing read from the document is run as code.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Script/VisualScript/Faults.h"
#include "Core/Catalogue/EventDesc.h"
#include "Core/Catalogue/FunctionDesc.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Exception.h"
#include "Core/Text/StringUtils.h"
#include "Script/GilGuard.h"
#include "Script/OrmelScript.h"
#include "Script/PythonReference.h"
#include "Script/PythonText.h"
#include "Script/VisualScript/Blocks.h"
#include "Script/VisualScript/Process.h"
#include "Script/VisualScript/Values.h"
#include "Script/VisualScript/VisualScript.h"

namespace Ormel::Script::Visual {

namespace {

PyObject* newReference(PyObject* borrowed) {
    Py_XINCREF(borrowed);
    return borrowed;
}

// Owns the new references of collectInputValues.
class Inputs {
public:
    Inputs(Process& process, const Block& block) : values_(process.collectInputValues(block)) {}
    Inputs(const Inputs&) = delete;
    Inputs& operator=(const Inputs&) = delete;
    ~Inputs() {
        for (PyObject* value : values_)
            Py_XDECREF(value);
    }
    std::size_t size() const { return values_.size(); }
    PyObject* operator[](std::size_t i) const { return i < values_.size() ? values_[i] : nullptr; }

private:
    std::vector<PyObject*> values_;
};

// The value of the single link of an input (new reference or null); an input
// with two links is refused, as generation refuses it.
PyObject* singleInput(Process& process, const Block& block, const InputSlot& input) {
    if (input.getLinkCount() > 1)
        scriptFault("Error : 2 or more connections on an input data of a " + block.getTypeName() + " function.");
    for (const auto& [id, link] : input.getLinks()) {
        const Slot* output = link->getOutputSlot();
        const Block* sender = output != nullptr ? process.getDocument().findBlock(output->blockId) : nullptr;
        if (sender != nullptr)
            return sender->getValue(process, output->index);
    }
    return nullptr;
}

// The catalogue function as Python serves it.
PyObject* callable(const std::string& moduleName, const std::string& name, const std::string& title) {
    PyObject* function = PyObject_GetAttrString(olmSubModule(moduleName), name.c_str());
    if (function == nullptr)
        throwPythonError(title);
    return function;
}

// Stores a call's result under the block's outputs: one output takes the
// value; several take the members of the result by output name (the
// scripting layer answers a dict), or the items of a sequence of exactly
// that many values by position.
void storeResults(Process& process, const Block& block, PyObject* result) {
    const auto& outputs = block.getOutputs();
    if (outputs.empty())
        return;
    if (outputs.size() == 1) {
        process.setValue(block.getId(), outputs.front()->name, newReference(result));
        return;
    }
    const bool isSequence = (PyTuple_Check(result) || PyList_Check(result)) &&
                            PySequence_Size(result) == static_cast<Py_ssize_t>(outputs.size());
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        PyObject* value = nullptr;
        if (PyDict_Check(result))
            value = newReference(PyDict_GetItemString(result, outputs[i]->name.c_str()));
        else if (isSequence)
            value = PySequence_GetItem(result, static_cast<Py_ssize_t>(i));
        if (value == nullptr) {
            PyErr_Clear();
            scriptFault("Error in '" + block.getTypeName() + "' block: the result has no value for its output '" +
                  outputs[i]->name + "'");
        }
        process.setValue(block.getId(), outputs[i]->name, value);
    }
}

// Values of flow blocks that store their results under their own id.
PyObject* ownValue(Process& process, const Block& block, std::int32_t slotNumber) {
    return newReference(process.findValue(block.getId(), block.getOutput(slotNumber)->name));
}

} // namespace

// ------------------------------------------------------------ values

PyObject* OlmConstBlock::getValue(Process& process, std::int32_t) const {
    return newReference(process.findValue("Constants", getId()));
}

PyObject* ConstantBlock::getValue(Process& process, std::int32_t) const {
    return newReference(process.findValue("Constants", getId()));
}

PyObject* GetVariableBlock::getValue(Process& process, std::int32_t) const {
    return variable_ != nullptr ? newReference(process.findValue("Variables", variable_->getId())) : nullptr;
}

PyObject* BeginBlock::getValue(Process& process, std::int32_t slotNumber) const {
    return newReference(process.findValue("Parameters", getOutput(slotNumber)->name));
}

PyObject* EndBlock::getValue(Process& process, std::int32_t slotNumber) const {
    return nullptr;
}

PyObject* FunctionBlock::getValue(Process& process, std::int32_t slotNumber) const {
    return ownValue(process, *this, slotNumber);
}

PyObject* EventBlock::getValue(Process& process, std::int32_t slotNumber) const {
    return ownValue(process, *this, slotNumber);
}

PyObject* ClassBlock::getValue(Process& process, std::int32_t slotNumber) const {
    return ownValue(process, *this, slotNumber);
}

PyObject* CreateStructBlock::getValue(Process& process, std::int32_t) const {
    return newReference(process.findValue(getId(), "Result"));
}

PyObject* SetVariableBlock::getValue(Process&, std::int32_t) const {
    return nullptr;
}

PyObject* AddToListBlock::getValue(Process&, std::int32_t) const {
    return nullptr;
}

PyObject* OperatorBlock::getValue(Process& process, std::int32_t) const {
    PythonReference a(singleInput(process, *this, *inputs_[0]));
    PythonReference b(inputs_.size() > 1 ? singleInput(process, *this, *inputs_[1]) : nullptr);
    if (!a || (inputs_.size() > 1 && !b))
        scriptFault("Error: A non-optional input of '" + getTypeName() + "' block has no value.");
    PyObject* result = nullptr;
    switch (operator_) {
    case AreEqual: result = PyObject_RichCompare(a.get(), b.get(), Py_EQ); break;
    case AreNotEqual: result = PyObject_RichCompare(a.get(), b.get(), Py_NE); break;
    case LessThan: result = PyObject_RichCompare(a.get(), b.get(), Py_LT); break;
    case LessThanOrEqual: result = PyObject_RichCompare(a.get(), b.get(), Py_LE); break;
    case GreaterThan: result = PyObject_RichCompare(a.get(), b.get(), Py_GT); break;
    case GreaterThanOrEqual: result = PyObject_RichCompare(a.get(), b.get(), Py_GE); break;
    case Add: result = PyNumber_Add(a.get(), b.get()); break;
    case Subtract: result = PyNumber_Subtract(a.get(), b.get()); break;
    case Multiply: result = PyNumber_Multiply(a.get(), b.get()); break;
    case Divide: result = PyNumber_TrueDivide(a.get(), b.get()); break;
    case Modulo: result = PyNumber_Remainder(a.get(), b.get()); break;
    case And:
    case Or:
    case Not: {
        // As Python's own and, or and not.
        const int truth = PyObject_IsTrue(a.get());
        if (truth < 0)
            break;
        if (operator_ == Not)
            result = PyBool_FromLong(truth == 0);
        else if (operator_ == And)
            result = newReference(truth != 0 ? b.get() : a.get());
        else
            result = newReference(truth != 0 ? a.get() : b.get());
        break;
    }
    default: break;
    }
    if (result == nullptr)
        throwPythonError(getTypeName());
    return result;
}

// ------------------------------------------------------------ execution

void FunctionBlock::execute(Process& process) {
    if (function_ == nullptr || function_->module == nullptr)
        scriptFault("Error: '" + getTypeName() + "' block has no function");
    GilGuard gil;
    PythonReference function(callable(function_->module->name, function_->name, getTypeName()));
    // By name: an optional input left without a link keeps its default.
    PythonReference keywords(PyDict_New());
    for (const auto& input : inputs_) {
        PythonReference value(singleInput(process, *this, *input));
        if (value && PyDict_SetItemString(keywords.get(), input->name.c_str(), value.get()) != 0)
            throwPythonError(getTypeName());
    }
    PythonReference arguments(PyTuple_New(0));
    PythonReference result(PyObject_Call(function.get(), arguments.get(), keywords.get()));
    if (!result)
        throwPythonError(getTypeName());
    storeResults(process, *this, result.get());
}

void EventBlock::execute(Process& process) {
    if (event_ == nullptr || event_->module == nullptr)
        scriptFault("Error: '" + getTypeName() + "' block has no event");
    std::vector<std::string> parts;
    Core::split(callback, ".", parts, true);
    if (parts.size() < 2)
        scriptFault("Error: the callback '" + callback + "' of '" + getTypeName() +
              "' block is not written as module.function");
    GilGuard gil;
    // The callback is looked up among the main module's names, never run.
    PyObject* module = PyDict_GetItemString(getMainDictionary(), toLowerCopy(parts[0]).c_str());
    if (module == nullptr)
        scriptFault("Error: the callback module '" + parts[0] + "' of '" + getTypeName() + "' block is not imported");
    PythonReference target(PyObject_GetAttrString(module, parts[1].c_str()));
    if (!target)
        throwPythonError(getTypeName());
    PythonReference connect(callable(event_->module->name, "add" + event_->name + "Callback", getTypeName()));
    PythonReference result(PyObject_CallFunctionObjArgs(connect.get(), target.get(), nullptr));
    if (!result)
        throwPythonError(getTypeName());
    if (outputs_.size() == 1)
        process.setValue(getId(), outputs_.front()->name, result.release());
}

void SetVariableBlock::execute(Process& process) {
    if (variable_ == nullptr)
        scriptFault("Error: '" + getTypeName() + "' block has no variable");
    GilGuard gil;
    PyObject* value = singleInput(process, *this, *inputs_[0]);
    process.setValue("Variables", variable_->getId(), value);
    process.notifyVariableChanged(variable_->getId(), value);
}

void AddToListBlock::execute(Process& process) {
    GilGuard gil;
    PythonReference list(singleInput(process, *this, *inputs_[0]));
    PythonReference element(singleInput(process, *this, *inputs_[1]));
    if (!list || !PyList_Check(list.get()))
        scriptFault("Error: the 'List' input of '" + getTypeName() + "' block is not a list");
    PythonReference extended(PyList_GetSlice(list.get(), 0, PyList_GET_SIZE(list.get())));
    if (!extended || PyList_Append(extended.get(), element ? element.get() : Py_None) != 0)
        throwPythonError(getTypeName());
    for (const auto& [id, link] : inputs_[0]->getLinks()) {
        const Slot* output = link->getOutputSlot();
        const Block* sender = output != nullptr ? process.getDocument().findBlock(output->blockId) : nullptr;
        if (sender == nullptr || sender->getKind() != GetVariableKind)
            continue;
        const Variable* variable = static_cast<const GetVariableBlock*>(sender)->getVariable();
        if (variable == nullptr)
            continue;
        process.setValue("Variables", variable->getId(), newReference(extended.get()));
        process.notifyVariableChanged(variable->getId(), extended.get());
    }
}

void CreateStructBlock::execute(Process& process) {
    GilGuard gil;
    Inputs inputs(process, *this);
    PythonReference fields(PyList_New(0));
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (PyList_Append(fields.get(), inputs[i] != nullptr ? inputs[i] : Py_None) != 0)
            throwPythonError(getTypeName());
    process.setValue(getId(), "Result", fields.release());
}

void ClassBlock::createInterfaceClass(Process& process) {
    scriptFault("Error: '" + getTypeName() + "' block cannot run: its class has no run-time implementation");
}

void BeginBlock::createInterfaceClass(Process& process) {
    interfaceClass_ = std::make_unique<BeginInterfaceClass>(*this);
}

void EndBlock::createInterfaceClass(Process& process) {
    interfaceClass_ = std::make_unique<EndInterfaceClass>(*this);
}

} // namespace Ormel::Script::Visual
