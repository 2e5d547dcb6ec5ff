// The element readers of interface descriptions that build values rather than
// members of groups: type declarations, constants, parameters and presets.

#include "Core/Catalogue/InterfaceDescriptionReader.h"

#include "Core/Catalogue/DescriptionReaderAttributes.h"
#include "Core/Catalogue/DescriptionReaderElement.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Exception.h"
#include "Core/Text/StringUtils.h"
#include "Core/Text/TextConversions.h"
#include "Core/Xml/XmlNode.h"

namespace Ormel::Core {

namespace {

std::unique_ptr<TypeDesc> readEnum(const std::string& name, const XmlNode& enumNode) {
    auto type = std::make_unique<EnumTypeDesc>(name);
    type->underlyingType = DescriptionElement(enumNode).text("type");
    for (const XmlNode& value : enumNode.getChildren("value"))
        type->addValue(DescriptionElement(value).text("name"), value.getIntAttribute("value"));
    return type;
}

std::unique_ptr<TypeDesc> readStruct(const std::string& name, const XmlNode& structNode) {
    auto type = std::make_unique<StructTypeDesc>(name);
    for (const XmlNode& fieldNode : structNode.getChildren("field")) {
        const DescriptionElement element(fieldNode);
        StructTypeDesc::Field field;
        field.name = element.text("name");
        if (field.name.empty())
            throw Exception("Empty struct field name in struct %s", "", "", 0, name.c_str());
        field.type = element.text("type");
        field.defaultValue = element.text("default");
        field.disableValue = element.text("disableValue");
        field.displayName = element.text("displayName");
        field.description = element.text("description");
        field.values = readNamedValues(fieldNode);
        type->fields.push_back(std::move(field));
    }
    return type;
}

std::unique_ptr<TypeDesc> readSelect(const std::string& name, const XmlNode& selectNode) {
    auto type = std::make_unique<SelectTypeDesc>(name);
    for (const XmlNode& choiceNode : selectNode.getChildren("type")) {
        const DescriptionElement choice(choiceNode);
        type->choices.push_back(SelectTypeDesc::Choice{choice.text("name"), choice.text("type"),
                                                       choice.text("label"), choice.text("default")});
    }
    return type;
}

// The kind is the first of these that applies.
std::unique_ptr<TypeDesc> readTypeKind(const std::string& name, const DescriptionElement& element) {
    if (element.has("type"))
        return std::make_unique<AliasTypeDesc>(name, element.text("type"));
    const XmlNode& node = element.node();
    if (const XmlNode enumNode = node.getChild("enum"); enumNode.isValid())
        return readEnum(name, enumNode);
    if (const XmlNode structNode = node.getChild("struct"); structNode.isValid())
        return readStruct(name, structNode);
    if (const XmlNode list = node.getChild("list"); list.isValid())
        return std::make_unique<ListTypeDesc>(name, DescriptionElement(list).text("type"));
    if (const XmlNode array = node.getChild("array"); array.isValid())
        return std::make_unique<ArrayTypeDesc>(name, DescriptionElement(array).text("type"),
                                               array.getIntAttribute("size"));
    if (const XmlNode select = node.getChild("select"); select.isValid())
        return readSelect(name, select);
    return std::make_unique<BaseTypeDesc>(name);
}

} // namespace

void ModuleDescReader::readDecltype(const XmlNode& node) {
    const DescriptionElement element(node);
    const std::string name = element.text("name");
    std::unique_ptr<TypeDesc> type = readTypeKind(name, element);
    type->description = element.text("description");
    type->entityType = element.text("entityType");
    type->analytics = element.boolean("analytics", true);
    readNamedAttributes(element.text("attributes"), *type);
    module_.addType(name, std::move(type));
}

void ModuleDescReader::readConstant(const XmlNode& node) {
    const DescriptionElement element(node);
    auto constant = std::make_unique<ConstantDesc>();
    constant->name = element.text("name");
    constant->type = module_.findType(element.text("type"), true);
    constant->value = element.text("value");
    constant->description = element.text("description");
    module_.addConstant(std::move(constant));
}

std::unique_ptr<ParameterDesc> ModuleDescReader::readParameter(const XmlNode& node) {
    const DescriptionElement element(node);
    auto parameter = std::make_unique<ParameterDesc>();
    parameter->type = module_.findType(element.text("type"), true);
    parameter->name = element.text("name");
    parameter->displayName = element.text("displayName");
    parameter->optional = element.boolean("optional", false);
    if (parameter->optional) {
        if (!element.has("default"))
            throw ExceptionCore("Missing default value for optional parameter %s\n", "", "", 0,
                                parameter->name.c_str());
        parameter->defaultValue = element.text("default");
        if (parameter->type->resolve(module_).name == "String")
            parameter->defaultValue = quoteEscaped(parameter->defaultValue);
    } else if (element.has("default")) {
        parameter->defaultValue = element.text("default");
        // Only a String that this module declares itself: a String taken from
        // another module names that module's type, not a plain text.
        if (parameter->type->getStorageTypeName(module_, false) == "String")
            parameter->defaultValue = quoteEscaped(parameter->defaultValue);
    }
    parameter->description = toSentenceCase(element.text("description"));
    parameter->state = readStateAttribute(element);
    parameter->selection = element.boolean("selection", false);
    parameter->disableValue = element.text("disableValue");
    readNamedAttributes(element.text("attributes"), *parameter);
    parameter->values = readNamedValues(node);
    return parameter;
}

std::unique_ptr<PresetDesc> ModuleDescReader::readPreset(const XmlNode& node) {
    const DescriptionElement element(node);
    auto preset = std::make_unique<PresetDesc>();
    preset->name = element.text("name");
    preset->module = element.text("module");
    preset->function = element.text("function");
    for (const XmlNode& valueNode : node.getChildren("Parameter")) {
        const DescriptionElement value(valueNode);
        if (value.has("name"))
            preset->values[value.text("name")] = valueNode.getText();
    }
    return preset;
}

} // namespace Ormel::Core
