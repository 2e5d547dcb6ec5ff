#pragma once
// The Core's plug-ins: the one registry, its reload from the plug-in folders,
// the installation of a package or a zipped plug-in folder, and what the
// scripting layer asks about a plug-in module (its folder, its scripts, its
// packed Python modules, its visual scripts).

#include <string>

namespace Ormel::Core {

class ModuleDesc;
class OrmelCore;
class Plugins;

// Null before the first reload; never destroyed afterwards.
Plugins* getCorePlugins();

// Forgets every plug-in, then loads them again: from the program folder's
// "/plugins" (flags 5; not for the product "olmpublishplugin"), then from the
// user's and all users' "/plugins" folders (flags 3). Failures are logged.
void reloadCorePlugins(OrmelCore& core);
// Makes reloadCorePlugins the Core's plug-ins refresher.
void installCorePluginsRefresher();

// Installs a plug-in file. A ".zip" file is a zipped plug-in folder: it is
// unpacked whole into a staging folder first; then the user plug-in folder's
// entry named like the archive (without extension) is removed, and each
// unpacked top-level entry takes the place of the entry of its name there
// (one named "__modules__" is refused). Any other file must end with
// ".olmext" and is copied into the all users' (forAllUsers) or the user's
// "/plugins" folder. Then,
// with a script host that is not at its interactive prompt, the plug-ins and
// presets are reloaded and the interpreter restarted (after the current run
// step with restartLater); otherwise INFO "Plugin installation successfull,
// %s need to be restarted\n". Throws Exception "Invalid plugin file : must
// have .olmext extension", "Plugin installation failed", ExceptionPlugin
// "Invalid plugin file name : %s" for an archive or package whose name
// (without extension) is empty, "." or "..", and the zip layer's errors
// (an entry that would leave the folder: "Zip extract error").
void installPlugin(OrmelCore& core, const std::string& path, bool forAllUsers, bool restartLater);

// ------------------------------------------------- for the scripting layer

// The folder of a folder plug-in providing the module; empty otherwise.
std::string getPluginFolder(const ModuleDesc& module);
// The folder or package file of the plug-in providing the module; empty when
// no plug-in does.
std::string getPluginPath(const ModuleDesc& module);
// A packed plug-in's script: its text and the folder of its Python modules.
// False when the module is not a packed plug-in's or holds no such script.
bool getPackedPluginScript(const ModuleDesc& module, const std::string& fileName, std::string& code,
                           std::string& modulesFolder);
// Whether the plug-in whose module is named `plugin` lists the script
// `fileName` (exact name), and its text when `code` is given (packages only).
bool findPluginModuleCode(const std::string& plugin, const std::string& fileName, std::string* code);
// The path of a visual script file of the plug-in that provides the module:
// in its scripts folder, or for a package a copy written to the session's
// temporary folder. Empty when there is none.
std::string getPluginVisualScriptPath(const ModuleDesc& module, const std::string& fileName);

} // namespace Ormel::Core
