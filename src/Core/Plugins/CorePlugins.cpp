#include "Core/Plugins/CorePlugins.h"
#include "Core/Plugins/PluginNames.h"

#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Plugins/Plugin.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Threads/Mutex.h"
#include "Core/OrmelCore.h"
#include "Core/Plugins/Plugins.h"
#include "Core/Plugins/StagedFolder.h"
#include "Core/Persistence/RegularFile.h"
#include "Core/System/Directories.h"
#include "Core/System/Paths.h"
#include "Core/Zip/ZipArchiveReader.h"

#include <algorithm>

namespace Ormel::Core {

namespace {

constexpr int32_t kProgramFolderFlags = 5;
constexpr int32_t kDataFolderFlags = 3;
constexpr const char* kUnlistedProduct = "olmpublishplugin";

// Guards the registry against the scripting layer's questions, which may
// come from any thread; reloads hold it throughout.
Mutex& registryMutex() {
    static Mutex* const mutex = new Mutex();
    return *mutex;
}

Plugins*& registry() {
    static Plugins* plugins = nullptr;
    return plugins;
}

Plugin* findLoaded(const ModuleDesc& module) {
    return registry() != nullptr ? registry()->findPlugin(&module) : nullptr;
}

void checkInstalledName(const std::string& path) {
    if (!isPluginFileName(getFileName(path, true)))
        throw ExceptionPlugin("Invalid plugin file name : %s", "", "", 0, path.c_str());
}

// Reads the plug-in at `path` as loading it would, into a catalogue of its own
// and with its Python modules unpacked to a scratch folder, then checks its
// module name against the catalogue: a plug-in that would not load, or would
// take the place of another module, is refused before anything is installed.
// `installedPath` is where it goes: the plug-in loaded from there may be
// replaced.
void checkInstallable(OrmelCore& core, const std::string& path, int32_t flags, const std::string& installedPath) {
    ModuleDescList scratchCatalogue;
    PluginContext context = PluginContext::fromCore();
    context.catalogue = &scratchCatalogue;
    const std::string temporary = core.getTempDirectory();
    StagedFolder scratch(temporary.empty() ? core.getPluginsDirectory() : temporary);
    context.userPluginsFolder = scratch.getPath();
    std::string name;
    {
        const Plugin plugin(path, flags, context);
        name = plugin.module().name;
    }
    if (!isPluginFileName(name))
        throw ExceptionPlugin("Invalid plugin module name %s", "", "", 0, name.c_str());
    const ModuleDesc* existing = core.getCatalogue().findModule(name);
    if (existing == nullptr)
        return;
    ThreadLock lock(registryMutex());
    const Plugin* loaded = findLoaded(*existing);
    if (loaded == nullptr || loaded->getPath() != installedPath)
        throw Exception("A module with this name (%s) already exists", "", "", 0, name.c_str());
}

void installArchive(OrmelCore& core, const std::string& path) {
    checkInstalledName(path);
    const std::string pluginsFolder = core.getPluginsDirectory();
    const std::string name = getFileName(path, true);
    createDirectory(pluginsFolder, true);
    StagedFolder staged(pluginsFolder + "/" + kModulesFolderName);
    {
        ZipArchiveReader zip(path);
        zip.open();
        // Refuses entries that would leave the staging folder.
        zip.extractAll(staged.getPath());
        zip.close();
    }
    // One folder named after the archive: anything else would land beside
    // the plug-ins or replace another one.
    std::vector<std::string> folders;
    const std::vector<std::string> files = listDirectory(staged.getPath(), &folders);
    if (!files.empty() || folders.size() != 1 || folders.front() != name || name == kModulesFolderName)
        throw ExceptionPlugin("Invalid plugin archive %s: it must hold one folder named %s", "", "", 0, path.c_str(),
                              name.c_str());
    const std::string target = pluginsFolder + "/" + name;
    checkInstallable(core, staged.getPath() + "/" + name, kDataFolderFlags, target);
    removeDirectory(target);
    staged.moveEntriesInto(pluginsFolder);
}

void installPackage(OrmelCore& core, const std::string& path, bool forAllUsers) {
    if (!path.ends_with(".olmext"))
        throw Exception("Invalid plugin file : must have .olmext extension", "", "", 0);
    checkInstalledName(path);
    const std::string folder =
        (forAllUsers ? core.getAllUsersDataDirectory() : core.getUserDataDirectory()) + "/plugins/";
    const std::string target = folder + getFileName(path);
    if (!fileExists(path))
        throw Exception("Plugin installation failed", "", "", 0);
    checkInstallable(core, path, kDataFolderFlags | Plugin::PackageFlag, target);
    createDirectory(folder, true);
    copyFile(path, target);
    if (!fileExists(target))
        throw Exception("Plugin installation failed", "", "", 0);
}

} // namespace

Plugins* getCorePlugins() {
    ThreadLock lock(registryMutex());
    return registry();
}

void reloadCorePlugins(OrmelCore& core) {
    ThreadLock lock(registryMutex());
    if (registry() != nullptr)
        registry()->unloadAll();
    else
        registry() = new Plugins();
    Plugins::Errors errors;
    if (core.getProductName() != kUnlistedProduct) {
        try {
            registry()->loadPlugins({core.getInstallDirectory() + "/plugins"}, errors, kProgramFolderFlags);
        } catch (const Exception& exception) {
            printException("%s\n", exception.getMessage().c_str());
        }
    }
    try {
        registry()->loadPlugins({core.getPluginsDirectory(), core.getAllUsersDataDirectory() + "/plugins"}, errors,
                                kDataFolderFlags);
    } catch (const Exception& exception) {
        printException("%s\n", exception.getMessage().c_str());
    }
}

void installCorePluginsRefresher() {
    OrmelCore::instance()->setPluginsRefresher([](OrmelCore& core) { reloadCorePlugins(core); });
}

void installPlugin(OrmelCore& core, const std::string& path, bool forAllUsers, bool restartLater) {
    if (path.ends_with(".zip"))
        installArchive(core, path);
    else
        installPackage(core, path, forAllUsers);
    OrmelCore::ScriptCallBack* callback = core.getScriptCallBack();
    if (callback != nullptr && !callback->isInteractive()) {
        core.refreshPlugins();
        core.reloadPresets();
        callback->restart(restartLater);
    } else {
        printInfo("Plugin installation successfull, %s need to be restarted\n", core.getDisplayProductName().c_str());
    }
}

std::string getPluginFolder(const ModuleDesc& module) {
    ThreadLock lock(registryMutex());
    const Plugin* plugin = findLoaded(module);
    return plugin != nullptr && !plugin->isPackage() ? plugin->getPath() : std::string();
}

std::string getPluginPath(const ModuleDesc& module) {
    ThreadLock lock(registryMutex());
    const Plugin* plugin = findLoaded(module);
    return plugin != nullptr ? plugin->getPath() : std::string();
}

bool getPackedPluginScript(const ModuleDesc& module, const std::string& fileName, std::string& code,
                           std::string& modulesFolder) {
    ThreadLock lock(registryMutex());
    const Plugin* plugin = findLoaded(module);
    const std::string* text = plugin != nullptr && plugin->isPackage() ? plugin->findScriptContent(fileName) : nullptr;
    if (text == nullptr)
        return false;
    code = *text;
    modulesFolder = plugin->modulesFolder();
    return true;
}

bool findPluginModuleCode(const std::string& pluginName, const std::string& fileName, std::string* code) {
    ThreadLock lock(registryMutex());
    const Plugin* plugin = registry() != nullptr ? registry()->findPlugin(pluginName) : nullptr;
    if (plugin == nullptr)
        return false;
    const auto& scripts = plugin->getScripts();
    if (std::find(scripts.begin(), scripts.end(), fileName) == scripts.end())
        return false;
    if (code != nullptr) {
        const std::string* text = plugin->findScriptContent(fileName);
        *code = text != nullptr ? *text : std::string();
    }
    return true;
}

std::string getPluginVisualScriptPath(const ModuleDesc& module, const std::string& fileName) {
    ThreadLock lock(registryMutex());
    const Plugin* plugin = findLoaded(module);
    if (plugin == nullptr || !isPluginFileName(fileName))
        return {};
    if (!plugin->isPackage())
        return plugin->getPath() + plugin->scriptsFolder + "/" + fileName;
    const std::string* text = plugin->findScriptContent(fileName);
    const std::string temporary = OrmelCore::instance()->getTempDirectory();
    if (text == nullptr || temporary.empty() || !isPluginFileName(module.name))
        return {};
    const std::string folder = temporary + "/plugins/" + module.name;
    createDirectory(folder, false);
    const std::string path = folder + "/" + fileName;
    RegularFile file(path);
    file.open(FILE_MODE_WRITE);
    const bool written = text->empty() || file.write(text->data(), text->size()) == text->size();
    file.close();
    return written ? path : std::string();
}

} // namespace Ormel::Core
