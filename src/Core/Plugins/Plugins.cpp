#include "Core/Plugins/Plugins.h"
#include "Core/Plugins/PluginNames.h"

#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"

namespace Ormel::Core {

Plugins::~Plugins() {
    // Modules leave the catalogue with their plug-ins.
    while (!plugins_.empty())
        plugins_.pop_back();
}

void Plugins::scanRoot(const std::string& root, std::vector<Candidate>& candidates, int32_t flags, Errors* refused) {
    if (!isDirectory(root))
        return;
    const std::string rootProblem = locationProblem(root);
    if (!rootProblem.empty()) {
        printWarning("Plugin folder \"%s\" ignored: %s\n", root.c_str(), rootProblem.c_str());
        return;
    }
    std::vector<std::string> folders;
    const std::vector<std::string> files = listDirectory(root, &folders);
    std::vector<Candidate> found;
    for (const std::string& name : folders)
        if (name != kModulesFolderName)
            found.emplace_back(root + "/" + name, flags);
    for (const std::string& name : files)
        if (name.ends_with(kPackageSuffix))
            found.emplace_back(root + "/" + name, flags | Plugin::PackageFlag);
    for (Candidate& candidate : found) {
        const std::string problem = locationProblem(candidate.first);
        if (problem.empty()) {
            candidates.push_back(std::move(candidate));
            continue;
        }
        printWarning("Plugin \"%s\" ignored: %s\n", candidate.first.c_str(), problem.c_str());
        if (refused != nullptr)
            refused->emplace_back(candidate.first, "Plugin ignored: " + problem);
    }
}

void Plugins::loadPlugins(const std::vector<std::string>& roots, Errors& errors, int32_t flags) {
    std::vector<Candidate> candidates;
    for (const std::string& root : roots) {
        roots_.push_back(root);
        scanRoot(root, candidates, flags, &errors);
    }
    for (const auto& [path, candidateFlags] : candidates) {
        std::string errorText;
        if (!loadPlugin(path, candidateFlags, errorText))
            errors.emplace_back(path, errorText);
    }
}

bool Plugins::loadPlugin(const std::string& path, int32_t flags, std::string& errorText) {
    printInfo("Loading plugin from \"%s\"\n", path.c_str());
    try {
        plugins_.push_back(context_ ? std::make_unique<Plugin>(path, flags, *context_)
                                    : std::make_unique<Plugin>(path, flags));
        Plugin* plugin = plugins_.back().get();
        try {
            printInfo("plugin \"%s\" loaded.\n", plugin->module().name.c_str());
            sendMessage(new PluginAddedMessage(plugin));
        } catch (...) {
            plugins_.pop_back();
            throw;
        }
        return true;
    } catch (const Exception& exception) {
        printInfo("unable to load the plugin \"%s\".\n", path.c_str());
        errorText = exception.getMessage();
        printException("%s\n", errorText.c_str());
        return false;
    }
}

void Plugins::unloadAll() {
    while (!plugins_.empty()) {
        std::unique_ptr<Plugin> plugin = std::move(plugins_.front());
        plugins_.erase(plugins_.begin());
        sendMessage(new PluginRemovedMessage(plugin.get()));
        // The plug-in's destructor removes its module from the catalogue.
    }
    roots_.clear();
}

Plugin* Plugins::findPlugin(const ModuleDesc* module) const {
    for (const auto& plugin : plugins_)
        if (&plugin->module() == module)
            return plugin.get();
    return nullptr;
}

Plugin* Plugins::findPlugin(const std::string& moduleName) const {
    for (const auto& plugin : plugins_)
        if (plugin->module().name == moduleName)
            return plugin.get();
    return nullptr;
}

} // namespace Ormel::Core
