// The core entries of system services, presets and custom usage events as a
// script reaches them, and the Core settings that say where web requests go.

#include "Core/CoreI/CoreApiTestSupport.h"

#include "Core/Analytics/AnalyticsSettings.h"
#include "Core/CoreI/AnalyticsApi.h"
#include "Core/CoreI/SystemApi.h"
#include "Core/OrmelCore.h"
#include "Core/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Ormel::Core::Testing {
namespace {

namespace CoreI = Ormel::CoreI;
using CoreI::String;

using SystemApiTest = JournalTest;

TEST_F(SystemApiTest, ColorOfAnIndexWrapsAroundTwentyFourBits) {
    const CoreI::Color first = CoreI::getColorFromIndex(0);
    EXPECT_DOUBLE_EQ(first.b, 128 / 255.0);
    EXPECT_EQ(first.r + first.g, 0.0);
    // -1 is 2^24 - 1 modulo 2^24: the one index that gives black.
    const CoreI::Color black = CoreI::getColorFromIndex(-1);
    EXPECT_EQ(black.r + black.g + black.b, 0.0);
    EXPECT_NE(takeOutput().find("executing command core.getColorFromIndex\nindex:\t -1\n"), std::string::npos);
}

TEST_F(SystemApiTest, OutputPathGoesToTheOutputFolderOnlyWhenItsOwnIsMissing) {
    ScratchFolder folder;
    OrmelCore* core = OrmelCore::instance();
    const std::string saved = core->getOutputDirectory();
    const std::string inFolder = folder.path() + "/model.glb";
    struct Case {
        const char* outputFolder;
        std::string fileName;
        std::string expected;
    };
    const Case cases[] = {
        {"", "model.glb", "model.glb"},
        {"", inFolder, inFolder},
        {"/pipeline/out", inFolder, inFolder},
        {"/pipeline/out", "model.glb", "/pipeline/out/model.glb"},
        {"/pipeline/out", "missing/model.glb", "/pipeline/out/missing/model.glb"},
    };
    for (const Case& c : cases) {
        core->setOutputDirectory(c.outputFolder);
        EXPECT_EQ(CoreI::getOutputFilePath(String(c.fileName)).str(), c.expected) << c.outputFolder;
    }
    core->setOutputDirectory(saved);
}

TEST_F(SystemApiTest, ProgramFacts) {
    // No tag was given to this Core.
    EXPECT_EQ(CoreI::getCustomVersionTag().str(), "Undefined");
    EXPECT_EQ(CoreI::getVersion().str(), OrmelCore::instance()->getVersion());
    EXPECT_EQ(CoreI::getProductDocumentationURL().str(), OrmelCore::instance()->getProductDocumentationURL());

    const CoreI::AvailableMemory memory = CoreI::availableMemory();
    EXPECT_GT(memory.totalPhys, 0);
    EXPECT_LE(memory.availPhys, memory.totalPhys);
    EXPECT_GT(memory.totalVirt, 0);
    EXPECT_LE(memory.availVirt, memory.totalVirt);

    EXPECT_EQ(interfaceError([] {
                  CoreI::exportFunctionDialogScreen(String("algo"), String("decimate"), String("dialog.png"));
              }),
              "No CoreGUI callback defined");
}

TEST_F(SystemApiTest, UpdateCheckWithoutHostAsksNobody) {
    const CoreI::UpdateCheck check = CoreI::checkForUpdates();
    EXPECT_FALSE(check.newVersionAvailable);
    EXPECT_EQ(check.newVersion.str(), "");
    EXPECT_EQ(check.newVersionLink.str(), "");
}

TEST_F(SystemApiTest, ClearingOtherSessionsIsRefusedWhenNobodyCanAnswer) {
    ScratchFolder folder;
    ScopedEnvironment tmp("OLM_TMP_DIR");
    tmp.set(folder.path());
    // An ended session's folder: its lock file can be taken.
    const std::string ended = folder.path() + "/" + std::string(64, 'q');
    std::filesystem::create_directories(ended);
    writeText(ended + "/session.lock", "");

    CoreI::clearOtherTemporaryDirectories();
    EXPECT_TRUE(std::filesystem::exists(ended));
    const std::string printed = takeOutput();
    EXPECT_NE(printed.find("Are you sure that no other process of ormel is running ?\ndefault answer is No\n"),
              std::string::npos)
        << printed;
}

TEST_F(SystemApiTest, CustomEventsAreRefusedToThisProductUnlessAnalyticsAreOff) {
    EXPECT_EQ(interfaceError([] { CoreI::pushAnalytic(String("name"), String("data")); }),
              "This product is not authorized to push analytics");
    setAnalytics(false);
    EXPECT_EQ(interfaceError([] { CoreI::pushAnalytic(String("name")); }), Tests::NO_EXCEPTION);
}

// ------------------------------------------------------------ settings

TEST(CoreWebSettingsTest, SettingsAreListedWithTheirDefaults) {
    std::vector<PropertyHandle> listed;
    OrmelCore::instance()->listProperties(listed);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"AnalyticsHost", "\"\""},      {"AnalyticsKey", "\"OrmelUsageEvents\""},
        {"UserName", "\"\""},           {"UserCompany", "\"\""},
        {"UserEmail", "\"\""},          {"SoftwareUpdateHost", "\"\""},
        {"CertificateAuthorityFile", "\"\""},
    };
    // They follow the Core's own settings; the plug-in package key comes last.
    ASSERT_GE(listed.size(), expected.size() + 1);
    const std::size_t first = listed.size() - expected.size() - 1;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(listed[first + i].getName(), expected[i].first);
        EXPECT_EQ(listed[first + i].getDefaultValue(), expected[i].second);
        EXPECT_EQ(listed[first + i].getOwner(), OrmelCore::instance());
    }
}

TEST(CoreWebSettingsTest, BadHostsAndKeysAreRefusedAndTheOldValueStays) {
    OrmelCore* core = OrmelCore::instance();
    CoreWebSettings& settings = CoreWebSettings::instance();
    struct Case {
        const char* name;
        const char* good;
        const char* bad;
    };
    const Case cases[] = {
        {"AnalyticsHost", "\"stats.example.org:8443\"", "\"evil.example.org/path?x=\""},
        {"AnalyticsHost", "\"[::1]:443\"", "\"user@evil.example.org\""},
        {"SoftwareUpdateHost", "\"updates.example.org\"", "\"https://updates.example.org\""},
        {"AnalyticsKey", "\"0123456789abcdef\"", "\"0123456789abcde\""},
        {"AnalyticsKey", "\"0123456789ABCDEF\"", "\"0123456789abcd/f\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.bad);
        PropertyHandle handle = core->getProperty(c.name);
        const std::string original = handle.getValueAsString();
        // As setModuleProperty does it: with the change notices.
        ASSERT_TRUE(handle.setValueAsString(c.good, true, false));
        try {
            handle.setValueAsString(c.bad, true, false);
            ADD_FAILURE() << "accepted";
        } catch (const ExceptionCore& error) {
            // The rejected value, a key above all, is not repeated.
            const std::string bad(c.bad);
            EXPECT_EQ(error.getMessage().find(bad.substr(1, bad.size() - 2)), std::string::npos);
        }
        EXPECT_EQ(handle.getValueAsString(), c.good);
        const WebSettings published = settings.get();
        const std::string good(c.good);
        const std::string unquoted = good.substr(1, good.size() - 2);
        EXPECT_TRUE(published.analyticsHost == unquoted || published.analyticsKey == unquoted ||
                    published.softwareUpdateHost == unquoted);
        ASSERT_TRUE(handle.setValueAsString(original, true, false));
    }
    EXPECT_EQ(settings.get().analyticsKey, DEFAULT_ANALYTICS_KEY);
    EXPECT_EQ(settings.get().analyticsHost, "");
}

} // namespace
} // namespace Ormel::Core::Testing
