#include "Core/Catalogue/ValueTexts.h"

#include "Core/Catalogue/CatalogueNames.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/TypeDesc.h"
#include "Core/Catalogue/TypeWalkGuard.h"
#include "Core/Exception.h"
#include "Core/Text/ListParsing.h"
#include "Core/Text/StringUtils.h"
#include "Core/Text/TextConversions.h"

#include <vector>

namespace Ormel::Core {

namespace {

constexpr const char* kBlanks = " \t\r\n";

// The call of a constant's accessor in the generated interface.
std::string constantCall(const std::string& moduleName, const std::string& constant, bool qualified) {
    return (qualified ? "Ormel::" + moduleName + "I::" : std::string()) + constant + "()";
}

// The items of a bracketed list text; none when it has no brackets.
std::vector<std::string> listItems(const std::string& text) {
    std::vector<std::string> items;
    parseListString(text, items);
    return items;
}

// ".set(0, a).set(1, b)..." with each item written as an element value.
std::string setCalls(const std::vector<std::string>& items, const TypeDesc& element, const ModuleDesc& in,
                     bool qualified) {
    std::string calls;
    for (size_t i = 0; i < items.size(); ++i)
        calls += ".set(" + std::to_string(i) + ", " + writeNativeValue(element, items[i], in, qualified) + ")";
    return calls;
}

} // namespace

std::string writeNativeValue(const TypeDesc& type, const std::string& text, const ModuleDesc& in, bool qualified) {
    const TypeWalkGuard guard(type.name);
    std::vector<std::string> pieces;
    split(text, ".", pieces, false);
    if (pieces.size() == 1 && in.findConstant(pieces[0]) != nullptr)
        return constantCall(in.name, pieces[0], qualified);
    if (pieces.size() == 2) {
        if (pieces[0] == in.name && in.findConstant(pieces[1]) != nullptr)
            return constantCall(in.name, pieces[1], qualified);
        const std::string prefix = lowerName(pieces[0]);
        for (const std::string& includeName : in.getIncludedModuleNames()) {
            const ModuleDesc& included = in.findModule(includeName);
            if (lowerName(included.name) == prefix && included.findConstant(pieces[1]) != nullptr) {
                // Outside its own module a constant is always named with its module.
                return (qualified ? "Ormel::" : "") + included.name + "I::" + pieces[1] + "()";
            }
        }
    }
    return type.getNativeValue(text, in, qualified);
}

std::string BaseTypeDesc::getNativeValue(const std::string& text, const ModuleDesc&, bool) const {
    return text;
}

std::string AliasTypeDesc::getNativeValue(const std::string& text, const ModuleDesc& in, bool qualified) const {
    return writeNativeValue(*in.findType(target, true), text, in, qualified);
}

std::string EnumTypeDesc::getNativeValue(const std::string& text, const ModuleDesc& in, bool qualified) const {
    int value = 0;
    if (text.empty() || !parseInteger(text, value))
        throw ExceptionCore("the default value of the enum '%s' is set to '%s' and should be an integer value", "",
                            "", 0, name.c_str(), text.c_str());
    for (size_t i = 0; i < values.size() && i < names.size(); ++i)
        if (values[i] == value)
            return getTypeName(in, qualified) + "::" + names[i];
    throw ExceptionCore("unable to find the value '%d' in the enum '%s'", "", "", 0, value, name.c_str());
}

std::string ListTypeDesc::getNativeValue(const std::string& text, const ModuleDesc& in, bool qualified) const {
    const TypeDesc& elementType = *in.findType(element, true);
    const std::vector<std::string> items = listItems(text);
    return getTypeName(in, qualified) + "(" + std::to_string(items.size()) + ")" +
           setCalls(items, elementType, in, qualified);
}

std::string ArrayTypeDesc::getNativeValue(const std::string& text, const ModuleDesc& in, bool qualified) const {
    const std::vector<std::string> items = listItems(text);
    if (size < 0 || items.size() != size_t(size))
        throw Exception("Invalid array size for constant '%s' value", "", "", 0, name.c_str());
    return getTypeName(in, qualified) + "()" + setCalls(items, *in.findType(element, true), in, qualified);
}

std::string StructTypeDesc::getNativeValue(const std::string& text, const ModuleDesc& in, bool qualified) const {
    std::string value = getTypeName(in, qualified) + "(";
    if (text.empty())
        return value + ")";
    std::vector<std::string> fieldTexts;
    if (!parseValueText(text, fieldTexts))
        throw Exception("Invalid struct syntax", "", "", 0);
    if (fieldTexts.size() != fields.size())
        throw Exception("Invalid field count for constant '%s' value", "", "", 0, name.c_str());
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i != 0)
            value += ", ";
        value += writeNativeValue(*in.findType(fields[i].type, true), fieldTexts[i], in, qualified);
    }
    return value + ")";
}

bool StructTypeDesc::parseValueText(const std::string& text, std::vector<std::string>& fieldTexts) const {
    std::vector<std::string> items;
    std::string head;
    if (!parseCallString(text, items, &head))
        return false;
    std::vector<std::string> pieces;
    split(head, ".", pieces, false);
    std::string moduleName;
    std::string typeName;
    if (pieces.size() < 3) {
        if (pieces.size() != 2)
            throw Exception("Error in parsing python string", "", "", 0);
        moduleName = trim(pieces[0], kBlanks);
        typeName = trim(pieces[1], kBlanks);
    } else {
        if (trim(pieces[0], kBlanks) != "olm")
            return false;
        moduleName = trim(pieces[1], kBlanks);
        typeName = trim(pieces[2], kBlanks);
    }
    // The module piece only has to be there: the type is looked up from this
    // structure's module, so an alias of the structure is accepted too.
    if (moduleName.empty() || typeName.empty() || !findInOwnModule(typeName).isNamed(name))
        return false;
    fieldTexts.insert(fieldTexts.end(), items.begin(), items.end());
    return true;
}

std::string SelectTypeDesc::getNativeValue(const std::string& text, const ModuleDesc& in, bool qualified) const {
    const std::vector<std::string> items = listItems(text);
    if (items.size() != 2)
        throw Exception("Invalid field count for constant '%s' value", "", "", 0, name.c_str());
    const std::string choiceName = unquoteEscapedCopy(items[0]);
    for (const Choice& choice : choices)
        if (choice.name == choiceName)
            return getTypeName(in, qualified) + "(" +
                   writeNativeValue(*in.findType(choice.type, true), items[1], in, qualified) + ")";
    throw Exception("Unknown select type for constant '%s' value", "", "", 0, name.c_str());
}

} // namespace Ormel::Core
