#pragma once
// One plug-in: a scripting module whose functions run Python scripts or
// visual scripts shipped with it, with optional icons, menus and Python
// modules. It is either a folder ("/plugin.xml", "/scripts", "/icons",
// "/menus", "/modules") or a package, a file whose name ends with "olmext"
// holding the same content serialised and scrambled. While the plug-in
// exists its module is in the catalogue; the constructor adds it and the
// destructor removes it, and a plug-in that fails to load leaves nothing
// there.

#include "Core/Catalogue/InterfaceDescriptionReader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::Core {

class MenuDesc;
class ModuleDesc;
class ModuleDescList;

// What a plug-in is read against: the catalogue it joins, the texts its
// description's includes resolve in, the user plug-in folder (where package
// modules are unpacked) and the package key.
struct PluginContext {
    ModuleDescList* catalogue = nullptr;
    const DescriptionTexts* descriptionTexts = nullptr;
    std::string userPluginsFolder;
    std::string packageKey;

    // The Core's catalogue, description texts, user plug-in folder and the
    // key in use.
    static PluginContext fromCore();
};

// A package icon in the serialised image form: pixels as stored, rows
// bottom-up, channels interleaved.
struct PluginIcon {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerChannel = 0;
    int32_t channelCount = 0;
    bool hasTransparency = false;
    bool hdr = false;
    std::vector<unsigned char> pixels;
};

class Plugin {
public:
    // Set in the flags of a package.
    static constexpr int32_t PackageFlag = 8;

    // Reads the plug-in at `path` (no trailing slash); a path ending with
    // "olmext" is a package whatever the flags say. Throws the error that
    // stopped the reading: the description reader's, "A module with this
    // name (%s) already exists", ExceptionPlugin "Invalid plugin format
    // version (%d)" and the package errors of readPackage.
    Plugin(const std::string& path, int32_t flags);
    Plugin(const std::string& path, int32_t flags, const PluginContext& context);
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
    virtual ~Plugin();

    const std::string scriptsFolder = "/scripts";
    const std::string iconsFolder = "/icons";
    const std::string menusFolder = "/menus";

    ModuleDesc& module() const { return *module_; }
    const std::string& getPath() const { return path_; }
    int32_t getFlags() const { return flags_; }
    bool isPackage() const { return (flags_ & PackageFlag) != 0; }

    // File names of the scripts, in folder-listing or package order.
    const std::vector<std::string>& getScripts() const { return scripts_; }
    // Packages: the text of the script whose name, in upper case, is that of
    // `fileName`; null when there is none.
    const std::string* findScriptContent(const std::string& fileName) const;
    const std::vector<std::string>& getIcons() const { return icons_; }
    const std::map<std::string, PluginIcon>& getIconImages() const { return iconImages_; }
    const std::vector<std::unique_ptr<MenuDesc>>& getMenus() const { return menus_; }

    // <user plug-in folder>/__modules__/<base name>_modules.zip and
    // .../<base name>_modules, the base name being the file name without its
    // last extension.
    std::string modulesArchivePath() const;
    std::string modulesFolder() const;

private:
    void readFolder();
    void readPackage();
    // Reads the description into a new plug-in module and enters it into
    // the catalogue.
    void addModule(const std::string& description, bool isFile);
    void unpackModules(const std::string& archive);

    PluginContext context_;
    std::string path_;
    int32_t flags_;
    std::vector<std::string> scripts_;
    std::map<std::string, std::string> scriptContents_;
    std::vector<std::string> icons_;
    std::map<std::string, PluginIcon> iconImages_;
    ModuleDesc* module_ = nullptr;
    std::vector<std::unique_ptr<MenuDesc>> menus_;
};

// Whether `name` may be used as one file name inside a plug-in folder: not
// empty, not "." or "..", and without a separator.
bool isPluginFileName(const std::string& name);

} // namespace Ormel::Core
