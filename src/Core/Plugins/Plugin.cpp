// Plug-ins read from folders; the package form is in PluginPackage.cpp.

#include "Core/Plugins/Plugin.h"
#include "Core/Plugins/PluginNames.h"

#include "Core/Catalogue/MenuDesc.h"
#include "Core/Catalogue/MenuReader.h"
#include "Core/Catalogue/FunctionDesc.h"
#include "Core/Catalogue/GroupDesc.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Core/Plugins/PluginSettings.h"
#include "Core/Text/StringUtils.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "Core/System/WholeFiles.h"
#include "Core/Xml/XmlDocument.h"

#include <filesystem>
#include <system_error>

namespace Ormel::Core {

namespace {

// Descriptions and menus above this size are refused unread.
constexpr uint64_t kDescriptionByteLimit = uint64_t(64) << 20;

bool hasExtension(const std::string& fileName, const char* lowerCaseExtension) {
    return toUpper(getExtension(fileName)) == toUpper(lowerCaseExtension);
}

// Code is run from a plug-in only where nobody but its owner could have put
// it: the rule for the plug-in folder holds for everything inside it. A
// missing file is left for its reader to report.
void checkLocation(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        return;
    const std::string problem = locationProblem(path);
    if (!problem.empty())
        throw ExceptionPlugin("Plugin file %s refused: %s", "", "", 0, path.c_str(), problem.c_str());
}

// Files of a plug-in sub-folder with the extension, each checked like the
// folder; none when the folder is missing.
std::vector<std::string> filesWithExtension(const std::string& folder, std::initializer_list<const char*> extensions) {
    std::vector<std::string> names;
    if (!isDirectory(folder))
        return names;
    checkLocation(folder);
    for (const std::string& name : listDirectory(folder))
        for (const char* extension : extensions)
            if (hasExtension(name, extension)) {
                checkLocation(folder + "/" + name);
                names.push_back(name);
                break;
            }
    return names;
}

// The description readers read a refused document a second time to place the
// error, with a parser that would expand the entities it declares: such a
// document is refused here first.
void refuseEntityDeclarations(const std::string& text, const std::string& origin) {
    if (XmlDocument::declaresEntity(text))
        throw ExceptionPlugin("Plugin file %s refused: entity declarations are not accepted", "", "", 0,
                              origin.c_str());
}

void refuseEntityDeclarationsInFile(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
        refuseEntityDeclarations(readWholeFile(path, kDescriptionByteLimit), path);
}

// Scripts are named by plain file names: a path would run a script from
// outside the plug-in.
void checkScriptNames(const ModuleDesc& module) {
    for (const GroupDesc* group : module.getGroups())
        for (const FunctionDesc* function : group->getFunctions())
            for (const std::string* name : {&function->scriptFile, &function->vsScriptFile})
                if (!name->empty() && !isPluginFileName(*name))
                    throw ExceptionPlugin("Invalid script file name %s in %s.%s", "", "", 0, name->c_str(),
                                          module.name.c_str(), function->name.c_str());
}

} // namespace

PluginContext PluginContext::fromCore() {
    OrmelCore& core = *OrmelCore::instance();
    PluginContext context;
    context.catalogue = &core.getCatalogue();
    context.descriptionTexts = &core.getDescriptionTexts();
    context.userPluginsFolder = core.getPluginsDirectory();
    context.packageKey = PluginSettings::instance().getPackageKey();
    return context;
}

bool isPluginFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

Plugin::Plugin(const std::string& path, int32_t flags) : Plugin(path, flags, PluginContext::fromCore()) {}

Plugin::Plugin(const std::string& path, int32_t flags, const PluginContext& context)
    : context_(context), path_(path), flags_(flags) {
    if (path_.ends_with(kPackageSuffix))
        flags_ |= PackageFlag;
    if (isPackage())
        readPackage();
    else
        readFolder();
}

Plugin::~Plugin() {
    // Does nothing when the module is no longer listed.
    if (module_ != nullptr)
        context_.catalogue->removeModule(module_);
}

void Plugin::addModule(const std::string& description, bool isFile) {
    auto module = std::make_unique<ModuleDesc>("", true);
    ModuleDescReader reader(*module);
    if (isFile) {
        checkLocation(description);
        refuseEntityDeclarationsInFile(description);
        reader.readFile(description, *context_.descriptionTexts);
    } else {
        refuseEntityDeclarations(description, path_);
        reader.readText(description, *context_.descriptionTexts);
    }
    checkScriptNames(*module);
    module_ = &context_.catalogue->addModule(std::move(module));
}

void Plugin::readFolder() {
    addModule(path_ + "/plugin.xml", true);
    try {
        scripts_ = filesWithExtension(path_ + scriptsFolder, {"py", "json"});
        icons_ = filesWithExtension(path_ + iconsFolder, {"png"});
        // Python modules of the plug-in are imported from here.
        checkLocation(path_ + "/modules");
        const std::string menus = path_ + menusFolder;
        for (const std::string& name : filesWithExtension(menus, {"menu"})) {
            // Kept even when its reading fails, with what was read.
            menus_.push_back(std::make_unique<MenuDesc>());
            refuseEntityDeclarationsInFile(menus + "/" + name);
            MenuReader::readMenuFile(*menus_.back(), menus + "/" + name);
        }
    } catch (...) {
        // A plug-in that does not load leaves no module behind, so that a
        // later plug-in of that name can still load.
        context_.catalogue->removeModule(module_);
        module_ = nullptr;
        throw;
    }
}

const std::string* Plugin::findScriptContent(const std::string& fileName) const {
    const auto found = scriptContents_.find(toUpper(fileName));
    return found == scriptContents_.end() ? nullptr : &found->second;
}

std::string Plugin::modulesArchivePath() const {
    return context_.userPluginsFolder + "/__modules__/" + getFileName(path_, true) + "_modules.zip";
}

std::string Plugin::modulesFolder() const {
    return context_.userPluginsFolder + "/__modules__/" + getFileName(path_, true) + "_modules";
}

} // namespace Ormel::Core
