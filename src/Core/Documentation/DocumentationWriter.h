#pragma once
// Writes the reference of the scripting API as static HTML pages into one
// folder: "index.html" listing every module with its types and scriptable
// functions, one page per scriptable function (module name, ".", function
// name, ".html"), one types page per module (module name and "Types.html"),
// "style.css" and the pictures "OlmAction.png" and "OrmelLogoBig.png".
//
// Everything on the pages comes from the catalogue and the product's name and
// version. Texts from the descriptions are HTML-escaped; file names and
// anchors are made only of module, function and type names, which must be
// identifiers. Pictures of functions and types are asked of the Core's GUI
// callback when one is installed; without one (the console program) pages go
// without them, and the index shows "OlmAction.png" for every function.
//
// Every file is written whole and renamed into place. Runs on the calling
// thread and reads the catalogue without locking.

#include <string>

namespace Ormel::Core {

class FunctionDesc;
class ModuleDesc;
class ModuleDescList;
class OrmelCore;
class TypeDesc;

class DocumentationWriter {
public:
    // Documents `catalogue`; the output folder is used as given.
    DocumentationWriter(const ModuleDescList& catalogue, std::string outputDirectory);
    DocumentationWriter(const DocumentationWriter&) = delete;
    DocumentationWriter& operator=(const DocumentationWriter&) = delete;

    // Creates the folder with its parents when missing, then the index with
    // every function and types page, the style sheet and the two pictures.
    // An error writing one function page is logged at WARNING and the run
    // goes on; any other engine error (folder, index, a types page, style
    // sheet, pictures) ends it, the files written so far staying.
    void generate();

    // "index.html", and while walking the catalogue each function page and
    // each module's types page.
    void writeIndexPage();
    // One function's page; "Unable to generate documentation ..." is the
    // caller's. A body that fails leaves a page with the head only.
    void writeFunctionPage(const FunctionDesc& function, const ModuleDesc& module);
    std::string writeFunctionBody(const FunctionDesc& function, const ModuleDesc& module);
    void writeStyleSheet();
    void writeImages();

    // The page of the types `module` declares, one section each in name order.
    // A section that fails is logged at WARNING and cut where it failed.
    void writeTypesPage(const ModuleDesc& module);
    // Appends one type's section to `page` piece by piece.
    void writeTypeSection(const TypeDesc& type, std::string& page);
    // The link to the type's section in its declaring module's types page
    // ("CoreTypes.html#Double"), with the type's icon when one is available.
    std::string typeLink(const TypeDesc& type);

    const std::string& getOutputDirectory() const { return outputDirectory_; }

private:
    std::string pathOf(const std::string& fileName) const { return outputDirectory_ + "/" + fileName; }
    // The function's icon drawn by the GUI callback: its file name, or empty
    // when none could be had.
    std::string functionIcon(const std::string& moduleName, const std::string& functionName);
    // The page's "Documentation" section: the hand-written page of the
    // function found under the module's base folder, or empty.
    std::string extraDocumentation(const FunctionDesc& function, const ModuleDesc& module);
    bool typeIconAvailable(const TypeDesc& type, const std::string& iconFile);

    const ModuleDescList& catalogue_;
    const std::string outputDirectory_;
    OrmelCore& core_;
};

} // namespace Ormel::Core
