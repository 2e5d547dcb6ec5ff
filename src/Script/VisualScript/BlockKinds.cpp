// Slots, titles and descriptions of every block kind.

#include "Script/VisualScript/Blocks.h"

#include "Core/Catalogue/ClassDesc.h"
#include "Core/Catalogue/ConstantDesc.h"
#include "Core/Catalogue/EventDesc.h"
#include "Core/Catalogue/FunctionDesc.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Catalogue/TypeDesc.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Core/Text/StringUtils.h"
#include "Script/VisualScript/Process.h"
#include "Script/VisualScript/VisualScript.h"

#include <array>
#include <mutex>

namespace Ormel::Script::Visual {

std::string moduleNameOf(const Core::ModuleDesc* module) {
    return module != nullptr ? module->name : std::string();
}

namespace {

// Parameters without a default first, then those with one, in declaration order.
std::vector<const Core::ParameterDesc*> inCallOrder(const Core::ParameterList& parameters) {
    std::vector<const Core::ParameterDesc*> ordered;
    for (bool optional : {false, true})
        for (const auto& parameter : parameters)
            if (parameter->optional == optional)
                ordered.push_back(parameter.get());
    return ordered;
}

struct OperatorRow {
    const char* title;
    const char* description;
    const char* text;
    const char* typeA;
    const char* typeB;
    const char* result;
};

constexpr std::array<OperatorRow, OperatorBlock::OperatorCount> kOperators = {{
    {"Are Equal", "A == B", " == ", "Double", "Double", "Boolean"},
    {"Are Not Equal", "A != B", " != ", "Double", "Double", "Boolean"},
    {"Less Than", "A < B", " < ", "Double", "Double", "Boolean"},
    {"Less Than or Equal", "A <= B", " <= ", "Double", "Double", "Boolean"},
    {"Greater Than", "A > B", " > ", "Double", "Double", "Boolean"},
    {"Greater Than or Equal", "A >= B", " >= ", "Double", "Double", "Boolean"},
    {"Add", "A + B", " + ", "Double", "Double", "Double"},
    {"Subtract", "A - B", " - ", "Double", "Double", "Double"},
    {"Multiply", "A * B", " * ", "Double", "Double", "Double"},
    {"Divide", "A / B", " / ", "Double", "Double", "Double"},
    {"Modulo", "A % B", " % ", "Int", "Int", "Int"},
    {"And", "A && B", " and ", "Boolean", "Boolean", "Boolean"},
    {"Or", "A || B", " or ", "Boolean", "Boolean", "Boolean"},
    {"Not", "!A", " not ", "Boolean", nullptr, "Boolean"},
}};

const Core::TypeDesc* coreType(const char* name) {
    if (name == nullptr)
        return nullptr;
    const Core::ModuleDesc& core = Core::OrmelCore::instance()->getCatalogue().getModule("Core");
    return core.findType(name, true);
}

} // namespace

// ------------------------------------------------------------ OlmConstBlock

OlmConstBlock::OlmConstBlock(const Core::ConstantDesc* constant, std::string id, VisualScript* owner, double x,
                             double y)
    : DataBlock(std::move(id), owner, x, y) {
    setConstant(constant);
}

void OlmConstBlock::setConstant(const Core::ConstantDesc* constant) {
    clearOutputs();
    constant_ = constant;
    if (constant != nullptr) {
        valueText = constant->value;
        addOutput("value", constant->type, 0, true);
    }
}

std::string OlmConstBlock::getTypeName() const {
    return constant_ != nullptr ? constant_->name : std::string();
}

std::string OlmConstBlock::getDescription() const {
    return constant_ != nullptr ? constant_->description : std::string();
}

const Core::TypeDesc* OlmConstBlock::getValueType() const {
    return constant_ != nullptr ? constant_->type : nullptr;
}

// ------------------------------------------------------------ ConstantBlock

ConstantBlock::ConstantBlock(const Core::TypeDesc* type, std::string id, VisualScript* owner, double x, double y,
                             std::string title, std::string valueText)
    : DataBlock(std::move(id), owner, x, y), title(std::move(title)), valueText(std::move(valueText)) {
    setType(type);
}

void ConstantBlock::setType(const Core::TypeDesc* type) {
    clearOutputs();
    type_ = type;
    if (type == nullptr)
        return;
    addOutput(type->name + "Value", type, 0, true);
    if (title.empty())
        title = moduleNameOf(type->module) + "::" + type->name + "Constant";
}

std::string ConstantBlock::getDescription() const {
    return type_ != nullptr ? type_->description : std::string();
}

// ------------------------------------------------------------ FunctionBlock

FunctionBlock::FunctionBlock(const Core::FunctionDesc* function, std::string id, VisualScript* owner, double x,
                             double y)
    : FlowBlock(std::move(id), owner, x, y) {
    setFunction(function);
}

void FunctionBlock::setFunction(const Core::FunctionDesc* function) {
    clearOutFlow();
    clearInFlow();
    clearInputs();
    clearOutputs();
    function_ = function;
    if (function == nullptr)
        return;
    addInFlow("Begin", 0);
    std::int32_t number = 1;
    for (const Core::ParameterDesc* parameter : inCallOrder(function->getParameters()))
        addInput(parameter->name, parameter->type, number++, parameter->optional);
    addOutFlow("End", 0);
    number = 1;
    for (const auto& result : function->getReturns())
        addOutput(result->name, result->type, number++, false);
}

std::string FunctionBlock::getTypeName() const {
    return function_ != nullptr ? moduleNameOf(function_->module) + "::" + function_->name : std::string();
}

std::string FunctionBlock::getDescription() const {
    return function_ != nullptr ? function_->description : std::string();
}

// ------------------------------------------------------------ EventBlock

EventBlock::EventBlock(const Core::EventDesc* event, std::string callback)
    : FlowBlock(std::string(), nullptr, 0, 0), callback(std::move(callback)) {
    setEvent(event);
}

void EventBlock::setEvent(const Core::EventDesc* event) {
    clearOutFlow();
    clearInFlow();
    clearOutputs();
    if (event != nullptr) {
        addInFlow("Begin", 0);
        std::int32_t number = 1;
        for (const Core::ParameterDesc* parameter : inCallOrder(event->getParameters()))
            addOutput(parameter->name, parameter->type, number++, parameter->optional);
        addOutFlow("End", 0);
    }
    event_ = event;
}

std::string EventBlock::getTypeName() const {
    return event_ != nullptr ? moduleNameOf(event_->module) + "::" + event_->name : std::string();
}

std::string EventBlock::getDescription() const {
    return event_ != nullptr ? event_->description : std::string();
}

// ------------------------------------------------------------ ClassBlock

ClassBlock::ClassBlock(const Core::ClassDesc* classDesc, std::string id, VisualScript* owner, double x, double y)
    : FlowBlock(std::move(id), owner, x, y) {
    setClass(classDesc);
}

void ClassBlock::setClass(const Core::ClassDesc* classDesc) {
    clearOutFlow();
    clearInFlow();
    clearInputs();
    clearOutputs();
    class_ = classDesc;
    if (classDesc == nullptr)
        return;
    std::int32_t number = 0;
    for (const std::string& method : classDesc->methods)
        addInFlow(method, number++);
    for (const auto& attribute : classDesc->getEntryAttributes())
        addInput(attribute->name, attribute->type, number++, attribute->optional);
    number = 0;
    for (const std::string& message : classDesc->messages)
        addOutFlow(message, number++);
    for (const auto& attribute : classDesc->getAttributes())
        addOutput(attribute->name, attribute->type, number++, attribute->optional);
}

std::string ClassBlock::getTypeName() const {
    return class_ != nullptr ? moduleNameOf(class_->module) + "::" + class_->name : std::string();
}

std::string ClassBlock::getDescription() const {
    return class_ != nullptr ? class_->description : std::string();
}

// ------------------------------------------------------------ begin and end

BeginBlock::BeginBlock(const Core::FunctionDesc* function, VisualScript* owner, double x, double y)
    : FunctionModifierBlock("begin", owner, x, y) {
    setFunction(function);
}

void BeginBlock::setFunction(const Core::FunctionDesc* function) {
    clearOutFlow();
    clearInFlow();
    clearInputs();
    clearOutputs();
    function_ = function;
    addOutFlow("begin", 0);
    if (function == nullptr)
        return;
    std::int32_t number = 1;
    for (const Core::ParameterDesc* parameter : inCallOrder(function->getParameters()))
        addOutput(parameter->name, parameter->type, number++, parameter->optional);
    addOutput("+", nullptr, number, true);
}

EndBlock::EndBlock(const Core::FunctionDesc* function, VisualScript* owner, double x, double y)
    : FunctionModifierBlock("end", owner, x, y) {
    setFunction(function);
}

void EndBlock::setFunction(const Core::FunctionDesc* function) {
    clearInFlow();
    clearInputs();
    function_ = function;
    addInFlow("end", 0);
    if (function == nullptr)
        return;
    std::int32_t number = 1;
    for (const auto& result : function->getReturns())
        addInput(result->name, result->type, number++, false);
    addInput("+", nullptr, number, true);
}

// ------------------------------------------------------------ AddToListBlock

AddToListBlock::AddToListBlock(std::string id, VisualScript* owner, double x, double y)
    : FlowBlock(std::move(id), owner, x, y) {
    addInput("List", nullptr, 1, false);
    addInFlow("Begin", 0);
    addOutFlow("End", 0);
    addInput("element", nullptr, 2, false);
}

bool AddToListBlock::adaptToList() {
    InputSlot& list = *inputs_[0];
    InputSlot& element = *inputs_[1];
    if (list.getLinkCount() == 0) {
        if (list.type == nullptr)
            return false;
        list.type = nullptr;
        element.type = nullptr;
        return true;
    }
    if (list.type != nullptr || owner_ == nullptr)
        return false;
    for (const auto& [id, link] : list.getLinks()) {
        const auto* output = dynamic_cast<const DataSlot*>(link->getOutputSlot());
        const Block* sender = output != nullptr ? owner_->findBlock(output->blockId) : nullptr;
        if (sender == nullptr ||
            (sender->getKind() != SetVariableKind && sender->getKind() != GetVariableKind))
            return false;
        const Core::TypeDesc* type = output->type;
        if (type != nullptr && type->getKind() == Core::TypeDesc::ListKind && type->module != nullptr) {
            list.type = type;
            element.type =
                type->module->findType(static_cast<const Core::ListTypeDesc*>(type)->element, true);
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------ CreateStructBlock

CreateStructBlock::CreateStructBlock(const Core::StructTypeDesc* structure, std::string id, VisualScript* owner,
                                     double x, double y)
    : FlowBlock(std::move(id), owner, x, y), structure_(structure) {
    if (structure != nullptr) {
        const auto& modules = Core::OrmelCore::instance()->getCatalogue().getModules();
        std::int32_t number = 1;
        for (const auto& field : structure->fields) {
            const Core::TypeDesc* type = nullptr;
            for (const auto& [name, module] : modules)
                if (module->getTypes().count(field.type) != 0) {
                    type = module->findType(field.type, true);
                    break;
                }
            if (type == nullptr)
                continue;
            const std::string name = !field.displayName.empty() ? field.displayName : Core::separateWords(field.name, ' ');
            addInput(name, type, number++, false);
        }
    }
    addInFlow("Begin", 0);
    addOutFlow("End", 0);
    addOutput("Result", structure, 1, true);
}

std::string CreateStructBlock::getTypeName() const {
    return "Create" + (structure_ != nullptr ? structure_->name : std::string());
}

std::string CreateStructBlock::getDescription() const {
    return "Creates a " + (structure_ != nullptr ? structure_->name : std::string()) + " value from its inputs";
}

// ------------------------------------------------------------ variables

SetVariableBlock::SetVariableBlock(Variable* variable, std::string id, VisualScript* owner, double x, double y)
    : FlowBlock(std::move(id), owner, x, y), variable_(variable) {
    addInput("Value", variable != nullptr ? variable->type : nullptr, 1, false);
    addInFlow("Begin", 0);
    addOutFlow("End", 0);
}

std::string SetVariableBlock::getTypeName() const {
    return "Set" + Core::toSentenceCase(variable_ != nullptr ? variable_->getId() : std::string());
}

std::string SetVariableBlock::getDescription() const {
    return "Change the value of " + (variable_ != nullptr ? variable_->getId() : std::string()) + " variable.";
}

GetVariableBlock::GetVariableBlock(Variable* variable, std::string id, VisualScript* owner, double x, double y)
    : DataBlock(std::move(id), owner, x, y), variable_(variable) {
    addOutput("Variable", variable != nullptr ? variable->type : nullptr, 0, true);
}

std::string GetVariableBlock::getTypeName() const {
    return "Get" + Core::toSentenceCase(variable_ != nullptr ? variable_->getId() : std::string());
}

std::string GetVariableBlock::getDescription() const {
    return "Return a reference on '" + (variable_ != nullptr ? variable_->getId() : std::string()) +
           "' variable. A function can modify the variable through this reference.";
}

const Core::TypeDesc* GetVariableBlock::getValueType() const {
    return variable_ != nullptr ? variable_->type : nullptr;
}

// ------------------------------------------------------------ OperatorBlock

OperatorBlock::OperatorBlock(std::int32_t op, std::string id, VisualScript* owner, double x, double y)
    : Block(std::move(id), owner, x, y), operator_(op) {
    if (op < 0 || op >= OperatorCount)
        throw Core::VisualScriptException("Error: unknown operator %d", "", "", 0, op);
    const OperatorRow& row = kOperators[static_cast<std::size_t>(op)];
    addOutput("Value", coreType(row.result), 0, true);
    addInput("A", coreType(row.typeA), 0, false);
    if (op != Not)
        addInput("B", coreType(row.typeB), 1, false);
}

std::string OperatorBlock::getOperatorText() const {
    return kOperators[static_cast<std::size_t>(operator_)].text;
}

std::string OperatorBlock::getTypeName() const {
    return kOperators[static_cast<std::size_t>(operator_)].title;
}

std::string OperatorBlock::getDescription() const {
    return kOperators[static_cast<std::size_t>(operator_)].description;
}

} // namespace Ormel::Script::Visual
