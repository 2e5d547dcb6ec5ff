#include "Core/Documentation/DocumentationWriter.h"

#include "Core/Catalogue/CatalogueNames.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/System/WholeFiles.h"
#include "Core/Documentation/DocumentationImages.h"
#include "Core/Documentation/DocumentationStyle.h"
#include "Core/Documentation/HtmlText.h"
#include "Core/Documentation/PageParts.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Core/Persistence/RegularFile.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"

#include <utility>

namespace Ormel::Core {

namespace {

constexpr const char* kActionIcon = "OlmAction.png";
constexpr const char* kProductLogo = "OrmelLogoBig.png";

// The anchor link of a parameter or return in the signature.
std::string variableLink(const std::string& function, const std::string& variable) {
    return "<a href='#" + htmlEscape(function) + "." + htmlEscape(variable) + "'>" + htmlEscape(variable) + "</a>";
}

// "name(a[, b[, c]]) -> (x, y)": the separator stands inside the bracket of an
// optional parameter, and a single return goes without parentheses.
std::string signature(const FunctionDesc& function, const ModuleDesc& module) {
    std::string text = "&nbsp;&nbsp;&nbsp;<b class='function_name'>" + htmlEscape(lowerName(module.name)) + "." +
                       htmlEscape(function.name) + "</b>(";
    std::size_t openBrackets = 0;
    bool first = true;
    for (const auto& parameter : function.getParameters()) {
        if (parameter->optional) {
            text += "[";
            ++openBrackets;
        }
        if (!first)
            text += ", ";
        first = false;
        text += variableLink(function.name, parameter->name);
    }
    text.append(openBrackets, ']');
    text += ")";
    const auto& returns = function.getReturns();
    if (!returns.empty()) {
        text += " -> ";
        if (returns.size() > 1)
            text += "(";
        for (std::size_t i = 0; i < returns.size(); ++i) {
            if (i > 0)
                text += ", ";
            text += variableLink(function.name, returns[i]->name);
        }
        if (returns.size() > 1)
            text += ")";
    }
    return text;
}

const TypeDesc& typeOf(const ParameterDesc& parameter) {
    if (parameter.type == nullptr)
        throw ExceptionCore("Parameter \"%s\" has no type", "", "", 0, parameter.name.c_str());
    return *parameter.type;
}

} // namespace

DocumentationWriter::DocumentationWriter(const ModuleDescList& catalogue, std::string outputDirectory)
    : catalogue_(catalogue), outputDirectory_(std::move(outputDirectory)), core_(*OrmelCore::instance()) {}

void DocumentationWriter::generate() {
    if (!isDirectory(outputDirectory_))
        createDirectory(outputDirectory_, false);
    writeIndexPage();
    writeStyleSheet();
    writeImages();
}

void DocumentationWriter::writeIndexPage() {
    const std::string product = htmlEscape(core_.getDisplayProductName());
    const std::string version = htmlEscape(core_.getVersion());
    std::string index = pageHead(product + " " + version);
    index += "<div id='product'>\n";
    index += "<img src='" + std::string(kProductLogo) + "' width='128px' height='128px'/><br/>\n";
    index += "<h1>" + product + "</h1>\n";
    index += "<h2>v" + version + "</h2>\n";
    index += "</div><br/>\n";
    index += "<div id='modules'>\n";

    for (const auto& [moduleName, modulePointer] : catalogue_.getModules()) {
        const ModuleDesc& module = *modulePointer;
        // The name becomes file names: nothing else may reach them.
        checkIdentifier("module", module.name);
        index += "<div id='module'>\n<h1>" + htmlEscape(module.name) + "</h1>\n";
        if (!module.getTypes().empty()) {
            index += "<h2>Types</h2>\n";
            for (const auto& [typeName, type] : module.getTypes())
                index += typeLink(*type) + "<br/>\n";
        }
        for (const GroupDesc* group : module.getGroups()) {
            bool headed = false;
            for (const FunctionDesc* function : group->getFunctions()) {
                if (!function->scriptable)
                    continue;
                try {
                    checkIdentifier("function", function->name);
                    if (!headed) {
                        index += group->name.empty() ? std::string("<h2>Ungrouped functions</h2>\n")
                                                     : "<h2>" + htmlEscape(group->name) + " functions</h2>\n";
                        headed = true;
                    }
                    const std::string icon = functionIcon(module.name, function->name);
                    index += "<img src=\"" + (icon.empty() ? std::string(kActionIcon) : icon) +
                             "\" width=\"32\" height=\"32\" style=\"vertical-align: middle;\"/><a href=" +
                             module.name + "." + function->name + ".html>" + function->name + "</a><br/>\n";
                    writeFunctionPage(*function, module);
                } catch (const Exception& error) {
                    printWarning("Unable to generate documentation for function '%s' in module '%s':\n%s\n",
                                 function->name.c_str(), module.name.c_str(), error.getMessage().c_str());
                }
            }
        }
        index += "</div>\n";
        writeTypesPage(module);
    }
    index += "</div>\n";
    index += kPageTail;
    writeFileReplacing(pathOf("index.html"), index);
}

void DocumentationWriter::writeFunctionPage(const FunctionDesc& function, const ModuleDesc& module) {
    checkIdentifier("module", module.name);
    checkIdentifier("function", function.name);
    const std::string path = pathOf(module.name + "." + function.name + ".html");
    std::string page = pageHead("Function " + module.name + "." + function.name);
    try {
        page += writeFunctionBody(function, module);
    } catch (const Exception&) {
        writeFileReplacing(path, page);
        throw;
    }
    page += kPageTail;
    writeFileReplacing(path, page);
}

std::string DocumentationWriter::writeFunctionBody(const FunctionDesc& function, const ModuleDesc& module) {
    const std::string qualified = module.name + "." + function.name;
    std::string body(kBackLink);
    body += "<h1>" + htmlEscape(module.name) + " :: " + htmlEscape(function.name) + "</h1>\n";
    body += "<h4>Synopsis</h4>\n&nbsp;&nbsp;&nbsp;" + htmlEscape(function.description);

    const std::string icon = functionIcon(module.name, function.name);
    if (!icon.empty())
        body += "<h4>GUI Icon</h4>\n&nbsp;&nbsp;&nbsp;<img class=\"img_shadow\" src=\"" + icon + "\">\n";

    const auto& parameters = function.getParameters();
    if (!parameters.empty() && core_.getGUICallBack() != nullptr) {
        const std::string dialog = qualified + "_dialog.png";
        try {
            core_.exportFunctionDialogScreen(module.name, function.name, pathOf(dialog));
            body += "<h4>GUI Dialog</h4>\n&nbsp;&nbsp;&nbsp;<img class=\"img_shadow\" src=\"" + dialog + "\">\n";
        } catch (const Exception&) {
            // No dialog picture: the section is left out.
        }
    }

    body += "<h4>Script function</h4>\n" + signature(function, module);

    if (!parameters.empty()) {
        body += "<h4>Parameters</h4>";
        for (const auto& parameter : parameters) {
            body += "&nbsp;&nbsp;&nbsp;<b class='variable' id='" + htmlEscape(function.name) + "." +
                    htmlEscape(parameter->name) + "'>" + htmlEscape(parameter->name) + "</b>&nbsp;(" +
                    typeLink(typeOf(*parameter)) + ")&nbsp;";
            if (parameter->optional)
                body += "<i>[optional]</i>&nbsp;";
            body += ": " + htmlEscape(parameter->description) + "<br/>";
        }
    }

    const auto& returns = function.getReturns();
    if (!returns.empty()) {
        body += "<h4>Return value</h4>";
        for (const auto& result : returns) {
            body += "&nbsp;&nbsp;&nbsp;<b class='variable' id='" + htmlEscape(function.name) + "." +
                    htmlEscape(result->name) + "'>" + htmlEscape(result->name) + "</b> (" +
                    typeLink(typeOf(*result)) + ") : " + htmlEscape(result->description) + "<br/>";
        }
    }

    body += extraDocumentation(function, module);
    return body;
}

std::string DocumentationWriter::extraDocumentation(const FunctionDesc& function, const ModuleDesc& module) {
    const std::string base = module.isPlugin ? core_.getPluginPath(&module) : core_.getInstallDirectory();
    const std::string reference = base + "/doc/reference/" + module.name + "." + function.name + ".html";
    if (!fileExists(reference))
        return std::string();
    // A hand-written page of the installation or of the plug-in: HTML meant
    // to be shown as it is.
    RegularFile file(reference);
    file.open(FILE_MODE_READ);
    std::string content;
    file.readAll(content);
    return "<h4>Documentation</h4>" + content;
}

std::string DocumentationWriter::functionIcon(const std::string& moduleName, const std::string& functionName) {
    // Without a GUI callback there is no picture to ask for.
    if (core_.getGUICallBack() == nullptr)
        return std::string();
    const std::string icon = moduleName + "." + functionName + "_icon.png";
    try {
        core_.exportFunctionIcon(moduleName, functionName, pathOf(icon));
    } catch (const Exception&) {
        return std::string();
    }
    return icon;
}

void DocumentationWriter::writeStyleSheet() {
    writeFileReplacing(pathOf("style.css"), documentationStyleSheet());
}

void DocumentationWriter::writeImages() {
    writeFileReplacing(pathOf(kActionIcon), actionIconPng());
    writeFileReplacing(pathOf(kProductLogo), productLogoPng());
}

} // namespace Ormel::Core
