// Plug-ins that would not load, or would take another plug-in's place, are
// refused with their reason before anything is installed; plug-in folders are
// trusted only where nobody else could have put their files.

#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Core/Plugins/CorePlugins.h"
#include "Core/Plugins/PluginSettings.h"
#include "Core/Plugins/PluginTestSupport.h"
#include "Core/System/SystemInfo.h"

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

std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PluginRefusalTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ormel-refusal-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        base_ = pattern;
        savedAppData_ = getEnv("APPDATA");
        setEnv("APPDATA", (base_ / "appdata").string());
        core_ = OrmelCore::instance();
        userPlugins_ = core_->getPluginsDirectory();
        key_ = std::string(DEFAULT_PLUGIN_PACKAGE_KEY);
    }
    void TearDown() override {
        setEnv("APPDATA", savedAppData_);
        fs::remove_all(base_);
    }

    std::string install(const fs::path& file) {
        try {
            installPlugin(*core_, file.string(), false, true);
            return {};
        } catch (const Exception& error) {
            return error.getMessage();
        }
    }
    fs::path package(const std::string& name, const std::vector<uint8_t>& bytes) {
        Testing::writeBytes(base_ / name, bytes);
        return base_ / name;
    }

    fs::path base_;
    std::string savedAppData_;
    OrmelCore* core_ = nullptr;
    fs::path userPlugins_;
    std::string key_;
};

TEST_F(PluginRefusalTest, PackagesThatWouldNotLoadAreNotCopied) {
    const std::vector<uint8_t> body = Testing::packageBody({1, pluginDescription("Good")});
    PackageContent hugeCount(2, pluginDescription("Counts"));
    hugeCount.scriptCount = 0xFFFFFFF0u;
    PackageContent wideIcon(2, pluginDescription("Icons"));
    // Sides and channels whose product wraps to 0 in 64 bits.
    PluginIcon icon;
    icon.width = 0x40000000;
    icon.height = 0x40000000;
    icon.channelCount = 0x10;
    icon.bitsPerChannel = 8 * 0x400000;
    wideIcon.icons.emplace_back("i.png", icon);
    // The core's catalogue already has a module of that name.
    core_->getCatalogue().addModule(std::make_unique<ModuleDesc>("Taken", false));
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Row rows[] = {
        {"empty.olmext", {}, "damaged"},
        {"truncated.olmext", Testing::packageBytes(std::vector<uint8_t>(body.begin(), body.end() - 5), key_), "unable to read"},
        {"counts.olmext", Testing::packageBytes(Testing::packageBody(hugeCount), key_), "damaged"},
        {"icon.olmext", Testing::packageBytes(Testing::packageBody(wideIcon), key_), "damaged"},
        {"xml.olmext", Testing::packageBytes(Testing::packageBody({1, "<module name='Bad'><function"}), key_), ""},
        {"taken.olmext", Testing::packageBytes(Testing::packageBody({1, pluginDescription("Taken")}), key_),
         "A module with this name (Taken) already exists"},
        {"entities.olmext",
         Testing::packageBytes(
             Testing::packageBody({1, "<!DOCTYPE m [<!ENTITY a 'ha'><!ENTITY b '&a;&a;&a;'>]><module name='&b;'/>"}),
             key_),
         "entity declarations are not accepted"},
        {"dots.olmext", Testing::packageBytes(Testing::packageBody({1, pluginDescription("../x")}), key_), ""},
        {"script.olmext",
         Testing::packageBytes(Testing::packageBody({1, pluginDescription("Script", "run", "../../../x.py")}), key_),
         "Invalid script file name ../../../x.py in Script.run"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string message = install(package(row.name, row.bytes));
        EXPECT_NE(message, "");
        EXPECT_NE(message.find(row.reason), std::string::npos) << message;
    }
    core_->getCatalogue().removeModule(core_->getCatalogue().findModule("Taken"));
    EXPECT_EQ(entries(userPlugins_), std::vector<std::string>{});
    EXPECT_EQ(core_->getCatalogue().findModule("Good"), nullptr);

    // The same package, whole, installs.
    EXPECT_EQ(install(package("good.olmext", Testing::packageBytes(body, key_))), "");
    EXPECT_EQ(entries(userPlugins_), std::vector<std::string>{"good.olmext"});
}

TEST_F(PluginRefusalTest, AZippedPluginIsOneFolderNamedAfterTheArchive) {
    Testing::writeText(userPlugins_ / "other" / "plugin.xml", pluginDescription("Other"));
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> archives = {
        {"tools.zip", {{"tools/plugin.xml", pluginDescription("Tools")}, {"other/plugin.xml", "replaced"}}},
        {"tools.zip", {{"other/plugin.xml", pluginDescription("Tools")}}},
        {"tools.zip", {{"tools/plugin.xml", pluginDescription("Tools")}, {"stray.txt", ""}}},
        {"tools.zip", {{"tools/plugin.xml", "<module"}}},
        {"tools.zip", {{"tools/plugin.xml", pluginDescription("Tools", "run", "/etc/x.py")}}},
    };
    for (const auto& [name, content] : archives) {
        Testing::writeZip((base_ / name).string(), content);
        EXPECT_NE(install(base_ / name), "");
        EXPECT_EQ(entries(userPlugins_), (std::vector<std::string>{"__modules__", "other"}));
        EXPECT_EQ(entries(userPlugins_ / "__modules__"), std::vector<std::string>{});
    }
    EXPECT_EQ(Testing::readBytes(userPlugins_ / "other" / "plugin.xml"), pluginDescription("Other"));
}

TEST_F(PluginRefusalTest, EverythingAFolderPluginRunsFollowsTheLocationRule) {
    ModuleDescList catalogue;
    DescriptionTexts texts;
    PluginContext context;
    context.catalogue = &catalogue;
    context.descriptionTexts = &texts;
    context.userPluginsFolder = (base_ / "user").string();
    const fs::path root = base_ / "root";
    struct Row {
        const char* what;
        void (*plant)(const fs::path& plugin);
        const char* reason;
    };
    const Row rows[] = {
        {"scripts open to all", [](const fs::path& p) { ::chmod((p / "scripts").c_str(), 0777); },
         "scripts refused: other users can write to it"},
        {"a script open to all", [](const fs::path& p) { ::chmod((p / "scripts" / "run.py").c_str(), 0666); },
         "run.py refused: other users can write to it"},
        {"a script that is a link",
         [](const fs::path& p) {
             fs::remove(p / "scripts" / "run.py");
             fs::create_symlink("/etc/hostname", p / "scripts" / "run.py");
         },
         "run.py refused: it is a symbolic link"},
        {"modules open to all",
         [](const fs::path& p) {
             fs::create_directories(p / "modules");
             ::chmod((p / "modules").c_str(), 0777);
         },
         "modules refused: other users can write to it"},
        {"a description open to all", [](const fs::path& p) { ::chmod((p / "plugin.xml").c_str(), 0666); },
         "plugin.xml refused: other users can write to it"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(root);
        const fs::path plugin = root / "tools";
        Testing::writeText(plugin / "plugin.xml", pluginDescription("Tools"));
        Testing::writeText(plugin / "scripts" / "run.py", "print('run')\n");
        for (const fs::path& path : {plugin, plugin / "scripts"})
            ::chmod(path.c_str(), 0755);
        for (const fs::path& path : {plugin / "plugin.xml", plugin / "scripts" / "run.py"})
            ::chmod(path.c_str(), 0644);
        ASSERT_NO_THROW(Plugin(plugin.string(), 3, context)) << "the plug-in as made loads";
        row.plant(plugin);
        try {
            Plugin(plugin.string(), 3, context);
            ADD_FAILURE() << "loaded";
        } catch (const Exception& error) {
            EXPECT_NE(error.getMessage().find(row.reason), std::string::npos) << error.getMessage();
        }
        EXPECT_EQ(catalogue.findModule("Tools"), nullptr);
    }
}

} // namespace
} // namespace Ormel::Core
