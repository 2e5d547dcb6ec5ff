#include "Core/CoreI/DescRecordsFromCatalogue.h"

#include "Core/Catalogue/EventDesc.h"
#include "Core/Catalogue/FunctionDesc.h"
#include "Core/Catalogue/GroupDesc.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ParameterDesc.h"
#include "Core/Catalogue/TypeDesc.h"
#include "Core/Text/StringUtils.h"

#include <string>
#include <utility>
#include <vector>

namespace Ormel::CoreI {

namespace {

std::string moduleName(const Core::ModuleDesc* module) {
    return module == nullptr ? std::string() : module->name;
}

// Name, module and description, the fields every alternative starts with.
template <typename Record> Record typeHeader(const Core::TypeDesc& type) {
    Record record;
    // The storage name seen from the declaring module; an unregistered type
    // has no module to be seen from and keeps its own name.
    record.name = String(type.module == nullptr ? type.name : type.getStorageTypeName(*type.module, false));
    record.module = String(moduleName(type.module));
    record.description = String(type.description);
    return record;
}

StringPairList toPairs(const std::vector<std::pair<std::string, std::string>>& pairs) {
    StringPairList list;
    list.allocate(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i)
        list[i] = StringPair(String(pairs[i].first), String(pairs[i].second));
    return list;
}

Field toFieldRecord(const Core::StructTypeDesc::Field& field, const Core::ModuleDesc* structModule) {
    Field record;
    record.name =
        String(field.displayName.empty() ? Core::separateWords(field.name, ' ') : field.displayName);
    if (structModule != nullptr) {
        const Core::TypeDesc* fieldType = structModule->findType(field.type, true);
        record.type = String(fieldType->getStorageTypeName(*structModule, false));
    } else {
        record.type = String(field.type);
    }
    record.defaultValue = String(field.defaultValue);
    record.description = String(field.description);
    record.predefinedValues = toPairs(field.values);
    return record;
}

ParameterDescList toParameterRecords(const Core::ParameterList& parameters) {
    ParameterDescList list;
    list.allocate(parameters.size());
    for (std::size_t i = 0; i < parameters.size(); ++i)
        list[i] = toParameterRecord(*parameters[i]);
    return list;
}

} // namespace

TypeDesc toTypeRecord(const Core::TypeDesc& type) {
    TypeDesc record;
    switch (type.getKind()) {
    case Core::TypeDesc::BaseKind:
        record.kind = typeDescCode(TypeDescType::BASE);
        record.baseType = typeHeader<BaseTypeDesc>(type);
        break;
    case Core::TypeDesc::AliasKind:
        record.kind = typeDescCode(TypeDescType::ALIAS);
        record.aliasType = typeHeader<AliasTypeDesc>(type);
        record.aliasType.alias = String(static_cast<const Core::AliasTypeDesc&>(type).target);
        break;
    case Core::TypeDesc::EnumKind: {
        const auto& enumeration = static_cast<const Core::EnumTypeDesc&>(type);
        record.kind = typeDescCode(TypeDescType::ENUM);
        record.enumType = typeHeader<EnumTypeDesc>(type);
        record.enumType.values = IntList(enumeration.values);
        record.enumType.labels = StringList(enumeration.names);
        record.enumType.valueType = String(enumeration.underlyingType);
        break;
    }
    case Core::TypeDesc::ListKind:
        record.kind = typeDescCode(TypeDescType::LIST);
        record.listType = typeHeader<ListTypeDesc>(type);
        record.listType.listType = String(static_cast<const Core::ListTypeDesc&>(type).element);
        break;
    case Core::TypeDesc::ArrayKind:
        record.kind = typeDescCode(TypeDescType::ARRAY);
        record.arrayType = typeHeader<ArrayTypeDesc>(type);
        record.arrayType.arrayType = String(static_cast<const Core::ArrayTypeDesc&>(type).element);
        break;
    case Core::TypeDesc::StructKind: {
        const auto& structure = static_cast<const Core::StructTypeDesc&>(type);
        record.kind = typeDescCode(TypeDescType::STRUCT);
        record.structType = typeHeader<StructTypeDesc>(type);
        record.structType.type = typeDescCode(TypeDescType::STRUCT);
        record.structType.fields.allocate(structure.fields.size());
        for (std::size_t i = 0; i < structure.fields.size(); ++i)
            record.structType.fields[i] = toFieldRecord(structure.fields[i], structure.module);
        break;
    }
    case Core::TypeDesc::SelectKind:
        record.kind = typeDescCode(TypeDescType::SELECT);
        record.selectType = typeHeader<SelectTypeDesc>(type);
        record.selectType.type = typeDescCode(TypeDescType::SELECT);
        break;
    default:
        break;
    }
    return record;
}

ParameterDesc toParameterRecord(const Core::ParameterDesc& parameter) {
    ParameterDesc record;
    record.name = String(parameter.name);
    if (parameter.type != nullptr)
        record.type = toTypeRecord(*parameter.type);
    record.description = String(parameter.description);
    record.optional = parameter.optional;
    record.defaultValue = String(parameter.defaultValue);
    return record;
}

FunctionDesc toFunctionRecord(const Core::FunctionDesc& function) {
    FunctionDesc record;
    record.name = String(function.name);
    record.module = String(moduleName(function.module));
    record.parameters = toParameterRecords(function.getParameters());
    record.returns = toParameterRecords(function.getReturns());
    return record;
}

GroupDesc toGroupRecord(const Core::GroupDesc& group) {
    GroupDesc record;
    record.name = String(group.name);
    record.description = String(group.description);
    const std::vector<Core::FunctionDesc*> functions = group.getFunctions();
    record.functions.allocate(functions.size());
    for (std::size_t i = 0; i < functions.size(); ++i)
        record.functions[i] = toFunctionRecord(*functions[i]);
    return record;
}

ModuleDesc toModuleRecord(const Core::ModuleDesc& module) {
    ModuleDesc record;
    record.name = String(module.name);
    record.description = String(module.description);
    record.author = String(module.author);
    const std::vector<Core::GroupDesc*> groups = module.getGroups();
    record.groups.allocate(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
        record.groups[i] = toGroupRecord(*groups[i]);
    return record;
}

EventDesc toEventRecord(const Core::EventDesc& event) {
    EventDesc record;
    record.module = String(moduleName(event.module));
    record.name = String(event.name);
    record.description = String(event.description);
    record.parameters = toParameterRecords(event.getParameters());
    return record;
}

} // namespace Ormel::CoreI
