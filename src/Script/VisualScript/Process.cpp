#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Script/VisualScript/Process.h"

#include "Core/Catalogue/ConstantDesc.h"
#include "Core/Exception.h"
#include "Core/Threads/Semaphore.h"
#include "Core/Threads/Thread.h"
#include "Script/GilGuard.h"
#include "Script/VisualScript/Blocks.h"
#include "Script/VisualScript/Values.h"
#include "Script/VisualScript/VisualScript.h"

namespace Ormel::Script::Visual {

namespace {

// The module's own binding of the constant (olm.<module>.<name>), else the
// value its text stands for.
PyObject* constantValue(const OlmConstBlock& block) {
    const Core::ConstantDesc* constant = block.getConstant();
    if (constant == nullptr)
        return nullptr;
    PyObject* value = PyObject_GetAttrString(olmSubModule(block.moduleName), block.getTypeName().c_str());
    if (value != nullptr)
        return value;
    PyErr_Clear();
    return valueFromText(block.valueText, block.getValueType(), "block " + block.getId());
}

PendingBlock emptyEntry() {
    return PendingBlock{nullptr, -1, std::make_shared<Core::Semaphore>(0)};
}

// Gives the interpreter lock up for a scope when the calling thread holds it.
class LockRelease {
public:
    LockRelease() : state_(PyGILState_Check() != 0 ? PyEval_SaveThread() : nullptr) {}
    LockRelease(const LockRelease&) = delete;
    LockRelease& operator=(const LockRelease&) = delete;
    ~LockRelease() {
        if (state_ != nullptr)
            PyEval_RestoreThread(state_);
    }

private:
    PyThreadState* state_;
};

} // namespace

// One thread per started entry: runs the entry's companion, then completes it.
class Process::Task : public Core::Thread {
public:
    Task(Process& process, PendingBlock entry) : process_(process), entry_(std::move(entry)) {}
    ~Task() override { stop(); }

    int run() override {
        try {
            entry_.interfaceClass->run(entry_.entryIndex, process_, entry_);
        } catch (const Exception& exception) {
            process_.fail(exception.getMessage());
        } catch (const std::exception& exception) {
            process_.fail(std::string("Error: ") + exception.what());
        }
        process_.complete(entry_);
        return 0;
    }

private:
    Process& process_;
    PendingBlock entry_;
};

// ------------------------------------------------------------ companions

void BeginInterfaceClass::run(std::int32_t, Process& process, const PendingBlock&) {
    const PendingBlock next = process.scheduleNext(*this, 0);
    if (next.interfaceClass != nullptr)
        next.completion->acquire();
}

void FunctionInterfaceClass::run(std::int32_t, Process& process, const PendingBlock&) {
    getBlock().execute(process);
    const PendingBlock next = process.scheduleNext(*this, 0);
    if (next.interfaceClass != nullptr)
        next.completion->acquire();
}

void EndInterfaceClass::run(std::int32_t, Process& process, const PendingBlock&) {
    process.drain();
    getBlock().executed = true;
}

// ------------------------------------------------------------ process

Process::Process(VisualScript& document) : document_(document), semaphore_(std::make_unique<Core::Semaphore>(0)) {}

Process::~Process() {
    joinTasks();
    clearValues();
}

void Process::joinTasks() {
    // Every task completes its entry before it returns: once pending is 0
    // the threads only have to end.
    tasks_.clear();
}

void Process::clearValues() {
    if (values_.empty())
        return;
    GilGuard gil;
    for (auto& [section, entries] : values_)
        for (auto& [name, value] : entries)
            Py_XDECREF(value);
    values_.clear();
}

PyObject* Process::findValue(const std::string& section, const std::string& name) const {
    const auto entries = values_.find(section);
    if (entries == values_.end())
        return nullptr;
    const auto found = entries->second.find(name);
    return found != entries->second.end() ? found->second : nullptr;
}

void Process::setValue(const std::string& section, const std::string& name, PyObject* value) {
    auto& entries = values_[section];
    const auto found = entries.find(name);
    if (found != entries.end()) {
        PyObject* old = found->second;
        if (value != nullptr)
            found->second = value;
        else
            entries.erase(found);
        Py_XDECREF(old);
    } else if (value != nullptr) {
        entries.emplace(name, value);
    }
}

std::vector<PyObject*> Process::collectInputValues(const Block& block) {
    std::vector<PyObject*> values;
    try {
        for (const auto& input : block.getInputs())
            for (const auto& [id, link] : input->getLinks()) {
                const Slot* output = link->getOutputSlot();
                const Block* sender = output != nullptr ? document_.findBlock(output->blockId) : nullptr;
                values.push_back(sender != nullptr ? sender->getValue(*this, output->index) : nullptr);
            }
    } catch (...) {
        for (PyObject* value : values)
            Py_XDECREF(value);
        throw;
    }
    return values;
}

void Process::notifyVariableChanged(const std::string& name, PyObject* value) {
    sendMessage(new VariableChangedMessage(name, textOf(value)));
}

void Process::initValues(const std::vector<PyObject*>& arguments) {
    GilGuard gil;
    FlowBlock* begin = document_.getBegin();
    std::size_t required = 0;
    std::size_t accepted = 0;
    if (begin != nullptr)
        for (const auto& output : begin->getOutputs())
            if (output->name != "+") {
                ++accepted;
                required += output->isOptional() ? 0 : 1;
            }
    if (arguments.size() < required || arguments.size() > accepted)
        throw Core::VisualScriptException("Error: the visual script takes %d to %d arguments, %d given", "", "", 0,
                                          static_cast<int>(required), static_cast<int>(accepted),
                                          static_cast<int>(arguments.size()));
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        Py_XINCREF(arguments[i]);
        setValue("Parameters", begin->getOutputs()[i]->name, arguments[i]);
    }
    for (const auto& [id, variable] : document_.getVariables())
        setValue("Variables", id, valueFromText(variable->initialValue, variable->type, "variable " + id));
    for (const auto& [id, block] : document_.getBlocks()) {
        if (auto* constant = dynamic_cast<const ConstantBlock*>(block.get()))
            setValue("Constants", id, valueFromText(constant->valueText, constant->getValueType(), "block " + id));
        if (auto* constant = dynamic_cast<const OlmConstBlock*>(block.get()))
            setValue("Constants", id, constantValue(*constant));
        if (auto* flow = dynamic_cast<FlowBlock*>(block.get()))
            flow->prepareRun();
    }
}

PyObject* Process::run(const std::vector<PyObject*>& arguments) {
    initValues(arguments);
    pending_ = 0;
    failed_ = false;
    failure_.clear();
    document_.validate();

    FlowBlock* begin = document_.getBegin();
    if (begin->getInterfaceClass() == nullptr)
        begin->createInterfaceClass(*this);
    PendingBlock first = emptyEntry();
    first.interfaceClass = begin->getInterfaceClass();
    first.entryIndex = 0;
    push(first);
    {
        // The blocks take the interpreter lock on their own threads.
        LockRelease release;
        for (;;) {
            {
                Core::ThreadLock lock(mutex_);
                if (pending_ <= 0)
                    break;
            }
            const PendingBlock entry = pop();
            if (entry.interfaceClass != nullptr)
                startTask(entry);
            else
                semaphore_->acquire();
        }
        joinTasks();
    }
    if (failed_)
        throw Core::VisualScriptException("%s", "", "", 0, failure_.c_str());
    if (!document_.getEnd()->executed)
        throw Core::VisualScriptException("Error: the visual script stopped before its EndBlock", "", "", 0);

    GilGuard gil;
    std::vector<PyObject*> values = collectInputValues(*document_.getEnd());
    PyObject* list = PyList_New(static_cast<Py_ssize_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        PyObject* value = values[i] != nullptr ? values[i] : (Py_INCREF(Py_None), Py_None);
        if (list != nullptr)
            PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), value);
        else
            Py_DECREF(value);
    }
    if (list == nullptr)
        throw std::bad_alloc();
    return list;
}

void Process::startTask(const PendingBlock& entry) {
    try {
        tasks_.push_back(std::make_unique<Task>(*this, entry));
        tasks_.back()->start();
    } catch (const Exception& exception) {
        // Nothing runs the entry: complete it here so that its predecessor
        // is released.
        fail(exception.getMessage());
        complete(entry);
    }
}

PendingBlock Process::scheduleNext(BaseInterfaceClass& interfaceClass, std::int32_t outFlowIndex) {
    FlowBlock& current = interfaceClass.getBlock();
    current.executed = true;
    PendingBlock entry = emptyEntry();
    const auto& outFlow = current.getOutFlow();
    if (outFlowIndex < 0 || static_cast<std::size_t>(outFlowIndex) >= outFlow.size())
        return entry;
    // The last link in id order decides the successor.
    for (const auto& [id, link] : outFlow[static_cast<std::size_t>(outFlowIndex)]->getLinks()) {
        const Slot* input = link->getInputSlot();
        auto* target = input != nullptr ? dynamic_cast<FlowBlock*>(document_.findBlock(input->blockId)) : nullptr;
        if (target == nullptr)
            continue;
        if (target->getInterfaceClass() == nullptr)
            target->createInterfaceClass(*this);
        entry.interfaceClass = target->getInterfaceClass();
        entry.entryIndex = input->index;
    }
    if (entry.interfaceClass != nullptr)
        push(entry);
    return entry;
}

void Process::push(const PendingBlock& entry) {
    {
        Core::ThreadLock lock(mutex_);
        queue_.push_back(entry);
        if (entry.interfaceClass != nullptr)
            ++pending_;
    }
    semaphore_->release();
}

PendingBlock Process::pop() {
    Core::ThreadLock lock(mutex_);
    if (queue_.empty())
        return emptyEntry();
    PendingBlock entry = queue_.back();
    queue_.pop_back();
    return entry;
}

void Process::complete(const PendingBlock& entry) {
    entry.completion->release();
    bool last = false;
    {
        Core::ThreadLock lock(mutex_);
        last = pending_-- == 1;
    }
    if (last)
        semaphore_->release();
}

void Process::drain() {
    for (;;) {
        PendingBlock entry;
        {
            Core::ThreadLock lock(mutex_);
            if (queue_.empty())
                return;
            entry = queue_.back();
            queue_.pop_back();
        }
        complete(entry);
    }
}

void Process::fail(const std::string& message) {
    Core::ThreadLock lock(mutex_);
    if (!failed_) {
        failed_ = true;
        failure_ = message;
    }
}

} // namespace Ormel::Script::Visual
