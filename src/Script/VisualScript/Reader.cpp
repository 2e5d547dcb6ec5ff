// Reading a visual-script document from its JSON form.

#include "Script/VisualScript/VisualScript.h"

#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Exception.h"
#include "Core/Json/JSONReader.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Core/Persistence/RegularFile.h"
#include "Core/Text/StringUtils.h"
#include "Script/VisualScript/Blocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ormel::Script::Visual {

namespace {

using Value = Core::JSONReader::Value;

// Reads members of one element of the document; a member that is missing or
// of another JSON type makes the document malformed.
class ElementReader {
public:
    ElementReader(const Value& element, std::string origin, const char* section)
        : element_(element), origin_(std::move(origin)), section_(section) {}

    [[noreturn]] void malformed(const std::string& what) const {
        throw Core::VisualScriptException("Error: malformed visual script %s: %s", "", "", 0, origin_.c_str(),
                                          (std::string(section_) + ": " + what).c_str());
    }

    const Value& member(const Value& object, const char* name) const {
        const Value* found = object.child(Core::utf8ToWide(name));
        if (found == nullptr)
            malformed(std::string("member \"") + name + "\" is missing");
        return *found;
    }

    std::string text(const Value& object, const char* name) const {
        const Value& value = member(object, name);
        if (!value.isString())
            malformed(std::string("member \"") + name + "\" is not a string");
        return Core::wideToUtf8(value.getString());
    }

    double number(const Value& object, const char* name) const {
        const Value& value = member(object, name);
        if (!value.isNumber() || !std::isfinite(value.getNumber()))
            malformed(std::string("member \"") + name + "\" is not a number");
        return value.getNumber();
    }

    // An integer by truncation toward zero; values far outside any kind or
    // operator number become -1.
    std::int32_t integer(const Value& object, const char* name) const {
        const double value = std::trunc(number(object, name));
        return value >= -1e9 && value <= 1e9 ? static_cast<std::int32_t>(value) : -1;
    }

    const Value& object(const Value& parent, const char* name) const {
        const Value& value = member(parent, name);
        if (!value.isObject())
            malformed(std::string("member \"") + name + "\" is not an object");
        return value;
    }

    const Value& element() const { return element_; }

private:
    const Value& element_;
    std::string origin_;
    const char* section_;
};

const Core::ModuleDescList& catalogue() {
    return Core::OrmelCore::instance()->getCatalogue();
}

} // namespace

void VisualScript::load(const std::string& path) {
    std::string content;
    try {
        Core::RegularFile file(path);
        file.open(Core::FILE_MODE_READ);
        file.readAll(content, VisualScript::kFileByteLimit);
    } catch (const Exception& exception) {
        throw Core::VisualScriptException("Error: unable to read the visual script %s: %s", "", "", 0, path.c_str(),
                                          exception.getMessage().c_str());
    }
    loadText(content, path);
}

void VisualScript::loadText(const std::string& text, const std::string& origin) {
    if (text.size() > kFileByteLimit)
        throw Core::VisualScriptException("Error: the visual script %s is larger than %d bytes", "", "", 0,
                                          origin.c_str(), static_cast<int>(kFileByteLimit));
    // A NUL would end the text early and leave the rest unread.
    std::unique_ptr<Value> root =
        std::memchr(text.data(), '\0', text.size()) == nullptr ? Core::JSONReader::parse(text.c_str()) : nullptr;
    if (!root || !root->isObject())
        throw Core::VisualScriptException("Error: the visual script %s is not a JSON object", "", "", 0,
                                          origin.c_str());

    auto elementsOf = [&](const char* name) {
        std::vector<const Value*> elements;
        const Value* section = root->child(Core::utf8ToWide(name));
        if (section != nullptr && section->isArray() && section->getArray().size() > kElementLimit)
            throw Core::VisualScriptException("Error: the visual script %s has more than %d %s", "", "", 0,
                                              origin.c_str(), static_cast<int>(kElementLimit), name);
        if (section != nullptr && section->isArray())
            for (const auto& element : section->getArray())
                if (element->isObject())
                    elements.push_back(element.get());
        return elements;
    };

    if (root->hasChild(u"Variables")) {
        Core::printDebug("Variables reload");
        for (const Value* element : elementsOf("Variables")) {
            ElementReader read(*element, origin, "Variables");
            const std::string id = read.text(*element, "id");
            const std::string initialValue = read.text(*element, "initialValue");
            const Value& description = read.object(*element, "description");
            const Core::ModuleDesc& module = catalogue().getModule(read.text(description, "module"));
            const Core::TypeDesc* type = module.findType(read.text(description, "name"), true);
            addVariable(std::make_unique<Variable>(id, this, initialValue, type));
        }
    }

    // Ids of the blocks that the catalogue could not serve: relations naming
    // them are dropped with them.
    std::vector<std::string> skipped;
    if (root->hasChild(u"Blocks")) {
        Core::printDebug("Blocks reload");
        for (const Value* element : elementsOf("Blocks")) {
            ElementReader read(*element, origin, "Blocks");
            if (!element->hasChild(u"type"))
                continue;
            const std::int32_t kind = read.integer(*element, "type");
            const std::string id = read.text(*element, "id");
            std::unique_ptr<Block> block;
            switch (kind) {
            case Block::OlmConstKind:
            case Block::ConstantKind:
            case Block::FunctionKind:
            case Block::EventKind:
            case Block::ClassKind:
            case Block::CreateStructKind: {
                const Value& description = read.object(*element, "description");
                const Core::ModuleDesc* module = catalogue().findModule(read.text(description, "module"));
                if (module == nullptr)
                    break;
                if (kind == Block::OlmConstKind) {
                    if (const Core::ConstantDesc* constant = module->findConstant(read.text(description, "name"))) {
                        auto made = std::make_unique<OlmConstBlock>(constant, "", nullptr, 0, 0);
                        made->moduleName = module->name;
                        block = std::move(made);
                    }
                } else if (kind == Block::ConstantKind) {
                    const Core::TypeDesc* type = module->findType(read.text(description, "type"), true);
                    block = std::make_unique<ConstantBlock>(type, "", nullptr, 0, 0, "",
                                                            read.text(description, "value"));
                } else if (kind == Block::FunctionKind) {
                    if (const Core::FunctionDesc* function = module->findFunction(read.text(description, "name")))
                        block = std::make_unique<FunctionBlock>(function, "", nullptr, 0, 0);
                } else if (kind == Block::EventKind) {
                    if (const Core::EventDesc* event = module->findEvent(read.text(description, "name")))
                        block = std::make_unique<EventBlock>(event, read.text(description, "callback"));
                } else if (kind == Block::ClassKind) {
                    if (const Core::ClassDesc* classDesc = module->findClass(read.text(description, "name")))
                        block = std::make_unique<ClassBlock>(classDesc, "", nullptr, 0, 0);
                } else {
                    const Core::TypeDesc* type = module->findType(read.text(description, "name"), true);
                    if (!type->isStructType())
                        read.malformed("type " + type->name + " of a structure block is not a structure");
                    block = std::make_unique<CreateStructBlock>(static_cast<const Core::StructTypeDesc*>(type), "",
                                                                nullptr, 0, 0);
                }
                break;
            }
            case Block::BeginKind:
            case Block::EndKind: {
                const Core::FunctionDesc* function = function_.get();
                if (function == nullptr && element->hasChild(u"description")) {
                    const Value& description = read.object(*element, "description");
                    if (const Core::ModuleDesc* module = catalogue().findModule(read.text(description, "module")))
                        function = module->findFunction(read.text(description, "name"));
                }
                if (kind == Block::BeginKind)
                    block = std::make_unique<BeginBlock>(function, nullptr, 0, 0);
                else
                    block = std::make_unique<EndBlock>(function, nullptr, 0, 0);
                break;
            }
            case Block::AddToListKind: block = std::make_unique<AddToListBlock>("", nullptr, 0, 0); break;
            case Block::SetVariableKind:
            case Block::GetVariableKind: {
                const std::string name = read.text(*element, "variableName");
                Variable* variable = getVariable(name);
                if (variable == nullptr)
                    read.malformed("block " + id + " names an unknown variable " + name);
                if (kind == Block::SetVariableKind)
                    block = std::make_unique<SetVariableBlock>(variable, "", nullptr, 0, 0);
                else
                    block = std::make_unique<GetVariableBlock>(variable, "", nullptr, 0, 0);
                break;
            }
            case Block::OperatorKind: {
                const std::int32_t op = read.integer(*element, "operator");
                if (op < 0 || op >= OperatorBlock::OperatorCount)
                    read.malformed("block " + id + " has an unknown operator " + std::to_string(op));
                block = std::make_unique<OperatorBlock>(op, "", nullptr, 0, 0);
                break;
            }
            default: break;
            }
            if (!block) {
                skipped.push_back(id);
                continue;
            }
            const Value* position = element->child(u"position");
            if (position != nullptr && position->isObject()) {
                block->x = read.number(*position, "x");
                block->y = read.number(*position, "y");
            }
            addBlock(std::move(block), id);
        }
    }

    if (root->hasChild(u"Relations")) {
        Core::printDebug("Relations reload");
        for (const Value* element : elementsOf("Relations")) {
            ElementReader read(*element, origin, "Relations");
            const std::string id = read.text(*element, "id");
            const Value& input = read.object(*element, "input");
            const Value& output = read.object(*element, "output");
            const std::string inputBlock = read.text(input, "blockId");
            const std::string outputBlock = read.text(output, "blockId");
            auto isSkipped = [&](const std::string& blockId) {
                return findBlock(blockId) == nullptr &&
                       std::find(skipped.begin(), skipped.end(), blockId) != skipped.end();
            };
            if (isSkipped(inputBlock) || isSkipped(outputBlock))
                continue;
            link(id, outputBlock, read.text(output, "name"), inputBlock, read.text(input, "name"));
        }
    }
}

} // namespace Ormel::Script::Visual
