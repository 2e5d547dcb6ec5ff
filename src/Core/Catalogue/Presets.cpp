#include "Core/Catalogue/Presets.h"

#include "Core/Catalogue/FunctionDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Catalogue/PresetDocument.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/System/Directories.h"
#include "Core/Persistence/RegularFile.h"
#include "Core/System/Paths.h"
#include "Core/System/WholeFiles.h"
#include "Core/Xml/Xml.h"
#include "Core/Xml/XmlWriter.h"

#include <vector>

namespace Ormel::Core {

namespace {

constexpr const char* kEncoding = "utf-8";
constexpr const char* kVersion = "1.0";


// Calls visit(module, function) for every function of the catalogue, modules,
// groups and functions in name order.
template <typename Visit>
void forEachFunction(const ModuleDescList& catalogue, Visit&& visit) {
    for (const auto& [moduleName, module] : catalogue.getModules())
        for (const GroupDesc* group : module->getGroups())
            for (FunctionDesc* function : group->getFunctions())
                visit(*module, *function);
}

// Writes a "Presets" document of the given presets to path. The text goes to
// a file beside it first and replaces path only once complete: a failure half
// way leaves the earlier file as it was.
void writePresetFile(const std::string& path, const std::vector<const PresetDesc*>& presets) {
    createDirectory(getDirectory(path), false);
    ReplacingFile replacing(path);
    RegularFile file(path);
    file.openDescriptor(replacing.release());
    {
        XmlWriter writer(file, kEncoding, kVersion);
        writer.openElement("Presets");
        for (const PresetDesc* preset : presets)
            writePreset(writer, *preset);
        writer.closeElement();
    }
    if (file.flush() != 0 || file.close() != 0)
        throw ExceptionFile("unable to create file %s", "", "", 0, path.c_str());
    replacing.commit();
}

std::vector<const PresetDesc*> userPresetsOf(const FunctionDesc& function) {
    std::vector<const PresetDesc*> presets;
    for (const auto& preset : function.getPresets())
        if (preset->user)
            presets.push_back(preset.get());
    return presets;
}

} // namespace

std::string getPresetFolder(const std::string& userDataDirectory) {
    return userDataDirectory + "/presets";
}

std::string getPresetFilePath(const std::string& folder, const std::string& moduleName,
                              const std::string& functionName) {
    return folder + "/" + moduleName + "_" + functionName + ".preset";
}

std::unique_ptr<PresetDesc> readPreset(const XmlNode& element, bool user) {
    auto preset = std::make_unique<PresetDesc>();
    preset->name = element.getAttributeOr("name", "");
    preset->user = user;
    if (element.hasAttribute("module"))
        preset->module = element.getAttribute("module");
    if (element.hasAttribute("function")) {
        preset->function = element.getAttribute("function");
        preset->module = element.getAttributeOr("module", "");
    }
    for (const XmlNode& parameter : element.getChildren("Parameter"))
        if (parameter.hasAttribute("name"))
            preset->values[parameter.getAttribute("name")] = parameter.getText();
    return preset;
}

void writePreset(XmlWriter& writer, const PresetDesc& preset) {
    writer.openElement("Preset");
    writer.addAttribute("name", preset.name);
    writer.addAttribute("module", preset.module);
    writer.addAttribute("function", preset.function);
    for (const auto& [parameterName, value] : preset.values) {
        writer.openElement("Parameter");
        writer.addAttribute("name", parameterName);
        writer.setText(value);
        writer.closeElement();
    }
    writer.closeElement();
}

void exportPresets(const ModuleDescList& catalogue, const std::string& path) {
    std::vector<const PresetDesc*> presets;
    forEachFunction(catalogue, [&presets](const ModuleDesc&, const FunctionDesc& function) {
        for (const PresetDesc* preset : userPresetsOf(function))
            presets.push_back(preset);
    });
    writePresetFile(path, presets);
}

void importPresets(ModuleDescList& catalogue, const std::string& path, bool rewrite,
                   const std::string& presetFolder) {
    if (rewrite && presetFolder.empty())
        throw Exception("No preset folder given", "", "", 0);
    {
        const XmlUse xml;
        // Everything is read before anything is added: a file refused half way
        // adds nothing.
        const std::unique_ptr<XmlDocument> document = loadPresetDocument(path);
        if (document == nullptr || !document->getRoot().isValid()) {
            printWarning("Error while parsing presets from %s\n", path.c_str());
            return;
        }
        std::vector<std::unique_ptr<PresetDesc>> presets;
        for (const XmlNode& element : document->getRoot().getChildren("Preset"))
            presets.push_back(readPreset(element, true));
        for (std::unique_ptr<PresetDesc>& preset : presets) {
            ModuleDesc* module = catalogue.findModule(preset->module);
            FunctionDesc* function = module != nullptr ? module->findFunction(preset->function) : nullptr;
            if (function != nullptr)
                function->addPreset(std::move(preset));
        }
    }
    if (!rewrite)
        return;
    forEachFunction(catalogue, [&catalogue, &presetFolder](const ModuleDesc& module, const FunctionDesc& function) {
        savePresets(catalogue, presetFolder, module.name, function.name);
    });
}

void savePresets(const ModuleDescList& catalogue, const std::string& presetFolder, const std::string& moduleName,
                 const std::string& functionName) {
    if (presetFolder.empty())
        throw Exception("No preset folder given", "", "", 0);
    createDirectory(presetFolder, false);
    const FunctionDesc* function = catalogue.getModule(moduleName).findFunction(functionName);
    if (function == nullptr)
        throw Exception("Unknown function %s.%s", "", "", 0, moduleName.c_str(), functionName.c_str());
    const std::vector<const PresetDesc*> presets = userPresetsOf(*function);
    const std::string path = getPresetFilePath(presetFolder, moduleName, functionName);
    if (!presets.empty())
        writePresetFile(path, presets);
    else if (fileExists(path))
        deleteFile(path);
}

void removeAllPresets(ModuleDescList& catalogue) {
    forEachFunction(catalogue, [](const ModuleDesc&, FunctionDesc& function) {
        std::vector<PresetDesc*> removed;
        for (const auto& preset : function.getPresets())
            if (preset->user)
                removed.push_back(preset.get());
        for (PresetDesc* preset : removed)
            function.removePreset(preset);
    });
}

void loadPresetFolder(ModuleDescList& catalogue, const std::string& presetFolder) {
    if (!isDirectory(presetFolder))
        return;
    // Presets fill in arguments of the user's calls: like plug-ins, they are
    // read only from places nobody else can write to.
    const std::string folderProblem = locationProblem(presetFolder);
    if (!folderProblem.empty()) {
        printWarning("Preset folder \"%s\" ignored: %s\n", presetFolder.c_str(), folderProblem.c_str());
        return;
    }
    for (const std::string& fileName : listDirectory(presetFolder)) {
        const std::string path = presetFolder + "/" + fileName;
        const std::string problem = locationProblem(path);
        if (!problem.empty()) {
            printWarning("Preset file \"%s\" ignored: %s\n", path.c_str(), problem.c_str());
            continue;
        }
        try {
            importPresets(catalogue, path, false, presetFolder);
        } catch (const Exception& failure) {
            printWarning("%s\n", failure.getMessage().c_str());
        }
    }
}

} // namespace Ormel::Core
