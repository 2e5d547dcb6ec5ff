#pragma once
// Reads an interface description (the XML document that lists a module's
// types, constants, groups, functions, classes and events) into a ModuleDesc.
// The module is one the caller has just created; entering it into the
// catalogue is the caller's step, taken only after a reading succeeded, so a
// failed reading never reaches the catalogue. Every failure throws: a
// document that is not well formed is refused with the parser's complaint and
// its line, and an include cycle is refused instead of being followed.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Core {

class ModuleDesc;
class ParameterDesc;
class PresetDesc;
class XmlDocument;
class XmlNode;

// Module name to the complete XML text of its compiled-in description;
// includes are resolved against it alone, by exact module name.
using DescriptionTexts = std::map<std::string, std::string>;

class ModuleDescReader {
public:
    // A reader that fills module, for one reading.
    explicit ModuleDescReader(ModuleDesc& module);
    ModuleDescReader(const ModuleDescReader&) = delete;
    ModuleDescReader& operator=(const ModuleDescReader&) = delete;

    // Reads a description given as XML text. Throws Exception "Empty
    // description file !" for a text without a document element, ExceptionXml
    // "XML API Exception at line L, column C: <complaint>" for one that is not
    // well formed after its document element, and whatever the element
    // readers throw.
    void readText(const std::string& text, const DescriptionTexts& descriptionTexts);
    // Reads a description file. Throws Exception "File \"<path>\" not found !"
    // when path names no regular file, then fails as readText does (the
    // complaint reads "XML API Exception parsing file <path> at line ...").
    void readFile(const std::string& path, const DescriptionTexts& descriptionTexts);

    // While one lives on a thread, the readings on that thread parse each
    // include text once and read the parsed document for every include of
    // it. Held around the loading of several descriptions that include the
    // same ones; the texts must stay where they are while it lives.
    class SharedIncludes {
    public:
        SharedIncludes();
        SharedIncludes(const SharedIncludes&) = delete;
        SharedIncludes& operator=(const SharedIncludes&) = delete;
        ~SharedIncludes();

    private:
        struct Use;
        std::unique_ptr<Use> use_;
    };

    // Element readers of readText and readFile. Type names written in
    // parameters and constants must name a type known at that point of the
    // document (ExceptionCore "Unknown type \"%s\" !").
    //
    // Every `include` child of root: a private copy of the named module, read
    // anew from the description texts, enters the module's includes. Throws
    // ExceptionCore "Included module %s not found\n" for a name without text,
    // and ExceptionCore "Include cycle: A -> B -> A" for a module that
    // includes itself, directly or not.
    void readIncludes(const XmlNode& root);
    // The document element's attributes (the name must be an identifier),
    // then its declarations in document order.
    void readModule(const XmlNode& root);
    void readDecltype(const XmlNode& element);
    void readConstant(const XmlNode& element);
    void readFunction(const XmlNode& element, const std::string& groupName);
    void readClass(const XmlNode& element, const std::string& groupName);
    void readEvent(const XmlNode& element, const std::string& groupName);
    void readIncFunction(const XmlNode& element, const std::string& groupName);
    void readIncEvent(const XmlNode& element, const std::string& groupName);
    void readGroup(const XmlNode& element);
    // A parameter, return value, class attribute or event parameter. Throws
    // ExceptionCore "Missing default value for optional parameter %s\n".
    std::unique_ptr<ParameterDesc> readParameter(const XmlNode& element);
    // A built-in preset: its name, module, function and `Parameter` values.
    std::unique_ptr<PresetDesc> readPreset(const XmlNode& element);

private:
    // A reader for an include, knowing the modules whose reading led to it.
    ModuleDescReader(ModuleDesc& module, std::vector<std::string> includeChain);

    void readDocument(const XmlDocument& document, const DescriptionTexts& descriptionTexts);
    // A text of the table, read by this reader as the include `moduleName`.
    void readIncludedText(const std::string& moduleName, const std::string& text,
                          const DescriptionTexts& descriptionTexts);

    ModuleDesc& module_;
    const DescriptionTexts* descriptionTexts_ = nullptr;
    // Names of the included descriptions being read, outermost first.
    std::vector<std::string> includeChain_;
};

} // namespace Ormel::Core
