// Native type names and scripting defaults of the type descriptions.

#include "Core/Catalogue/CatalogueNames.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/TypeDesc.h"
#include "Core/Catalogue/TypeWalkGuard.h"

namespace Ormel::Core {

namespace {

// "olm.<module in lower case>.<Type>".
std::string scriptTypePath(const std::string& moduleName, const std::string& typeName) {
    return "olm." + lowerName(moduleName) + "." + typeName;
}

} // namespace

std::string TypeDesc::getTypeName(const ModuleDesc& in, bool qualified) const {
    if (qualified)
        return "Ormel::" + getModuleName() + "I::" + name;
    if (&in == module)
        return name;
    return getModuleName() + "I::" + name;
}

std::string TypeDesc::getStorageTypeName(const ModuleDesc& in, bool qualified) const {
    return getTypeName(in, qualified);
}

std::string ListTypeDesc::getStorageTypeName(const ModuleDesc& in, bool qualified) const {
    const TypeWalkGuard guard(name);
    // The element keeps its declared name: an alias element is not resolved.
    return "Ormel::CoreI::List< " + in.findType(element, true)->getTypeName(in, qualified) + " >";
}

std::string AliasTypeDesc::getStorageTypeName(const ModuleDesc& in, bool qualified) const {
    const TypeWalkGuard guard(name);
    return in.findType(target, true)->getStorageTypeName(in, qualified);
}

std::string BaseTypeDesc::getScriptDefault(const std::string& text) const {
    if (name == "String")
        return "\"" + text + "\"";
    if (name == "Bool") {
        if (text.empty())
            return "False";
        std::string value = text;
        if (value[0] >= 'a' && value[0] <= 'z')
            value[0] = char(value[0] - 'a' + 'A');
        return value;
    }
    return text.empty() ? "0" : text;
}

std::string AliasTypeDesc::getScriptDefault(const std::string& text) const {
    const TypeWalkGuard guard(name);
    const TypeDesc& resolved = findInOwnModule(target).resolve(*module);
    if (resolved.getKind() != StructKind)
        return resolved.getScriptDefault(text);
    // An alias of a structure is written as a structure of its own name.
    if (text.empty())
        return scriptTypePath(getModuleName(), name) + "()";
    return "olm." + text;
}

std::string EnumTypeDesc::getScriptDefault(const std::string& text) const {
    if (text.empty())
        return "0";
    return scriptTypePath(getModuleName(), name) + "." + text;
}

std::string StructTypeDesc::getScriptDefault(const std::string& text) const {
    if (text.empty())
        return scriptTypePath(getModuleName(), name) + "()";
    return "olm." + text;
}

std::string ListTypeDesc::getScriptDefault(const std::string& text) const {
    return text.empty() ? "[]" : text;
}

std::string ArrayTypeDesc::getScriptDefault(const std::string& text) const {
    return text.empty() ? "[]" : text;
}

std::string SelectTypeDesc::getScriptDefault(const std::string&) const {
    return "[]";
}

} // namespace Ormel::Core
