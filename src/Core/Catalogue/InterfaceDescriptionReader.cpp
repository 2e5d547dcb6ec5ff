#include "Core/Catalogue/InterfaceDescriptionReader.h"

#include "Core/Catalogue/CatalogueNames.h"
#include "Core/Catalogue/DescriptionParsing.h"
#include "Core/Catalogue/DescriptionReaderAttributes.h"
#include "Core/Catalogue/DescriptionReaderElement.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Exception.h"
#include "Core/System/Paths.h"
#include "Core/Xml/Xml.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace Ormel::Core {

namespace {


// The include texts parsed on this thread while a shared-includes scope
// lasts, by the address of the text in the table (with the text itself, to
// tell a changed one). A description that many others include, directly and
// through their own includes, is then parsed once, not once per include.
struct ParsedIncludes {
    int depth = 0;
    std::map<const std::string*, std::pair<std::string, std::unique_ptr<XmlDocument>>> documents;
};
thread_local ParsedIncludes parsedIncludes;

} // namespace

// The library stays in use while parsed documents are kept.
struct ModuleDescReader::SharedIncludes::Use {
    XmlUse xml;
};

ModuleDescReader::SharedIncludes::SharedIncludes() : use_(std::make_unique<Use>()) {
    ++parsedIncludes.depth;
}

ModuleDescReader::SharedIncludes::~SharedIncludes() {
    if (--parsedIncludes.depth == 0)
        parsedIncludes.documents.clear();
}

ModuleDescReader::ModuleDescReader(ModuleDesc& module) : module_(module) {}

ModuleDescReader::ModuleDescReader(ModuleDesc& module, std::vector<std::string> includeChain)
    : module_(module), includeChain_(std::move(includeChain)) {}

void ModuleDescReader::readText(const std::string& text, const DescriptionTexts& descriptionTexts) {
    const XmlUse use;
    const std::unique_ptr<XmlDocument> document = parseDescriptionText(text, "");
    readDocument(*document, descriptionTexts);
}

void ModuleDescReader::readFile(const std::string& path, const DescriptionTexts& descriptionTexts) {
    if (!fileExists(path))
        // The path is data, never a format.
        throw Exception("%s", "", "", 0, ("File \"" + path + "\" not found !").c_str());
    const XmlUse use;
    const std::unique_ptr<XmlDocument> document = parseDescriptionFile(path);
    readDocument(*document, descriptionTexts);
}

void ModuleDescReader::readIncludedText(const std::string& moduleName, const std::string& text,
                                        const DescriptionTexts& descriptionTexts) {
    const SharedIncludes shared;
    auto& [parsedText, document] = parsedIncludes.documents[&text];
    if (document == nullptr || parsedText != text) {
        document.reset();
        document = parseDescriptionText(text, " in included module " + moduleName);
        parsedText = text;
    }
    readDocument(*document, descriptionTexts);
}

void ModuleDescReader::readDocument(const XmlDocument& document, const DescriptionTexts& descriptionTexts) {
    const XmlNode root = document.getRoot();
    if (!root.isValid())
        throw Exception("Empty description file !", "", "", 0);
    descriptionTexts_ = &descriptionTexts;
    readIncludes(root);
    readModule(root);
}

void ModuleDescReader::readIncludes(const XmlNode& root) {
    static const DescriptionTexts kNoTexts;
    const DescriptionTexts& texts = descriptionTexts_ != nullptr ? *descriptionTexts_ : kNoTexts;
    for (const XmlNode& include : root.getChildren("include")) {
        const std::string moduleName = DescriptionElement(include).text("module");
        const auto found = texts.find(moduleName);
        if (found == texts.end() || found->second.empty())
            throw ExceptionCore("Included module %s not found\n", "", "", 0, moduleName.c_str());
        std::vector<std::string> chain = includeChain_;
        const bool cycle = std::find(chain.begin(), chain.end(), moduleName) != chain.end();
        chain.push_back(moduleName);
        if (cycle) {
            std::string path;
            for (const std::string& link : chain)
                path += (path.empty() ? "" : " -> ") + link;
            throw ExceptionCore("Include cycle: %s", "", "", 0, path.c_str());
        }
        auto copy = std::make_unique<ModuleDesc>(moduleName, false);
        ModuleDescReader(*copy, std::move(chain)).readIncludedText(moduleName, found->second, texts);
        // Entered under the name its own document gives.
        module_.addInclude(std::move(copy));
    }
}

void ModuleDescReader::readModule(const XmlNode& root) {
    const DescriptionElement element(root);
    module_.name = element.text("name");
    checkIdentifier("module", module_.name);
    module_.exportSymbols = element.boolean("exportSymbols", false);
    module_.description = element.text("description");
    module_.author = element.text("author");
    module_.nameSpace = element.textOr("namespace", module_.name);
    module_.version = element.textOr("version", kDefaultModuleVersion);
    module_.state = readStateAttribute(element);

    for (const XmlNode& child : root.getChildren("")) {
        const std::string tag = elementTag(child);
        if (tag == "decltype")
            readDecltype(child);
        else if (tag == "constant")
            readConstant(child);
        else if (tag == "group")
            readGroup(child);
        else if (tag == "function")
            readFunction(child, "");
        else if (tag == "class")
            readClass(child, "");
        else if (tag == "event")
            readEvent(child, "");
        else if (tag == "incfunction")
            readIncFunction(child, "");
        else if (tag == "incevent")
            readIncEvent(child, "");
        // Anything else, include elements among them, is no declaration.
    }
}

void ModuleDescReader::readGroup(const XmlNode& element) {
    const DescriptionElement group(element);
    const std::string groupName = group.text("name");
    for (const XmlNode& child : element.getChildren("")) {
        const std::string tag = elementTag(child);
        if (tag == "function")
            readFunction(child, groupName);
        else if (tag == "incfunction")
            readIncFunction(child, groupName);
        else if (tag == "class")
            readClass(child, groupName);
        else if (tag == "event")
            readEvent(child, groupName);
        else if (tag == "incevent")
            readIncEvent(child, groupName);
    }
    // A group element with neither members nor a description leaves no group.
    const std::string description = group.text("description");
    if (!description.empty())
        module_.getOrCreateGroup(groupName).description = description;
}

void ModuleDescReader::readFunction(const XmlNode& node, const std::string& groupName) {
    const DescriptionElement element(node);
    auto function = std::make_unique<FunctionDesc>(element.text("name"));
    function->module = &module_;
    function->displayName = element.text("displayName");
    function->description = element.text("description");
    if (element.has("state")) {
        const std::string state = element.text("state");
        // Only the exact word carries a message; "Deprecated" is deprecated
        // without one.
        if (state == "deprecated") {
            function->state = Stability::Deprecated;
            function->deprecationMessage = element.text("deprecationMessage");
        } else {
            function->state = parseStability(state);
        }
    }
    function->scriptable = element.boolean("scriptable", true);
    function->isPrivate = element.boolean("private", false);
    function->guiable = element.boolean("guiable", true);
    function->previewable = element.boolean("previewable", false);
    function->sync = element.boolean("sync", false);
    if (element.has("toolbar"))
        function->toolbar = parseToolbarPosition(element.text("toolbar"));
    function->logName = element.text("logName");
    function->scriptFile = element.text("scriptFile");
    function->vsScriptFile = element.text("vsScriptFile");

    for (const XmlNode& childNode : node.getChildren("")) {
        const std::string tag = elementTag(childNode);
        if (tag == "parameters") {
            const std::string parameterGroup = DescriptionElement(childNode).text("group");
            for (const XmlNode& parameter : childNode.getChildren(""))
                function->addParameter(readParameter(parameter), parameterGroup);
        } else if (tag == "returns") {
            for (const XmlNode& parameter : childNode.getChildren(""))
                function->addReturn(readParameter(parameter));
        } else if (tag == "presets") {
            const std::string defaultName = DescriptionElement(childNode).text("default");
            for (const XmlNode& presetNode : childNode.getChildren("")) {
                PresetDesc* preset = function->addPreset(readPreset(presetNode));
                if (preset->name == defaultName)
                    function->setDefaultPreset(preset);
            }
        } else if (tag == "autovalue") {
            const DescriptionElement autoValue(childNode);
            if (autoValue.has("method"))
                function->addAutoValue(FunctionDesc::AutoValue{autoValue.text("method"),
                                                               autoValue.boolean("auto", false),
                                                               autoValue.boolean("hidden", false)});
        } else if (tag == "disableUndoRedo") {
            function->undoRedo = false;
        } else if (tag == "disableLogger") {
            function->loggerDisabled = true;
        }
    }
    // Checked before the group is made, so that a refused name leaves none.
    checkIdentifier("function", function->name);
    module_.getOrCreateGroup(groupName).addFunction(std::move(function));
}

void ModuleDescReader::readClass(const XmlNode& node, const std::string& groupName) {
    const DescriptionElement element(node);
    auto classDesc = std::make_unique<ClassDesc>(element.text("name"));
    classDesc->module = &module_;
    classDesc->displayName = element.text("displayName");
    if (element.has("state")) {
        const std::string state = element.text("state");
        classDesc->state = state == "deprecated" ? Stability::Deprecated : parseStability(state);
    }
    classDesc->scriptable = element.boolean("scriptable", true);
    classDesc->guiable = element.boolean("guiable", true);
    classDesc->description = element.text("description");
    classDesc->logName = element.text("logName");

    for (const XmlNode& childNode : node.getChildren("")) {
        const std::string tag = elementTag(childNode);
        if (tag == "entryAttributes") {
            for (const XmlNode& parameter : childNode.getChildren(""))
                classDesc->addEntryAttribute(readParameter(parameter));
        } else if (tag == "attributes") {
            for (const XmlNode& parameter : childNode.getChildren(""))
                classDesc->addAttribute(readParameter(parameter));
        } else if (tag == "messages") {
            for (const XmlNode& message : childNode.getChildren(""))
                classDesc->messages.push_back(DescriptionElement(message).text("name"));
        } else if (tag == "methods") {
            for (const XmlNode& method : childNode.getChildren(""))
                classDesc->methods.push_back(DescriptionElement(method).text("name"));
        } else if (tag == "disableUndoRedo") {
            classDesc->undoRedo = false;
        } else if (tag == "disableLogger") {
            classDesc->loggerDisabled = true;
        }
    }
    module_.getOrCreateGroup(groupName).addClass(std::move(classDesc));
}

void ModuleDescReader::readEvent(const XmlNode& node, const std::string& groupName) {
    const DescriptionElement element(node);
    auto event = std::make_unique<EventDesc>(element.text("name"));
    event->module = &module_;
    event->displayName = element.text("displayName");
    event->description = element.text("description");
    for (const XmlNode& parameters : node.getChildren("parameters"))
        for (const XmlNode& parameter : parameters.getChildren(""))
            event->addParameter(readParameter(parameter));
    module_.getOrCreateGroup(groupName).addEvent(std::move(event));
}

void ModuleDescReader::readIncFunction(const XmlNode& node, const std::string& groupName) {
    const DescriptionElement element(node);
    auto function = std::make_unique<GroupDesc::IncludedFunction>();
    function->name = element.text("name");
    function->module = element.text("module");
    function->function = element.text("function");
    function->scriptable = element.boolean("scriptable", true);
    function->isPrivate = element.boolean("private", false);
    function->guiable = element.boolean("guiable", true);
    function->sync = element.boolean("sync", false);
    if (element.has("toolbar"))
        function->toolbar = parseToolbarPosition(element.text("toolbar"));
    if (node.getChild("disableLogger").isValid())
        function->loggerDisabled = true;
    checkIdentifier("function", function->name);
    module_.getOrCreateGroup(groupName).addIncludedFunction(std::move(function));
}

void ModuleDescReader::readIncEvent(const XmlNode& node, const std::string& groupName) {
    const DescriptionElement element(node);
    auto event = std::make_unique<GroupDesc::IncludedEvent>();
    event->name = element.text("name");
    event->module = element.text("module");
    event->event = element.text("eventname");
    module_.getOrCreateGroup(groupName).addIncludedEvent(std::move(event));
}

} // namespace Ormel::Core
