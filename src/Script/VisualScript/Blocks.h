#pragma once
// The concrete block kinds of a visual script. Each binds to a description of
// the API catalogue (not owned, which outlives the block) or to a variable of
// its document, and builds its slots from it.

#include "Script/VisualScript/Block.h"

namespace Ormel::Core {
class JSONWriter;
class ClassDesc;
class ConstantDesc;
class EventDesc;
class FunctionDesc;
class ModuleDesc;
class StructTypeDesc;
} // namespace Ormel::Core

namespace Ormel::Script::Visual {

// The name of a block's module, empty when it has none.
std::string moduleNameOf(const Core::ModuleDesc* module);

// A named constant of an API module.
class OlmConstBlock : public DataBlock {
public:
    OlmConstBlock(const Core::ConstantDesc* constant, std::string id, VisualScript* owner, double x, double y);
    void setConstant(const Core::ConstantDesc* constant);
    const Core::ConstantDesc* getConstant() const { return constant_; }
    // The module whose constant table holds it (for its Python binding).
    std::string moduleName;

    std::string getTypeName() const override;
    std::int32_t getKind() const override { return OlmConstKind; }
    std::string getDescription() const override;
    const Core::TypeDesc* getValueType() const override;
    PyObject* getValue(Process& process, std::int32_t slotNumber) const override;
    std::string generate(Generator& generator) override;

    std::string valueText;

protected:
    void writeMembers(Core::JSONWriter& writer) const override;

private:
    const Core::ConstantDesc* constant_ = nullptr;
};

// A literal value of an API type.
class ConstantBlock : public DataBlock {
public:
    ConstantBlock(const Core::TypeDesc* type, std::string id, VisualScript* owner, double x, double y,
                  std::string title, std::string valueText);
    void setType(const Core::TypeDesc* type);

    std::string getTypeName() const override { return title; }
    std::int32_t getKind() const override { return ConstantKind; }
    std::string getDescription() const override;
    const Core::TypeDesc* getValueType() const override { return type_; }
    PyObject* getValue(Process& process, std::int32_t slotNumber) const override;
    std::string generate(Generator& generator) override;

    std::string title;
    std::string valueText;

protected:
    void writeMembers(Core::JSONWriter& writer) const override;

private:
    const Core::TypeDesc* type_ = nullptr;
};

class FunctionBlock : public FlowBlock {
public:
    FunctionBlock(const Core::FunctionDesc* function, std::string id, VisualScript* owner, double x, double y);
    void setFunction(const Core::FunctionDesc* function);
    const Core::FunctionDesc* getFunction() const { return function_; }

    std::string getTypeName() const override;
    std::int32_t getKind() const override { return FunctionKind; }
    std::string getDescription() const override;
    PyObject* getValue(Process& process, std::int32_t slotNumber) const override;
    void execute(Process& process) override;
    std::string generate(Generator& generator) override;

protected:
    void writeMembers(Core::JSONWriter& writer) const override;

private:
    const Core::FunctionDesc* function_ = nullptr;
};

// Connects a Python callback ("module.function") to an API event.
class EventBlock : public FlowBlock {
public:
    EventBlock(const Core::EventDesc* event, std::string callback);
    void setEvent(const Core::EventDesc* event);

    std::string getTypeName() const override;
    std::int32_t getKind() const override { return EventKind; }
    std::string getDescription() const override;
    PyObject* getValue(Process& process, std::int32_t slotNumber) const override;
    void execute(Process& process) override;
    std::string generate(Generator& generator) override;

    std::string callback;

protected:
    void writeMembers(Core::JSONWriter& writer) const override;

private:
    const Core::EventDesc* event_ = nullptr;
};

// An API class. No class of the catalogue carries a run-time implementation,
// so a run that reaches one fails with a clear message.
class ClassBlock : public FlowBlock {
public:
    ClassBlock(const Core::ClassDesc* classDesc, std::string id, VisualScript* owner, double x, double y);
    void setClass(const Core::ClassDesc* classDesc);

    std::string getTypeName() const override;
    std::int32_t getKind() const override { return ClassKind; }
    std::string getDescription() const override;
    PyObject* getValue(Process& process, std::int32_t slotNumber) const override;
    void createInterfaceClass(Process& process) override;

protected:
    void writeMembers(Core::JSONWriter& writer) const override;

private:
    const Core::ClassDesc* class_ = nullptr;
};

// Begin and end of a script bound to the API function it implements (may be
// absent).
class FunctionModifierBlock : public FlowBlock {
public:
    using FlowBlock::FlowBlock;
    virtual void setFunction(const Core::FunctionDesc* function) = 0;
    const Core::FunctionDesc* getFunction() const { return function_; }

protected:
    void writeMembers(Core::JSONWriter& writer) const override;

    const Core::FunctionDesc* function_ = nullptr;
};

class BeginBlock : public FunctionModifierBlock {
public:
    BeginBlock(const Core::FunctionDesc* function, VisualScript* owner, double x, double y);
    void setFunction(const Core::FunctionDesc* function) override;

    std::string getTypeName() const override { return "BeginBlock"; }
    std::int32_t getKind() const override { return BeginKind; }
    std::string getDescription() const override { return "Beginning of the Visual Script"; }
    PyObject* getValue(Process& process, std::int32_t slotNumber) const override;
    void createInterfaceClass(Process& process) override;
    std::string generate(Generator& generator) override;
};

class EndBlock : public FunctionModifierBlock {
public:
    EndBlock(const Core::FunctionDesc* function, VisualScript* owner, double x, double y);
    void setFunction(const Core::FunctionDesc* function) override;

    std::string getTypeName() const override { return "EndBlock"; }
    std::int32_t getKind() const override { return EndKind; }
    std::string getDescription() const override { return "End of the Visual Script"; }
    PyObject* getValue(Process& process, std::int32_t slotNumber) const override;
    void execute(Process& process) override { executed = true; }
    void createInterfaceClass(Process& process) override;
};

// Appends "element" to the list given on "List"; the new list goes to the
// variables whose get-variable blocks feed "List".
class AddToListBlock : public FlowBlock {
public:
    AddToListBlock(std::string id, VisualScript* owner, double x, double y);
    // Follows the type of the list linked to "List"; true when the slot types changed.
    bool adaptToList();

    std::string getTypeName() const override { return "AddToListBlock"; }
    std::int32_t getKind() const override { return AddToListKind; }
    std::string getDescription() const override {
        return "this block changes his slots depending on first slot type ";
    }
    PyObject* getValue(Process& process, std::int32_t slotNumber) const override;
    void execute(Process& process) override;
    std::string generate(Generator& generator) override;
};

// Builds a value of an API structure type from its inputs (a list of the
// field values in order, which the scripting layer accepts as the structure).
class CreateStructBlock : public FlowBlock {
public:
    CreateStructBlock(const Core::StructTypeDesc* structure, std::string id, VisualScript* owner, double x,
                      double y);
    const Core::StructTypeDesc* getStructure() const { return structure_; }

    std::string getTypeName() const override;
    std::int32_t getKind() const override { return CreateStructKind; }
    std::string getDescription() const override;
    PyObject* getValue(Process& process, std::int32_t slotNumber) const override;
    void execute(Process& process) override;
    std::string generate(Generator& generator) override;

protected:
    void writeMembers(Core::JSONWriter& writer) const override;

private:
    const Core::StructTypeDesc* structure_ = nullptr;
};

class SetVariableBlock : public FlowBlock {
public:
    SetVariableBlock(Variable* variable, std::string id, VisualScript* owner, double x, double y);
    Variable* getVariable() const { return variable_; }

    std::string getTypeName() const override;
    std::int32_t getKind() const override { return SetVariableKind; }
    std::string getDescription() const override;
    PyObject* getValue(Process& process, std::int32_t slotNumber) const override;
    void execute(Process& process) override;
    std::string generate(Generator& generator) override;

protected:
    void writeMembers(Core::JSONWriter& writer) const override;

private:
    Variable* variable_ = nullptr;
};

class GetVariableBlock : public DataBlock {
public:
    GetVariableBlock(Variable* variable, std::string id, VisualScript* owner, double x, double y);
    Variable* getVariable() const { return variable_; }

    std::string getTypeName() const override;
    std::int32_t getKind() const override { return GetVariableKind; }
    std::string getDescription() const override;
    const Core::TypeDesc* getValueType() const override;
    PyObject* getValue(Process& process, std::int32_t slotNumber) const override;
    std::string generate(Generator& generator) override;

protected:
    void writeMembers(Core::JSONWriter& writer) const override;

private:
    Variable* variable_ = nullptr;
};

// Arithmetic, comparison and boolean operators, numbered 0 to 13.
class OperatorBlock : public Block {
public:
    enum Operator : std::int32_t {
        AreEqual = 0,
        AreNotEqual,
        LessThan,
        LessThanOrEqual,
        GreaterThan,
        GreaterThanOrEqual,
        Add,
        Subtract,
        Multiply,
        Divide,
        Modulo,
        And,
        Or,
        Not,
        OperatorCount
    };

    // Throws VisualScriptException for a number outside 0 to 13, and the
    // catalogue's errors when the module "Core" lacks Boolean, Double or Int.
    OperatorBlock(std::int32_t op, std::string id, VisualScript* owner, double x, double y);
    std::int32_t getOperator() const { return operator_; }
    // " + ", " and ", ...
    std::string getOperatorText() const;

    std::string getTypeName() const override;
    std::int32_t getKind() const override { return OperatorKind; }
    std::string getDescription() const override;
    PyObject* getValue(Process& process, std::int32_t slotNumber) const override;
    std::string generate(Generator& generator) override;

protected:
    void writeMembers(Core::JSONWriter& writer) const override;

private:
    std::int32_t operator_ = 0;
};

} // namespace Ormel::Script::Visual
