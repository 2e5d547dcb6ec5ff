// Generated structure classes.

#include "Script/StructClass.h"

#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/TypeDesc.h"
#include "Script/OrmelScript.h"

namespace Ormel::Script {

namespace {

// A left-out argument is an instance of this class holding the default's
// text, which is also what help() shows for it.
const char* const kMarkerClass = "__OlmDefault__";

// A double-quoted literal for texts without double quotes ("a"), repr()
// otherwise, so that the result always evaluates back to the text.
const char* const kTextRepr = "(('\"' + repr(v)[1:-1] + '\"') if isinstance(v, str) and '\"' not in v else repr(v))";

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

std::string defaultOf(const Core::ModuleDesc& module, const Core::StructTypeDesc::Field& field) {
    const Core::TypeDesc* type = module.findType(field.type, true);
    return type->getScriptDefault(field.defaultValue);
}

} // namespace

std::string structDefaultMarkerText() {
    return std::string("try:\n\t") + kMarkerClass + "\nexcept NameError:\n\tclass " + kMarkerClass +
           ":\n\t\tdef __init__(self, text):\n\t\t\tself.text = text\n\t\tdef __repr__(self):\n\t\t\treturn "
           "self.text\n";
}

void generateStructClass(const Core::ModuleDesc& module, std::set<std::string>& generatedNames,
                         const Core::StructTypeDesc& structure, std::string& text) {
    const std::string& name = structure.name;
    if (!generatedNames.insert(name).second)
        return;
    const std::string m = toLowerCopy(module.name);

    // Classes of this module that the fields use come first.
    for (const auto& field : structure.fields) {
        const Core::TypeDesc* type = module.findType(field.type, true);
        if (type->module != &module || generatedNames.count(type->name) != 0)
            continue;
        if (type->getKind() == Core::TypeDesc::StructKind) {
            generateStructClass(module, generatedNames, static_cast<const Core::StructTypeDesc&>(*type), text);
        } else if (type->getKind() == Core::TypeDesc::AliasKind) {
            const Core::TypeDesc& resolved = type->resolve(module);
            if (resolved.getKind() != Core::TypeDesc::StructKind)
                continue;
            generatedNames.insert(type->name);
            if (resolved.module == &module)
                generateStructClass(module, generatedNames, static_cast<const Core::StructTypeDesc&>(resolved), text);
            text += "olm." + m + "." + type->name + " = olm." + m + "." +
                    static_cast<const Core::AliasTypeDesc&>(*type).target + "\n";
        }
    }

    text += "class " + name + ":\n";
    text += "\tdef __init__(self";
    for (const auto& field : structure.fields)
        text += ", " + field.name + " = " + kMarkerClass + "(" + quoted(defaultOf(module, field)) + ")";
    text += "):\n";
    for (const auto& field : structure.fields)
        text += "\t\tself." + field.name + " = (" + defaultOf(module, field) + ") if isinstance(" + field.name +
                ", " + kMarkerClass + ") else " + field.name + "\n";
    if (structure.fields.empty())
        text += "\t\tpass\n";

    text += "\tdef __repr__(self):\n";
    text += "\t\ts = \"olm." + m + "." + name + "(\"\n";
    bool first = true;
    for (const auto& field : structure.fields) {
        if (!first)
            text += "\t\ts = s + \", \"\n";
        first = false;
        const Core::TypeDesc* type = module.findType(field.type, true);
        if (type->isNamed("String"))
            text += "\t\tv = self." + field.name + "\n\t\ts = s + " + kTextRepr + "\n";
        else
            text += "\t\ts = s + repr(self." + field.name + ")\n";
    }
    text += "\t\ts = s + \")\"\n";
    text += "\t\treturn s\n\n";

    text += "\tdef __eq__(self, instance):\n";
    text += "\t\tif not isinstance(instance, self.__class__):\n\t\t\treturn NotImplemented\n";
    text += "\t\treturn True";
    for (const auto& field : structure.fields)
        text += " and self." + field.name + " == instance." + field.name;
    text += "\nolm." + m + "." + name + " = " + name + "\n";
}

} // namespace Ormel::Script
