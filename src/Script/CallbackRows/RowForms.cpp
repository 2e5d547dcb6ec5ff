#include "Script/CallbackRows/RowForms.h"

#include "Core/CoreI/DescRecords.h"

#include <utility>
#include <vector>

namespace Ormel::Script {

namespace {

// A list argument; anything but a list reads as empty, which the binding
// layer never hands over for a list parameter.
const std::vector<ScriptValue>& itemsAt(const ScriptValues& arguments, std::size_t index) {
    return arguments.at(index).items;
}

template <typename Element, typename Form> ScriptValue listOf(const CoreI::List<Element>& values, Form&& form) {
    std::vector<ScriptValue> items;
    items.reserve(values.size());
    for (const Element& value : values)
        items.push_back(form(value));
    return ScriptValue::ofItems(std::move(items));
}

ScriptValue integer(std::int32_t value) {
    return ScriptValue::ofInteger(value);
}

ScriptValue integers(const CoreI::IntList& values) {
    return listOf(values, integer);
}

ScriptValue structure(std::vector<ScriptValue> fields) {
    return ScriptValue::ofItems(std::move(fields));
}

ScriptValue pairs(const CoreI::StringPairList& values) {
    return listOf(values, [](const CoreI::StringPair& pair) { return structure({text(pair.key), text(pair.value)}); });
}

ScriptValue field(const CoreI::Field& value) {
    return structure({text(value.name), text(value.type), text(value.defaultValue), text(value.description),
                      pairs(value.predefinedValues)});
}

// The alternatives of a TypeDesc, in declaration order: the select's
// choice numbers are the TypeDescType codes.
ScriptValue chosenType(const CoreI::TypeDesc& type) {
    using Kind = CoreI::TypeDescType;
    switch (static_cast<Kind>(type.kind)) {
    case Kind::BASE: {
        const auto& t = type.baseType;
        return structure({text(t.name), text(t.module), text(t.description)});
    }
    case Kind::ALIAS: {
        const auto& t = type.aliasType;
        return structure({text(t.name), text(t.module), text(t.description), text(t.alias)});
    }
    case Kind::ENUM: {
        const auto& t = type.enumType;
        return structure({text(t.name), text(t.module), text(t.description), integers(t.values), texts(t.labels),
                          text(t.valueType)});
    }
    case Kind::LIST: {
        const auto& t = type.listType;
        return structure({text(t.name), text(t.module), text(t.description), text(t.listType)});
    }
    case Kind::ARRAY: {
        const auto& t = type.arrayType;
        return structure({text(t.name), text(t.module), text(t.description), text(t.arrayType)});
    }
    case Kind::STRUCT: {
        const auto& t = type.structType;
        return structure({text(t.name), text(t.module), text(t.description), integer(t.type),
                          listOf(t.fields, field)});
    }
    case Kind::SELECT: {
        const auto& t = type.selectType;
        return structure({text(t.name), text(t.module), text(t.description), integer(t.type)});
    }
    case Kind::UNKNOWN: break;
    }
    return ScriptValue();
}

ScriptValue typeRecord(const CoreI::TypeDesc& type) {
    const bool known = type.kind >= CoreI::typeDescCode(CoreI::TypeDescType::BASE) &&
                       type.kind <= CoreI::typeDescCode(CoreI::TypeDescType::SELECT);
    // A kind outside the enumeration has no alternative to show: none chosen.
    return known ? ScriptValue::ofSelect(type.kind, chosenType(type)) : ScriptValue::ofSelect(0, ScriptValue());
}

ScriptValue parameter(const CoreI::ParameterDesc& value) {
    return structure({text(value.name), typeRecord(value.type), text(value.description),
                      ScriptValue::ofBoolean(value.optional), text(value.defaultValue)});
}

ScriptValue parameters(const CoreI::ParameterDescList& values) {
    return listOf(values, parameter);
}

} // namespace

CoreI::String textAt(const ScriptValues& arguments, std::size_t index) {
    return CoreI::String(arguments.at(index).text);
}

std::uint32_t identifierAt(const ScriptValues& arguments, std::size_t index) {
    return static_cast<std::uint32_t>(arguments.at(index).integer);
}

std::int32_t integerAt(const ScriptValues& arguments, std::size_t index) {
    return static_cast<std::int32_t>(arguments.at(index).integer);
}

bool booleanAt(const ScriptValues& arguments, std::size_t index) {
    return arguments.at(index).boolean;
}

CoreI::StringList textsAt(const ScriptValues& arguments, std::size_t index) {
    const std::vector<ScriptValue>& items = itemsAt(arguments, index);
    CoreI::StringList values;
    values.allocate(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        values[i] = CoreI::String(items[i].text);
    return values;
}

CoreI::EntityList identifiersAt(const ScriptValues& arguments, std::size_t index) {
    const std::vector<ScriptValue>& items = itemsAt(arguments, index);
    CoreI::EntityList values;
    values.allocate(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        values[i] = static_cast<std::uint32_t>(items[i].integer);
    return values;
}

ScriptValue text(const CoreI::String& value) {
    return ScriptValue::ofText(value.str());
}

ScriptValue texts(const CoreI::StringList& values) {
    return listOf(values, [](const CoreI::String& value) { return text(value); });
}

ScriptValue identifiers(const CoreI::EntityList& values) {
    return listOf(values, [](std::uint32_t value) { return ScriptValue::ofInteger(value); });
}

ScriptValue integerLists(const CoreI::IntListList& values) {
    return listOf(values, integers);
}

ScriptValue record(const CoreI::FunctionDesc& function) {
    return structure(
        {text(function.name), text(function.module), parameters(function.parameters), parameters(function.returns)});
}

ScriptValue record(const CoreI::GroupDesc& group) {
    return structure({text(group.name), text(group.description), records(group.functions)});
}

ScriptValue record(const CoreI::ModuleDesc& module) {
    return structure({text(module.name), text(module.description), text(module.author), records(module.groups)});
}

ScriptValue record(const CoreI::EventDesc& event) {
    return structure({text(event.module), text(event.name), text(event.description), parameters(event.parameters)});
}

ScriptValue records(const CoreI::ModuleDescList& modules) {
    return listOf(modules, [](const CoreI::ModuleDesc& module) { return record(module); });
}

ScriptValue records(const CoreI::GroupDescList& groups) {
    return listOf(groups, [](const CoreI::GroupDesc& group) { return record(group); });
}

ScriptValue records(const CoreI::FunctionDescList& functions) {
    return listOf(functions, [](const CoreI::FunctionDesc& function) { return record(function); });
}

} // namespace Ormel::Script
