// Installing plug-in packages and zipped plug-in folders into the Core's
// plug-in folders (no script host: the restart notice is logged).

#include "Core/Exception.h"
#include "Core/OrmelCore.h"
#include "Core/Plugins/CorePlugins.h"
#include "Core/Plugins/PluginSettings.h"
#include "Core/Plugins/PluginTestSupport.h"
#include "Core/System/SystemInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace Ormel::Core {
namespace {

namespace fs = std::filesystem;

class PluginInstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ormel-install-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        base_ = pattern;
        savedAppData_ = getEnv("APPDATA");
        savedAllUsers_ = getEnv("ALLUSERSPROFILE");
        setEnv("APPDATA", (base_ / "appdata").string());
        setEnv("ALLUSERSPROFILE", (base_ / "allusers").string());
        core_ = OrmelCore::instance();
        userPlugins_ = core_->getPluginsDirectory();
        ASSERT_EQ(userPlugins_.string().rfind((base_ / "appdata").string(), 0), 0u) << userPlugins_;
    }
    void TearDown() override {
        setEnv("APPDATA", savedAppData_);
        setEnv("ALLUSERSPROFILE", savedAllUsers_);
        fs::remove_all(base_);
    }

    // The message of the installation's failure; empty when it succeeded.
    std::string install(const fs::path& file, bool forAllUsers = false) {
        try {
            installPlugin(*core_, file.string(), forAllUsers, true);
            return {};
        } catch (const Exception& error) {
            return error.getMessage();
        }
    }
    std::vector<std::string> entries(const fs::path& folder) const {
        std::vector<std::string> names;
        if (fs::exists(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path base_;
    std::string savedAppData_;
    std::string savedAllUsers_;
    OrmelCore* core_ = nullptr;
    fs::path userPlugins_;
};

TEST_F(PluginInstallTest, PackagesAreCopiedToTheChosenFolder) {
    const std::vector<uint8_t> bytes = Testing::packageBytes(
        Testing::packageBody({1, Testing::pluginDescription("P")}), std::string(DEFAULT_PLUGIN_PACKAGE_KEY));
    Testing::writeBytes(base_ / "p.olmext", bytes);
    EXPECT_EQ(install(base_ / "p.olmext"), "");
    EXPECT_EQ(Testing::readBytes(userPlugins_ / "p.olmext"), std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(install(base_ / "p.olmext", true), "");
    EXPECT_TRUE(fs::exists(fs::path(core_->getAllUsersDataDirectory()) / "plugins" / "p.olmext"));

    const std::string wrongExtension = "Invalid plugin file : must have .olmext extension";
    Testing::writeText(base_ / "p.OLMEXT", "");
    EXPECT_EQ(install(base_ / "p.OLMEXT"), wrongExtension);
    EXPECT_EQ(install(base_ / "p.olmext.txt"), wrongExtension);
    EXPECT_EQ(install(base_ / "missing.olmext"), "Plugin installation failed");
    Testing::writeText(base_ / "..olmext", "");
    EXPECT_NE(install(base_ / "..olmext").find("Invalid plugin file name"), std::string::npos);
    EXPECT_EQ(entries(userPlugins_), std::vector<std::string>{"p.olmext"});
}

TEST_F(PluginInstallTest, ZippedFolderReplacesTheInstalledOne) {
    Testing::writeText(userPlugins_ / "tools" / "stale.txt", "old");
    Testing::writeText(userPlugins_ / "other" / "keep.txt", "");
    Testing::writeZip((base_ / "tools.zip").string(),
                      {{"tools/plugin.xml", Testing::pluginDescription("Tools")}, {"tools/scripts/run.py", ""}});
    EXPECT_EQ(install(base_ / "tools.zip", true), "");
    EXPECT_TRUE(fs::exists(userPlugins_ / "tools" / "plugin.xml"));
    EXPECT_TRUE(fs::exists(userPlugins_ / "tools" / "scripts" / "run.py"));
    EXPECT_FALSE(fs::exists(userPlugins_ / "tools" / "stale.txt"));
    EXPECT_TRUE(fs::exists(userPlugins_ / "other" / "keep.txt"));
    EXPECT_FALSE(fs::exists(fs::path(core_->getAllUsersDataDirectory()) / "plugins")) << "always per user";
    EXPECT_EQ(entries(userPlugins_ / "__modules__"), std::vector<std::string>{}) << "no staging folder is left";
}

TEST_F(PluginInstallTest, UnsafeArchivesChangeNothing) {
    Testing::writeText(userPlugins_ / "tools" / "plugin.xml", "installed");
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> archives = {
        {"escape.zip", {{"escape/plugin.xml", ""}, {"../x", "outside"}}},
        {"deep.zip", {{"tools/plugin.xml", "new"}, {"tools/../../y", "outside"}}},
        {"...zip", {{"z/plugin.xml", ""}}},
        {".zip", {{"z/plugin.xml", ""}}},
        {"mods.zip", {{"__modules__/evil.py", ""}}},
    };
    for (const auto& [name, content] : archives) {
        SCOPED_TRACE(name);
        Testing::writeZip((base_ / name).string(), content);
        EXPECT_NE(install(base_ / name), "");
    }
    EXPECT_EQ(entries(userPlugins_), (std::vector<std::string>{"__modules__", "tools"}));
    EXPECT_EQ(Testing::readBytes(userPlugins_ / "tools" / "plugin.xml"), "installed");
    EXPECT_EQ(entries(userPlugins_ / "__modules__"), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(fs::path(userPlugins_).parent_path() / "x"));
    EXPECT_FALSE(fs::exists(fs::path(userPlugins_).parent_path() / "y"));
}

} // namespace
} // namespace Ormel::Core
