#include "Core/Catalogue/TypeDesc.h"

#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/TypeWalkGuard.h"
#include "Core/Exception.h"

namespace Ormel::Core {

TypeDesc::~TypeDesc() = default;

std::string TypeDesc::getQualifiedName() const {
    return getModuleName() + "." + name;
}

const TypeDesc& TypeDesc::findInOwnModule(const std::string& typeName) const {
    if (module == nullptr)
        throw ExceptionCore("Unknown type \"%s\" !", "", "", 0, typeName.c_str());
    return *module->findType(typeName, true);
}

const std::string& TypeDesc::getModuleName() const {
    static const std::string none;
    return module != nullptr ? module->name : none;
}

// Basic types.

bool BaseTypeDesc::isPlainValue() const {
    return name != "String";
}

std::unique_ptr<TypeDesc> BaseTypeDesc::clone() const {
    return std::make_unique<BaseTypeDesc>(*this);
}

// Aliases: everything not their own is asked of the target.

std::string AliasTypeDesc::getAttribute(const std::string& attributeName) const {
    if (const std::string* value = findOwnAttribute(attributeName))
        return *value;
    const TypeWalkGuard guard(name);
    return findInOwnModule(target).getAttribute(attributeName);
}

bool AliasTypeDesc::isPlainValue() const {
    const TypeWalkGuard guard(name);
    return findInOwnModule(target).isPlainValue();
}

bool AliasTypeDesc::isNamed(const std::string& typeName) const {
    if (typeName == name)
        return true;
    const TypeWalkGuard guard(name);
    return findInOwnModule(target).isNamed(typeName);
}

std::unique_ptr<TypeDesc> AliasTypeDesc::clone() const {
    return std::make_unique<AliasTypeDesc>(*this);
}

const TypeDesc& AliasTypeDesc::resolve(const ModuleDesc& in) const {
    const TypeWalkGuard guard(name);
    return in.findType(target, true)->resolve(in);
}

bool AliasTypeDesc::isAnalyticsEnabledDeep(const ModuleDesc& in) const {
    if (!analytics)
        return false;
    const TypeWalkGuard guard(name);
    return in.findType(target, true)->isAnalyticsEnabledDeep(in);
}

// Enumerations.

void EnumTypeDesc::addValue(const std::string& valueName, int32_t value) {
    names.push_back(valueName);
    values.push_back(value);
}

std::unique_ptr<TypeDesc> EnumTypeDesc::clone() const {
    return std::make_unique<EnumTypeDesc>(*this);
}

// Lists and arrays.

std::unique_ptr<TypeDesc> ListTypeDesc::clone() const {
    return std::make_unique<ListTypeDesc>(*this);
}

bool ListTypeDesc::isAnalyticsEnabledDeep(const ModuleDesc& in) const {
    if (!analytics)
        return false;
    const TypeWalkGuard guard(name);
    return in.findType(element, true)->isAnalyticsEnabledDeep(in);
}

std::unique_ptr<TypeDesc> ArrayTypeDesc::clone() const {
    return std::make_unique<ArrayTypeDesc>(*this);
}

bool ArrayTypeDesc::isAnalyticsEnabledDeep(const ModuleDesc& in) const {
    if (!analytics)
        return false;
    const TypeWalkGuard guard(name);
    return in.findType(element, true)->isAnalyticsEnabledDeep(in);
}

// Structures and selections: made of the types of their fields or choices.

bool StructTypeDesc::isPlainValue() const {
    const TypeWalkGuard guard(name);
    for (const Field& field : fields)
        if (!findInOwnModule(field.type).isPlainValue())
            return false;
    return true;
}

std::unique_ptr<TypeDesc> StructTypeDesc::clone() const {
    return std::make_unique<StructTypeDesc>(*this);
}

bool StructTypeDesc::isAnalyticsEnabledDeep(const ModuleDesc& in) const {
    if (!analytics)
        return false;
    const TypeWalkGuard guard(name);
    for (const Field& field : fields)
        if (!in.findType(field.type, true)->isAnalyticsEnabledDeep(in))
            return false;
    return true;
}

bool SelectTypeDesc::isPlainValue() const {
    const TypeWalkGuard guard(name);
    for (const Choice& choice : choices)
        if (!findInOwnModule(choice.type).isPlainValue())
            return false;
    return true;
}

std::unique_ptr<TypeDesc> SelectTypeDesc::clone() const {
    return std::make_unique<SelectTypeDesc>(*this);
}

bool SelectTypeDesc::isAnalyticsEnabledDeep(const ModuleDesc& in) const {
    if (!analytics)
        return false;
    const TypeWalkGuard guard(name);
    for (const Choice& choice : choices)
        if (!in.findType(choice.type, true)->isAnalyticsEnabledDeep(in))
            return false;
    return true;
}

} // namespace Ormel::Core
