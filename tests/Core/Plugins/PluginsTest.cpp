// Loading plug-ins from folders and packages into a catalogue.

#include "Core/Catalogue/MenuDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Exception.h"
#include "Core/Plugins/PluginSettings.h"
#include "Core/Plugins/PluginTestSupport.h"
#include "Core/Plugins/Plugins.h"
#include "Core/Events/Receiver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Ormel::Core {
namespace {

namespace fs = std::filesystem;
using Testing::PackageContent;
using Testing::pluginDescription;
using Testing::writeText;

class PluginsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ormel-plugins-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        base_ = pattern;
        root_ = base_ / "root";
        fs::create_directories(root_);
        ::chmod(root_.c_str(), 0755);
        context_.catalogue = &catalogue_;
        context_.descriptionTexts = &texts_;
        context_.userPluginsFolder = (base_ / "user").string();
        context_.packageKey = std::string(DEFAULT_PLUGIN_PACKAGE_KEY);
    }
    void TearDown() override { fs::remove_all(base_); }

    fs::path folderPlugin(const std::string& folder, const std::string& module) {
        const fs::path path = root_ / folder;
        writeText(path / "plugin.xml", pluginDescription(module));
        return path;
    }
    fs::path package(const std::string& fileName, const PackageContent& content,
                     std::optional<uint32_t> announcedLength = std::nullopt) {
        const fs::path path = root_ / fileName;
        Testing::writeBytes(path, Testing::packageBytes(Testing::packageBody(content), context_.packageKey,
                                                        announcedLength));
        return path;
    }
    // Loads one plug-in; its error text, empty on success.
    std::string loadOne(Plugins& plugins, const fs::path& path, int32_t flags = 3) {
        std::string error;
        const bool loaded = plugins.loadPlugin(path.string(), flags, error);
        EXPECT_EQ(loaded, error.empty()) << error;
        return error;
    }
    std::vector<std::string> loadedModules(const Plugins& plugins) const {
        std::vector<std::string> names;
        for (const auto& plugin : plugins.getPlugins())
            names.push_back(plugin->module().name);
        return names;
    }

    fs::path base_;
    fs::path root_;
    ModuleDescList catalogue_;
    DescriptionTexts texts_;
    PluginContext context_;
};

TEST_F(PluginsTest, FoldersLoadBeforePackagesAndModulesFolderNever) {
    folderPlugin("a", "Alpha");
    folderPlugin("b", "Beta");
    package("c.olmext", {1, pluginDescription("Gamma"), {{"run.py", "def run():\n\treturn 3\n"}}});
    writeText(root_ / "__modules__" / "plugin.xml", pluginDescription("Hidden"));
    package("x.OLMEXT", {1, pluginDescription("Upper")});

    Plugins plugins(context_);
    Plugins::Errors errors;
    plugins.loadPlugins({root_.string(), (base_ / "missing").string()}, errors, 3);

    EXPECT_TRUE(errors.empty()) << errors.front().second;
    const std::vector<std::string> names = loadedModules(plugins);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.begin() + 2), (std::set<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(names[2], "Gamma");
    EXPECT_EQ(catalogue_.getModules().size(), 3u);
    EXPECT_EQ(catalogue_.findModule("Hidden"), nullptr);
    EXPECT_EQ(plugins.getRoots().size(), 2u);

    const Plugin* gamma = plugins.findPlugin("Gamma");
    ASSERT_NE(gamma, nullptr);
    EXPECT_TRUE(gamma->isPackage());
    EXPECT_EQ(gamma->getFlags(), 3 | Plugin::PackageFlag);
    EXPECT_TRUE(gamma->module().isPlugin);
    EXPECT_EQ(plugins.findPlugin(&gamma->module()), gamma);
    EXPECT_FALSE(plugins.findPlugin("Alpha")->isPackage());
}

TEST_F(PluginsTest, FolderContentIsCollectedByExtension) {
    const fs::path folder = folderPlugin("tools", "Tools");
    writeText(folder / "scripts" / "run.PY", "");
    writeText(folder / "scripts" / "flow.json", "{}");
    writeText(folder / "scripts" / "notes.txt", "");
    writeText(folder / "icons" / "run.png", "");
    writeText(folder / "icons" / "run.jpg", "");
    writeText(folder / "menus" / "main.Menu", "<menu name=\"Main\"><action function=\"run\"/></menu>");
    writeText(folder / "menus" / "main.menu.bak", "");

    Plugins plugins(context_);
    ASSERT_EQ(loadOne(plugins, folder), "");
    const Plugin& plugin = *plugins.getPlugins().front();
    std::vector<std::string> scripts = plugin.getScripts();
    std::sort(scripts.begin(), scripts.end());
    EXPECT_EQ(scripts, (std::vector<std::string>{"flow.json", "run.PY"}));
    EXPECT_EQ(plugin.getIcons(), std::vector<std::string>{"run.png"});
    ASSERT_EQ(plugin.getMenus().size(), 1u);
    EXPECT_EQ(plugin.getMenus()[0]->name, "Main");
    EXPECT_EQ(plugin.findScriptContent("run.PY"), nullptr) << "folder scripts stay on disk";
}

TEST_F(PluginsTest, FailingPluginsLeaveNothingInTheCatalogue) {
    folderPlugin("first", "Dup");
    folderPlugin("second", "Dup");
    fs::create_directories(root_ / "empty");
    const fs::path badMenu = folderPlugin("badmenu", "BadMenu");
    writeText(badMenu / "menus" / "m.menu", "<menu state=\"wobbly\"/>");

    Plugins plugins(context_);
    EXPECT_EQ(loadOne(plugins, root_ / "first"), "");
    EXPECT_EQ(loadOne(plugins, root_ / "second"), "A module with this name (Dup) already exists");
    EXPECT_EQ(loadOne(plugins, root_ / "empty"), "File \"" + (root_ / "empty").string() + "/plugin.xml\" not found !");
    EXPECT_EQ(loadOne(plugins, badMenu), "Unknown stability state : wobbly");
    EXPECT_EQ(loadedModules(plugins), std::vector<std::string>{"Dup"});
    EXPECT_EQ(catalogue_.getModules().size(), 1u);
    EXPECT_EQ(catalogue_.findModule("BadMenu"), nullptr) << "a later plug-in of that name may still load";
}

TEST_F(PluginsTest, PackageContentByFormatVersion) {
    PluginIcon icon;
    icon.width = 2;
    icon.height = 1;
    icon.bitsPerChannel = 8;
    icon.channelCount = 4;
    icon.hasTransparency = true;
    icon.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::string zip = (base_ / "modules.zip").string();
    Testing::writeZip(zip, {{"helper.py", "FACTOR = 3\n"}, {"pkg/__init__.py", ""}});

    for (uint32_t version : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(version);
        ModuleDescList catalogue;
        PluginContext context = context_;
        context.catalogue = &catalogue;
        PackageContent content{version, pluginDescription("Packed")};
        content.scripts = {{"Run.py", "first"}, {"RUN.PY", "second"}};
        content.icons = {{"i.png", icon}};
        content.modulesArchive = Testing::readBytes(zip);
        const fs::path path = package("p" + std::to_string(version) + ".olmext", content);

        Plugins plugins(context);
        std::string error;
        ASSERT_TRUE(plugins.loadPlugin(path.string(), 3, error)) << error;
        const Plugin& plugin = *plugins.getPlugins().front();
        EXPECT_EQ(plugin.getScripts(), (std::vector<std::string>{"Run.py", "RUN.PY"}));
        ASSERT_NE(plugin.findScriptContent("run.py"), nullptr);
        EXPECT_EQ(*plugin.findScriptContent("run.py"), "second");

        EXPECT_EQ(plugin.getIcons().size(), version >= 2 ? 1u : 0u);
        if (version >= 2) {
            const PluginIcon& read = plugin.getIconImages().at("i.png");
            EXPECT_EQ(read.width, 2);
            EXPECT_EQ(read.channelCount, 4);
            EXPECT_TRUE(read.hasTransparency);
            EXPECT_EQ(read.pixels, icon.pixels);
        }
        const fs::path modules = plugin.modulesFolder();
        EXPECT_EQ(modules, base_ / "user" / "__modules__" / ("p" + std::to_string(version) + "_modules"));
        EXPECT_EQ(fs::exists(modules / "helper.py"), version >= 3);
        EXPECT_EQ(fs::exists(modules / "pkg" / "__init__.py"), version >= 3);
        EXPECT_FALSE(fs::exists(plugin.modulesArchivePath())) << "the archive is removed once unpacked";
    }
}

TEST_F(PluginsTest, DamagedPackagesAreRefused) {
    const std::vector<uint8_t> body = Testing::packageBody({1, pluginDescription("Broken")});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    PackageContent hugeCount{1, pluginDescription("Broken")};
    hugeCount.scriptCount = 0x10000000;
    PackageContent hugeIcons{2, pluginDescription("Broken")};
    hugeIcons.iconCount = 0x08000000;
    const std::string damaged = "is damaged";
    const std::vector<Case> cases = {
        {"v4.olmext", Testing::packageBytes(Testing::packageBody({4, pluginDescription("Broken")}), context_.packageKey),
         "Invalid plugin format version (4)"},
        {"vmax.olmext",
         Testing::packageBytes(Testing::packageBody({0xFFFFFFFFu, pluginDescription("Broken")}), context_.packageKey),
         "Invalid plugin format version (-1)"},
        {"long.olmext", Testing::packageBytes(body, context_.packageKey, uint32_t(body.size() + 1)), "damaged"},
        {"tiny.olmext", {1, 2, 3}, "damaged"},
        {"scripts.olmext", Testing::packageBytes(Testing::packageBody(hugeCount), context_.packageKey), "damaged"},
        {"icons.olmext", Testing::packageBytes(Testing::packageBody(hugeIcons), context_.packageKey), "damaged"},
        {"cut.olmext",
         Testing::packageBytes(std::vector<uint8_t>(body.begin(), body.end() - 3), context_.packageKey),
         "unable to read"},
        {"..olmext", Testing::packageBytes(body, context_.packageKey), "Invalid plugin file"},
    };
    Plugins plugins(context_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::writeBytes(root_ / c.name, c.bytes);
        const std::string error = loadOne(plugins, root_ / c.name);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    EXPECT_TRUE(plugins.getPlugins().empty());
    EXPECT_TRUE(catalogue_.getModules().empty()) << "a module read before the failure is removed again";
}

TEST_F(PluginsTest, PackageOfAnotherKeyDoesNotRead) {
    EXPECT_EQ(DEFAULT_PLUGIN_PACKAGE_KEY.size(), 63u);
    const fs::path path = package("k.olmext", {1, pluginDescription("Keyed")});
    PluginContext other = context_;
    other.packageKey = "another key";
    Plugins plugins(other);
    std::string error;
    EXPECT_FALSE(plugins.loadPlugin(path.string(), 3, error));
    EXPECT_TRUE(catalogue_.getModules().empty());
}

TEST_F(PluginsTest, ModulesArchiveWithEscapingEntryIsNotUnpacked) {
    const std::string zip = (base_ / "evil.zip").string();
    Testing::writeZip(zip, {{"good.py", ""}, {"../escaped.py", "import os\n"}});
    PackageContent content{3, pluginDescription("Evil")};
    content.modulesArchive = Testing::readBytes(zip);
    const fs::path path = package("evil.olmext", content);
    // An earlier load's modules stay when the new archive cannot be unpacked.
    writeText(base_ / "user" / "__modules__" / "evil_modules" / "old.py", "");

    Plugins plugins(context_);
    ASSERT_EQ(loadOne(plugins, path), "");
    const fs::path modules = base_ / "user" / "__modules__";
    EXPECT_FALSE(fs::exists(modules / "escaped.py"));
    EXPECT_TRUE(fs::exists(modules / "evil_modules" / "old.py"));
    EXPECT_FALSE(fs::exists(modules / "evil_modules" / "good.py"));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(modules))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"evil_modules"}) << "no staging folder or archive is left";
}

TEST_F(PluginsTest, LocationsOthersCanChangeAreRefused) {
    const fs::path open = folderPlugin("open", "Open");
    ::chmod(open.c_str(), 0777);
    const fs::path elsewhere = base_ / "elsewhere";
    writeText(elsewhere / "plugin.xml", pluginDescription("Linked"));
    fs::create_directory_symlink(elsewhere, root_ / "linked");
    package("shared.olmext", {1, pluginDescription("Shared")});
    ::chmod((root_ / "shared.olmext").c_str(), 0666);
    folderPlugin("fine", "Fine");

    Plugins plugins(context_);
    Plugins::Errors errors;
    plugins.loadPlugins({root_.string()}, errors, 3);
    EXPECT_EQ(loadedModules(plugins), std::vector<std::string>{"Fine"});
    std::vector<std::string> refused;
    for (const auto& [path, message] : errors)
        refused.push_back(fs::path(path).filename().string() + ": " + message);
    std::sort(refused.begin(), refused.end());
    EXPECT_EQ(refused, (std::vector<std::string>{"linked: Plugin ignored: it is a symbolic link",
                                                 "open: Plugin ignored: other users can write to it",
                                                 "shared.olmext: Plugin ignored: other users can write to it"}));

    // A root that others can write to is not looked into at all.
    plugins.unloadAll();
    ::chmod(root_.c_str(), 0777);
    errors.clear();
    plugins.loadPlugins({root_.string()}, errors, 3);
    EXPECT_TRUE(plugins.getPlugins().empty());
}

class PluginMessageLog : public SynchronousReceiver {
public:
    void handleMessage(Emitter*, Emitter::IMessage* message) override {
        auto* pluginMessage = dynamic_cast<Plugins::PluginMessage*>(message);
        ASSERT_NE(pluginMessage, nullptr);
        kinds.push_back(pluginMessage->kind);
        modules.push_back(pluginMessage->plugin->module().name);
    }
    std::vector<int32_t> kinds;
    std::vector<std::string> modules;
};

TEST_F(PluginsTest, UnloadAllAnnouncesEachPluginAndEmptiesTheCatalogue) {
    folderPlugin("a", "Alpha");
    package("p.olmext", {1, pluginDescription("Packed")});
    Plugins plugins(context_);
    PluginMessageLog log;
    plugins.attach(&log);
    Plugins::Errors errors;
    plugins.loadPlugins({root_.string()}, errors, 3);
    plugins.unloadAll();
    plugins.detach(&log, true);

    EXPECT_EQ(log.kinds, (std::vector<int32_t>{3, 3, 2, 2}));
    EXPECT_EQ(log.modules, (std::vector<std::string>{"Alpha", "Packed", "Alpha", "Packed"}));
    EXPECT_TRUE(catalogue_.getModules().empty());
    EXPECT_TRUE(plugins.getRoots().empty());
}

} // namespace
} // namespace Ormel::Core
