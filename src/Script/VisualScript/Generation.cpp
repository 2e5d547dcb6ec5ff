// Python source written per block, and the generator around it.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "Script/VisualScript/Faults.h"
#include "Script/VisualScript/Generator.h"

#include "Core/Catalogue/CatalogueNames.h"
#include "Core/Catalogue/ConstantDesc.h"
#include "Core/Catalogue/EventDesc.h"
#include "Core/Catalogue/FunctionDesc.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/TypeDesc.h"
#include "Core/Exception.h"
#include "Core/Text/StringUtils.h"
#include "Script/GilGuard.h"
#include "Script/OrmelScript.h"
#include "Script/PythonReference.h"
#include "Script/PythonText.h"
#include "Script/VisualScript/Blocks.h"
#include "Script/VisualScript/Values.h"
#include "Script/VisualScript/VisualScript.h"

#include <set>

namespace Ormel::Script::Visual {

namespace {

// A value written as the repr() of the object its text stands for.
std::string literalText(PythonReference value) {
    if (!value)
        return "None";
    PythonReference text(PyObject_Repr(value.get()));
    if (!text)
        generatorFault("Error: a constant cannot be written as Python: " + takeErrorText());
    return toUtf8(text.get());
}

std::string modulePrefix(const Core::ModuleDesc* module) {
    if (module == nullptr)
        generatorFault("Error: a block refers to no module");
    requireIdentifier(module->name, "The module name");
    return module->isPlugin ? "olm." + module->name : toLowerCopy(module->name);
}

// The expression that reads output `output` of a block whose result name is
// `name`: calls with several results answer them by name.
std::string outputExpression(const Block& sender, const std::string& name, const Slot& output) {
    if (sender.getOutputs().size() < 2 ||
        (sender.getKind() != Block::FunctionKind && sender.getKind() != Block::EventKind))
        return name;
    requireIdentifier(output.name, "The output name");
    return name + "['" + output.name + "']";
}

// "name = E" pairs of the inputs whose expression is not empty.
std::string keywordArguments(const Block& block, const std::vector<std::string>& expressions) {
    std::string text;
    for (std::size_t i = 0; i < expressions.size(); ++i) {
        if (expressions[i].empty())
            continue;
        const std::string& name = block.getInputs()[i]->name;
        requireIdentifier(name, "The input name");
        text += (text.empty() ? "" : ", ") + name + " = " + expressions[i];
    }
    return text;
}

// The catalogue default of a parameter as a Python expression (text
// defaults are stored as literals already).
std::string defaultExpression(const Core::FunctionDesc& function, const std::string& name) {
    for (const auto& parameter : function.getParameters())
        if (parameter->name == name) {
            if (parameter->type == nullptr || parameter->type->isNamed("String"))
                return parameter->defaultValue;
            return parameter->type->getScriptDefault(parameter->defaultValue);
        }
    return "None";
}

} // namespace

void requireIdentifier(const std::string& name, const char* what) {
    if (!Core::isIdentifier(name))
        generatorFault(std::string(what) + " is not a valid Python name: " + name);
}

std::string resultName(const std::string& prefix, const Block& block) {
    const std::string& id = block.getId();
    if (id.size() < 3)
        generatorFault("Error: the block id '" + id + "' cannot name a Python result");
    std::string name = prefix + "Result_" + id.substr(1, id.size() - 2);
    Core::replaceAll(name, "-", "");
    Core::replaceAll(name, " ", "");
    requireIdentifier(name, "The result name");
    return name;
}

std::vector<std::string> VisualScript::collectInputExpressions(Block& block) {
    if (currentGenerator_ == nullptr)
        generatorFault("Error: no Python generation in progress");
    std::vector<std::string> expressions;
    for (const auto& input : block.getInputs()) {
        if (input->getLinkCount() >= 2)
            generatorFault("Error : 2 or more connections on an input data of a " + block.getTypeName() + " function.");
        if (input->getLinkCount() == 0) {
            if (!input->isOptional())
                generatorFault("Error: a non-optional input is needed ");
            expressions.emplace_back();
            continue;
        }
        const RelationLink& link = *input->getLinks().begin()->second;
        const Slot* output = link.getOutputSlot();
        Block* sender = output != nullptr ? findBlock(output->blockId) : nullptr;
        if (sender == nullptr)
            generatorFault("Error: a link of '" + block.getTypeName() + "' block has no sending block");
        if (sender->getKind() == Block::BeginKind) {
            requireIdentifier(output->name, "The parameter name");
            expressions.push_back(output->name);
        } else {
            // Generators of the blocks only append to the stream they are given.
            expressions.push_back(outputExpression(*sender, sender->generate(*currentGenerator_), *output));
        }
    }
    return expressions;
}

// ------------------------------------------------------------ per block

std::string BeginBlock::generate(Generator& generator) {
    if (!generated) {
        if (function_ != nullptr) {
            // Parameters in the order the run takes its arguments (required
            // ones first), which also keeps the line valid Python.
            requireIdentifier(function_->name, "The function name");
            std::string parameters;
            for (const auto& output : outputs_) {
                if (output->name == "+")
                    continue;
                requireIdentifier(output->name, "The parameter name");
                parameters += (parameters.empty() ? "" : ", ") + output->name;
                if (output->isOptional())
                    parameters += " = " + defaultExpression(*function_, output->name);
            }
            generator.indent = true;
            generator.out << "def " << function_->name << "(" << parameters << "):\n";
        } else {
            generator.indent = false;
        }
        generated = true;
    }
    return function_ != nullptr ? function_->name : std::string();
}

std::string ConstantBlock::generate(Generator&) {
    return literalText(PythonReference(valueFromText(valueText, getValueType(), "block " + getId())));
}

std::string OlmConstBlock::generate(Generator&) {
    if (getConstant() == nullptr)
        return "None";
    // The module binds the constant under its name.
    requireIdentifier(moduleName, "The module name");
    requireIdentifier(getTypeName(), "The constant name");
    return toLowerCopy(moduleName) + "." + getTypeName();
}

std::string GetVariableBlock::generate(Generator&) {
    if (variable_ == nullptr || !variable_->generated)
        generatorFault("Variable " + (variable_ != nullptr ? variable_->getId() : std::string()) + " is not generated.");
    return variable_->getId();
}

std::string SetVariableBlock::generate(Generator& generator) {
    if (variable_ == nullptr || !variable_->generated)
        generatorFault("Variable " + (variable_ != nullptr ? variable_->getId() : std::string()) + " is not generated.");
    const std::vector<std::string> expressions = owner_->collectInputExpressions(*this);
    for (const std::string& expression : expressions)
        if (!expression.empty())
            generator.out << generator.tab() << variable_->getId() << " = " << expression;
    generator.out << "\n";
    generated = true;
    return variable_->getId();
}

std::string AddToListBlock::generate(Generator& generator) {
    const std::vector<std::string> expressions = owner_->collectInputExpressions(*this);
    generator.out << generator.tab() << expressions[0] << " .append( " << expressions[1] << ")\n";
    generated = true;
    return std::string();
}

std::string CreateStructBlock::generate(Generator& generator) {
    const std::string name = resultName(getTypeName(), *this);
    const std::vector<std::string> expressions = owner_->collectInputExpressions(*this);
    std::string fields;
    for (const std::string& expression : expressions)
        fields += (fields.empty() ? "" : ", ") + expression;
    generator.out << generator.tab() << name << " = [ " << fields << " ]\n";
    generated = true;
    return name;
}

std::string FunctionBlock::generate(Generator& generator) {
    if (function_ == nullptr)
        generatorFault("Error: '" + getTypeName() + "' block has no function");
    const std::string name = resultName(function_->name, *this);
    // Written once, where the execution links place it: a second call for a
    // later reader would run the function twice.
    if (generated)
        return name;
    bool linked = false;
    for (const auto& inFlow : inFlow_)
        linked = linked || inFlow->getLinkCount() > 0;
    std::string missing;
    bool incomplete = !linked;
    for (const auto& input : inputs_)
        if (input->getLinkCount() == 0) {
            missing += (missing.empty() ? "" : ", ") + input->name;
            incomplete = incomplete || !input->isOptional();
        }
    if (incomplete)
        generatorFault(getTypeName() + " can't be executed. " + missing + " .missing.");
    const std::vector<std::string> expressions = owner_->collectInputExpressions(*this);
    bool used = false;
    for (const auto& output : outputs_)
        used = used || output->getLinkCount() > 0;
    generator.out << generator.tab() << (used ? name + " =" : std::string()) << modulePrefix(function_->module) << "."
                  << function_->name << "(" << keywordArguments(*this, expressions) << " )\n";
    generated = true;
    return name;
}

std::string EventBlock::generate(Generator& generator) {
    if (event_ == nullptr)
        generatorFault("Error: '" + getTypeName() + "' block has no event");
    std::vector<std::string> parts;
    Core::split(callback, ".", parts, true);
    if (parts.size() < 2)
        generatorFault("Error: the callback '" + callback + "' of '" + getTypeName() + "' block is not written as module.function");
    requireIdentifier(parts[0], "The callback module");
    requireIdentifier(parts[1], "The callback name");
    const std::string name = resultName(event_->name, *this);
    if (generated)
        return name;
    bool used = false;
    for (const auto& output : outputs_)
        used = used || output->getLinkCount() > 0;
    generator.out << (generator.eventIndent ? "\t" : "") << (used ? name + " =" : std::string())
                  << modulePrefix(event_->module) << ".add" << event_->name << "Callback(" << toLowerCopy(parts[0])
                  << "." << parts[1] << " )\n";
    generated = true;
    return name;
}

std::string OperatorBlock::generate(Generator& generator) {
    std::string title = getTypeName();
    Core::replaceAll(title, " ", "");
    const std::string name = resultName(title, *this);
    if (!generated) {
        const std::vector<std::string> expressions = owner_->collectInputExpressions(*this);
        bool used = false;
        for (const auto& output : outputs_)
            used = used || output->getLinkCount() > 0;
        generator.out << generator.tab() << (used ? name + " = " : std::string());
        if (operator_ == Not)
            generator.out << "not (" << expressions[0] << ")\n";
        else
            generator.out << expressions[0] << getOperatorText() << expressions[1] << "\n";
        generated = true;
    }
    return name;
}

// ------------------------------------------------------------ generator

std::string generatePython(VisualScript& document) {
    document.validate();
    GilGuard gil;
    Generator generator;
    document.setGenerator(&generator);
    struct Reset {
        VisualScript& document;
        ~Reset() { document.setGenerator(nullptr); }
    } reset{document};

    for (const auto& [id, block] : document.getBlocks())
        block->generated = false;
    FlowBlock* begin = document.getBegin();
    begin->generate(generator);
    generator.eventIndent = generator.indent;
    for (const auto& [id, variable] : document.getVariables()) {
        requireIdentifier(id, "The variable name");
        generator.out << generator.tab() << id << " = "
                      << literalText(PythonReference(valueFromText(variable->initialValue, variable->type, "variable " + id)))
                      << "\n";
        variable->generated = true;
    }

    // Along the execution links, as a run goes: the last link in id order
    // of the first out-flow slot leads on.
    std::set<const Block*> written;
    FlowBlock* block = begin;
    while (block != nullptr && block != document.getEnd()) {
        if (!written.insert(block).second)
            generatorFault("Error: Execution Dependency cycle detected");
        if (block != begin)
            block->generate(generator);
        FlowBlock* next = nullptr;
        if (!block->getOutFlow().empty())
            for (const auto& [linkId, link] : block->getOutFlow().front()->getLinks())
                if (link->getInputSlot() != nullptr)
                    next = dynamic_cast<FlowBlock*>(document.findBlock(link->getInputSlot()->blockId));
        block = next;
    }
    if (block == nullptr)
        generatorFault("Error: the execution links do not reach the EndBlock");

    std::vector<std::string> results;
    FlowBlock* end = document.getEnd();
    for (const auto& input : end->getInputs())
        for (const auto& [linkId, link] : input->getLinks()) {
            const Slot* output = link->getOutputSlot();
            Block* sender = output != nullptr ? document.findBlock(output->blockId) : nullptr;
            if (sender == nullptr)
                continue;
            if (sender->getKind() == Block::BeginKind) {
                requireIdentifier(output->name, "The parameter name");
                results.push_back(output->name);
            } else {
                results.push_back(outputExpression(*sender, sender->generate(generator), *output));
            }
        }
    if (static_cast<FunctionModifierBlock*>(begin)->getFunction() == nullptr)
        return generator.out.str();
    std::string returned = "None";
    if (results.size() == 1) {
        returned = results.front();
    } else if (results.size() > 1) {
        returned = "[";
        for (std::size_t i = 0; i < results.size(); ++i)
            returned += (i > 0 ? ", " : "") + results[i];
        returned += "]";
    }
    generator.out << generator.tab() << "return " << returned << "\n";
    return generator.out.str();
}

} // namespace Ormel::Script::Visual
