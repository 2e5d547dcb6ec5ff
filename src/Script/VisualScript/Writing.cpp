// The JSON form of every entity of a visual-script document.

#include "Core/Catalogue/ClassDesc.h"
#include "Core/Catalogue/EventDesc.h"
#include "Core/Catalogue/FunctionDesc.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/TypeDesc.h"
#include "Core/Json/JSONWriter.h"
#include "Core/Persistence/WriteBuffer.h"
#include "Script/VisualScript/Blocks.h"
#include "Script/VisualScript/VisualScript.h"

namespace Ormel::Script::Visual {

namespace {

void writeDescription(Core::JSONWriter& writer, const std::string& module, const std::string& name) {
    writer.beginObject("description");
    writer.writeString("module", module);
    writer.writeString("name", name);
    writer.endObject();
}

void writeInteger(Core::JSONWriter& writer, const char* key, std::int32_t value) {
    writer.writeKey(key);
    writer.writeRaw(std::to_string(value));
}

// Fixed notation with six decimals, trailing zeros and point removed.
std::string positionText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    std::string result = text;
    result.erase(result.find_last_not_of('0') + 1);
    if (!result.empty() && result.back() == '.')
        result.pop_back();
    return result == "-0" ? "0" : result;
}

} // namespace

void Block::write(Core::JSONWriter& writer) const {
    writer.writeString("id", id_);
    writer.beginObject("position");
    writer.writeKey("x");
    writer.writeRaw(positionText(x));
    writer.writeKey("y");
    writer.writeRaw(positionText(y));
    writer.endObject();
    writeInteger(writer, "type", getKind());
    writeMembers(writer);
}

void FunctionModifierBlock::writeMembers(Core::JSONWriter& writer) const {
    if (function_ != nullptr)
        writeDescription(writer, moduleNameOf(function_->module), function_->name);
}

void ConstantBlock::writeMembers(Core::JSONWriter& writer) const {
    writer.beginObject("description");
    writer.writeString("module", type_ != nullptr ? moduleNameOf(type_->module) : std::string());
    writer.writeString("type", type_ != nullptr ? type_->name : std::string());
    writer.writeString("value", valueText);
    writer.endObject();
}

void EventBlock::writeMembers(Core::JSONWriter& writer) const {
    writer.beginObject("description");
    writer.writeString("module", event_ != nullptr ? moduleNameOf(event_->module) : std::string());
    writer.writeString("name", event_ != nullptr ? event_->name : std::string());
    writer.writeString("callback", callback);
    writer.endObject();
}

void FunctionBlock::writeMembers(Core::JSONWriter& writer) const {
    if (function_ != nullptr)
        writeDescription(writer, moduleNameOf(function_->module), function_->name);
}

void ClassBlock::writeMembers(Core::JSONWriter& writer) const {
    if (class_ != nullptr)
        writeDescription(writer, moduleNameOf(class_->module), class_->name);
}

void CreateStructBlock::writeMembers(Core::JSONWriter& writer) const {
    if (structure_ != nullptr)
        writeDescription(writer, moduleNameOf(structure_->module), structure_->name);
}

void OlmConstBlock::writeMembers(Core::JSONWriter& writer) const {
    writeDescription(writer, moduleName, getTypeName());
}

void OperatorBlock::writeMembers(Core::JSONWriter& writer) const {
    writeInteger(writer, "operator", operator_);
}

void SetVariableBlock::writeMembers(Core::JSONWriter& writer) const {
    writer.writeString("variableName", variable_ != nullptr ? variable_->getId() : std::string());
}

void GetVariableBlock::writeMembers(Core::JSONWriter& writer) const {
    writer.writeString("variableName", variable_ != nullptr ? variable_->getId() : std::string());
}

void Variable::write(Core::JSONWriter& writer) const {
    writer.writeString("id", id_);
    writer.writeString("initialValue", initialValue);
    writeDescription(writer, type != nullptr ? moduleNameOf(type->module) : std::string(),
                     type != nullptr ? type->name : std::string());
}

void RelationLink::write(Core::JSONWriter& writer) const {
    writer.writeString("id", id_);
    for (const auto& [key, slot] : {std::pair{"input", inputSlot_}, std::pair{"output", outputSlot_}}) {
        writer.beginObject(key);
        writer.writeString("blockId", slot != nullptr ? slot->blockId : std::string());
        writer.writeString("name", slot != nullptr ? slot->name : std::string());
        writer.endObject();
    }
}

std::string VisualScript::writeText() const {
    Core::WriteBuffer buffer;
    Core::JSONWriter writer(buffer);
    writer.beginObject("");
    auto section = [&](const char* name, const auto& entities) {
        writer.beginArray(name);
        for (const auto& [id, entity] : entities) {
            writer.beginObject("");
            entity->write(writer);
            writer.endObject();
        }
        writer.endArray();
    };
    section("Variables", variables_);
    section("Blocks", blocks_);
    section("Relations", relations_);
    writer.endObject();
    return buffer.toString();
}

} // namespace Ormel::Script::Visual
