#pragma once
// One run of a visual script: follows the execution links from the begin
// block to the end block, one thread per flow block, each thread waiting for
// its successor to finish. Values travel between blocks as Python objects in
// the run's value store (never as code text), and the run answers the values
// that reach the end block.
//
// A block that fails, a chain that stops before the end block, or a thread
// that cannot start ends the run with an exception once every block thread
// has been released and joined.

#include "Core/Events/Emitter.h"
#include "Core/Threads/Mutex.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct _object;
typedef _object PyObject;

namespace Ormel::Core {
class Semaphore;
}

namespace Ormel::Script::Visual {

class BaseInterfaceClass;
class Block;
class FlowBlock;
class Process;
class VisualScript;

// One queued step of a run: the companion to run, the in-flow slot it is
// entered through, and a completion semaphore shared by every copy.
struct PendingBlock {
    BaseInterfaceClass* interfaceClass = nullptr;
    std::int32_t entryIndex = -1;
    std::shared_ptr<Core::Semaphore> completion;
};

// The run companion of a flow block.
class BaseInterfaceClass {
public:
    explicit BaseInterfaceClass(FlowBlock& block) : block_(block) {}
    virtual ~BaseInterfaceClass() = default;
    virtual void run(std::int32_t entryIndex, Process& process, const PendingBlock& entry) = 0;
    FlowBlock& getBlock() const { return block_; }

private:
    FlowBlock& block_;
};

// Schedules the successor and waits for it.
class BeginInterfaceClass : public BaseInterfaceClass {
public:
    using BaseInterfaceClass::BaseInterfaceClass;
    void run(std::int32_t entryIndex, Process& process, const PendingBlock& entry) override;
};

// Executes its block, then schedules the successor and waits for it.
class FunctionInterfaceClass : public BaseInterfaceClass {
public:
    using BaseInterfaceClass::BaseInterfaceClass;
    void run(std::int32_t entryIndex, Process& process, const PendingBlock& entry) override;
};

// Drains the queue and marks the end block executed.
class EndInterfaceClass : public BaseInterfaceClass {
public:
    using BaseInterfaceClass::BaseInterfaceClass;
    void run(std::int32_t entryIndex, Process& process, const PendingBlock& entry) override;
};

class Process : public Core::Emitter {
public:
    class ProcessMessage : public Core::Emitter::IMessage {};
    // Sent when a run changes a variable: its name and str() of its new value.
    class VariableChangedMessage : public ProcessMessage {
    public:
        VariableChangedMessage(std::string name, std::string value)
            : name(std::move(name)), value(std::move(value)) {}
        const std::string name;
        const std::string value;
    };

    explicit Process(VisualScript& document);
    // Joins every block thread, releases the values (takes the lock).
    ~Process() override;

    // Runs the document with the arguments (borrowed; the caller keeps them
    // alive) and answers a new list of the values linked to the end block's
    // inputs (None for an absent one). Callable with or without the
    // interpreter lock; the lock is given up while the blocks run. Throws
    // VisualScriptException (validation, argument count, a failed block, a
    // chain that ends before the end block).
    PyObject* run(const std::vector<PyObject*>& arguments);

    VisualScript& getDocument() const { return document_; }

    // ------------------------------------------------- value store
    // Every operation below needs the interpreter lock.
    // Borrowed; null when absent.
    PyObject* findValue(const std::string& section, const std::string& name) const;
    // Takes over a new reference (null erases the entry).
    void setValue(const std::string& section, const std::string& name, PyObject* value);
    // For each data input in order and each of its links in id order, the
    // sending block's value for the link's output slot (new references,
    // null for absent values).
    std::vector<PyObject*> collectInputValues(const Block& block);
    void notifyVariableChanged(const std::string& name, PyObject* value);

    // ------------------------------------------------- run protocol
    PendingBlock scheduleNext(BaseInterfaceClass& interfaceClass, std::int32_t outFlowIndex);
    void push(const PendingBlock& entry);
    PendingBlock pop();
    void complete(const PendingBlock& entry);
    void drain();
    // The first failure wins; it ends the run once every thread is released.
    void fail(const std::string& message);

private:
    class Task;

    void initValues(const std::vector<PyObject*>& arguments);
    void startTask(const PendingBlock& entry);
    void joinTasks();
    void clearValues();

    VisualScript& document_;
    std::map<std::string, std::map<std::string, PyObject*>> values_;
    Core::Mutex mutex_;
    std::deque<PendingBlock> queue_;
    std::int32_t pending_ = 0;
    std::unique_ptr<Core::Semaphore> semaphore_;
    std::vector<std::unique_ptr<Task>> tasks_;
    bool failed_ = false;
    std::string failure_;
};

} // namespace Ormel::Script::Visual
