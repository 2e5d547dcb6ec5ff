#pragma once
// The shared mechanics of visual-script blocks: data inputs and outputs,
// execution slots of flow blocks, slot numbers, ids and destruction.
//
// Slot numbers: in a FlowBlock the execution slots of one direction come
// first, numbered from 0, and the data slots of that direction follow; in
// other blocks the data slots are numbered from 0.

#include "Script/VisualScript/Entities.h"
#include "Script/VisualScript/Slot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _object;
typedef _object PyObject;

namespace Ormel::Script::Visual {

class Generator;
class Process;
class BaseInterfaceClass;

class Block : public VisualScriptEntity {
public:
    // The number a block kind is stored under in the file ("type").
    enum Kind : std::int32_t {
        OlmConstKind = 0,
        ConstantKind = 1,
        FunctionKind = 2,
        EventKind = 3,
        ClassKind = 4,
        BeginKind = 5,
        EndKind = 6,
        AddToListKind = 7,
        CreateStructKind = 8,
        SetVariableKind = 9,
        GetVariableKind = 10,
        OperatorKind = 11,
    };

    Block(std::string id, VisualScript* owner, double x, double y)
        : VisualScriptEntity(std::move(id), owner), x(x), y(y) {}
    // Deletes every relation attached to a data slot through the document.
    ~Block() override;

    // Also stamps the id into every slot.
    void setId(const std::string& id) override;
    // "id", "position", "type", then the kind's own members.
    void write(Core::JSONWriter& writer) const override;

    virtual std::string getTypeName() const = 0;
    virtual std::int32_t getKind() const = 0;
    virtual std::string getDescription() const = 0;

    // By slot number; the range is not checked.
    virtual InputSlot* getInput(std::int32_t number) const { return inputs_[static_cast<std::size_t>(number)].get(); }
    virtual OutputSlot* getOutput(std::int32_t number) const {
        return outputs_[static_cast<std::size_t>(number)].get();
    }
    InputSlot* findInput(const std::string& name) const;
    OutputSlot* findOutput(const std::string& name) const;
    const std::vector<std::unique_ptr<InputSlot>>& getInputs() const { return inputs_; }
    const std::vector<std::unique_ptr<OutputSlot>>& getOutputs() const { return outputs_; }

    // During a run, the value of the output of that slot number: a new
    // reference, or null (no error pending) when the value is absent. The
    // caller holds the interpreter lock. Throws VisualScriptException.
    virtual PyObject* getValue(Process& process, std::int32_t slotNumber) const = 0;

    // Writes the block's Python statements and answers the expression naming
    // its result. Throws ExceptionVSGenerator.
    virtual std::string generate(Generator& generator) { return std::string(); }

    double x = 0;
    double y = 0;
    bool generated = false;

protected:
    // The members that follow "type" in the file.
    virtual void writeMembers(Core::JSONWriter& writer) const {}

    void addInput(const std::string& name, const Core::TypeDesc* type, std::int32_t number, bool optional);
    void addOutput(const std::string& name, const Core::TypeDesc* type, std::int32_t number, bool optional);
    // Removes the slots with their relations.
    void clearInputs();
    void clearOutputs();
    // Deletes the relations attached to the slot (through the document).
    void removeRelationsOf(Slot& slot);

    std::vector<std::unique_ptr<InputSlot>> inputs_;
    std::vector<std::unique_ptr<OutputSlot>> outputs_;
};

// A block without execution slots.
class DataBlock : public Block {
public:
    using Block::Block;
    virtual const Core::TypeDesc* getValueType() const = 0;
};

// A block that takes part in the order of execution.
class FlowBlock : public Block {
public:
    FlowBlock(std::string id, VisualScript* owner, double x, double y);
    ~FlowBlock() override;

    void setId(const std::string& id) override;

    InputSlot* getInput(std::int32_t number) const override {
        return inputs_[static_cast<std::size_t>(number - static_cast<std::int32_t>(inFlow_.size()))].get();
    }
    OutputSlot* getOutput(std::int32_t number) const override {
        return outputs_[static_cast<std::size_t>(number - static_cast<std::int32_t>(outFlow_.size()))].get();
    }
    ExecSlot* findInFlow(const std::string& name) const;
    ExecSlot* findOutFlow(const std::string& name) const;
    const std::vector<std::unique_ptr<ExecSlot>>& getInFlow() const { return inFlow_; }
    const std::vector<std::unique_ptr<ExecSlot>>& getOutFlow() const { return outFlow_; }

    // Runs the block once; takes the interpreter lock itself. Throws
    // VisualScriptException with the reason when the block fails.
    virtual void execute(Process& process) {}
    // Creates the block's run companion, keeps it and attaches it.
    virtual void createInterfaceClass(Process& process);
    BaseInterfaceClass* getInterfaceClass() const { return interfaceClass_.get(); }
    // Forgets the last run's companion and state.
    void prepareRun();

    bool visited = false;
    bool executed = false;

protected:
    void addInFlow(const std::string& name, std::int32_t number);
    void addOutFlow(const std::string& name, std::int32_t number);
    void clearInFlow();
    void clearOutFlow();

    std::vector<std::unique_ptr<ExecSlot>> inFlow_;
    std::vector<std::unique_ptr<ExecSlot>> outFlow_;
    std::unique_ptr<BaseInterfaceClass> interfaceClass_;
};

} // namespace Ormel::Script::Visual
