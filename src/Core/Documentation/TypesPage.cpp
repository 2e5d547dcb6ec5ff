// The types pages of the documentation and the links into them.

#include "Core/Catalogue/CatalogueNames.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/TypeDesc.h"
#include "Core/System/WholeFiles.h"
#include "Core/Documentation/DocumentationWriter.h"
#include "Core/Documentation/HtmlText.h"
#include "Core/Documentation/PageParts.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Core/System/Paths.h"

#include <string>

namespace Ormel::Core {

namespace {

constexpr const char* kIndent = "&nbsp;&nbsp;&nbsp;";

const ModuleDesc& declaringModule(const TypeDesc& type) {
    if (type.module == nullptr)
        throw ExceptionCore("Type \"%s\" belongs to no module", "", "", 0, type.name.c_str());
    return *type.module;
}

// A name held by the type, as seen from its declaring module.
const TypeDesc& lookUp(const TypeDesc& type, const std::string& name) {
    return *declaringModule(type).findType(name, true);
}

// "Module.Type_type.png" and "Module.Type.png"; empty when the names could
// not make a file name.
std::string pictureFile(const TypeDesc& type, const char* suffix) {
    const std::string& moduleName = declaringModule(type).name;
    if (!isIdentifier(moduleName) || !isIdentifier(type.name))
        return std::string();
    return moduleName + "." + type.name + suffix;
}

} // namespace

std::string DocumentationWriter::typeLink(const TypeDesc& type) {
    const std::string target = htmlEscape(declaringModule(type).name) + "Types.html#" + htmlEscape(type.name);
    std::string link = "<a href=\"" + target + "\" style=\"vertical-align: middle;\">" + htmlEscape(type.name) + "</a>";
    const std::string icon = pictureFile(type, "_type.png");
    if (typeIconAvailable(type, icon))
        link += "<img href=\"" + target + "\" style=\"vertical-align: middle;\" width=\"32\" height=\"32\" src=\"" +
                icon + "\"/>";
    return link;
}

bool DocumentationWriter::typeIconAvailable(const TypeDesc& type, const std::string& iconFile) {
    if (iconFile.empty())
        return false;
    if (fileExists(pathOf(iconFile)))
        return true;
    if (core_.getGUICallBack() == nullptr)
        return false;
    try {
        core_.exportTypeIcon(type, pathOf(iconFile));
    } catch (const Exception&) {
        return false;
    }
    return true;
}

void DocumentationWriter::writeTypesPage(const ModuleDesc& module) {
    checkIdentifier("module", module.name);
    std::string page = pageHead(module.name + " Types");
    page += kBackLink;
    page += "<h1>" + module.name + " types</h1><br/>\n";
    for (const auto& [name, type] : module.getTypes()) {
        try {
            writeTypeSection(*type, page);
        } catch (const Exception& error) {
            printWarning("Unable to generate documentation for type '%s' in module '%s':\n%s\n", type->name.c_str(),
                         module.name.c_str(), error.getMessage().c_str());
        }
    }
    page += kPageTail;
    writeFileReplacing(pathOf(module.name + "Types.html"), page);
}

void DocumentationWriter::writeTypeSection(const TypeDesc& type, std::string& page) {
    const std::string name = htmlEscape(type.name);
    page += "<p id='olmtype'>\n";
    page += "<h1 id=\"" + name + "\">" + name + "</h1>";
    const std::string icon = pictureFile(type, "_type.png");
    if (typeIconAvailable(type, icon))
        page += "<h2>GUI Icon</h2>&nbsp;&nbsp;&nbsp;<img class = \"img_shadow\" src=\"" + icon + "\">";
    page += "<h2>Definition</h2>";

    page += kIndent;
    page += "Type " + typeLink(type);
    switch (type.getKind()) {
    case TypeDesc::BaseKind:
        page += " is a base type";
        break;
    case TypeDesc::AliasKind:
        page += " is inherited from " + typeLink(lookUp(type, static_cast<const AliasTypeDesc&>(type).target)) + "<br/>";
        break;
    case TypeDesc::EnumKind: {
        const auto& enumeration = static_cast<const EnumTypeDesc&>(type);
        page += " is an enumeration type composed of these values :<br/><ul>";
        for (std::size_t i = 0; i < enumeration.names.size() && i < enumeration.values.size(); ++i)
            page += "<li>" + htmlEscape(enumeration.names[i]) + " (" + std::to_string(enumeration.values[i]) +
                    ")</li>\n";
        page += "</ul>";
        break;
    }
    case TypeDesc::ListKind:
        page += " is a list of " + typeLink(lookUp(type, static_cast<const ListTypeDesc&>(type).element));
        break;
    case TypeDesc::StructKind:
        page += " is a structured type composed of these fields :<br/><ul>";
        for (const StructTypeDesc::Field& field : static_cast<const StructTypeDesc&>(type).fields) {
            // Appended piece by piece: a field whose type does not resolve
            // cuts the section right there.
            page += "<li>" + htmlEscape(field.name) + " (";
            page += typeLink(lookUp(type, field.type));
            page += ")<br/><i>" + htmlEscape(field.description) + "</i></li>\n";
        }
        page += "</ul>";
        break;
    case TypeDesc::ArrayKind: {
        const auto& array = static_cast<const ArrayTypeDesc&>(type);
        page += " is an array of " + std::to_string(array.size) + " " + typeLink(lookUp(type, array.element));
        break;
    }
    case TypeDesc::SelectKind:
        page += " is a select type composed of these choices :<br/><ul>";
        for (const SelectTypeDesc::Choice& choice : static_cast<const SelectTypeDesc&>(type).choices) {
            page += "<li>" + htmlEscape(choice.name) + " (";
            page += typeLink(lookUp(type, choice.type));
            page += ") <i>" + htmlEscape(choice.label) + "</i></li>\n";
        }
        page += "</ul>";
        break;
    default:
        break;
    }

    if (!type.description.empty())
        page += "<h2>Description</h2>&nbsp;&nbsp;&nbsp;" + htmlEscape(type.description) + "<br/>";

    if (type.getKind() != TypeDesc::ListKind && core_.getGUICallBack() != nullptr) {
        const std::string widget = pictureFile(type, ".png");
        if (!widget.empty()) {
            try {
                core_.exportTypeWidget(type, pathOf(widget));
                page += "<h2>GUI Widget</h2><img class=\"img_shadow\" src=\"" + widget + "\"><br/>\n";
            } catch (const Exception&) {
                // No widget picture: the section goes on without it.
            }
        }
    }
    page += "</p>\n";
}

} // namespace Ormel::Core
