// The Core settings: their listing and descriptions, and what a change of
// each does. Changes touch process-wide state (the worker pool, the logger,
// the event registry), so they run in fresh processes (see
// CoreProcessTestSupport.h).

#include "Core/Events/CoreEventManager.h"
#include "Core/Exception.h"
#include "Core/Logging/Log.h"
#include "Core/Logging/Logger.h"
#include "Core/OrmelCore.h"
#include "Core/Threads/Parallel.h"
#include "Core/Plugins/PluginSettings.h"
#include "Core/Entities/Property.h"
#include "Core/System/SystemInfo.h"

#include "Core/CoreProcessTestSupport.h"
#include "ErrorMessages.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <latch>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Ormel::Core;
using namespace Ormel::Core::Testing;

PropertyHandle setting(const std::string& name) {
    return OrmelCore::instance()->getProperty(name);
}

// As a script's setModuleProperty does it: with the change notices.
bool setSetting(const std::string& name, const std::string& text) {
    return setting(name).setValueAsString(text, true, false);
}

struct SettingRow {
    const char* name;
    std::int32_t typeCode;
    std::string defaultText;
};

std::vector<SettingRow> expectedSettings() {
    return {
        {"EnableEventManagerAsync", PropertyTypeCode::Boolean, "False"},
        {"SoftwareUpdateNotifications", PropertyTypeCode::Boolean, "True"},
        {"ThreadCount", PropertyTypeCode::Integer, std::to_string(getProcessorCount())},
        {"EnableDebugLog", PropertyTypeCode::Boolean, "False"},
        {"EnableUndoRedo", PropertyTypeCode::Boolean, "False"},
        {"EnableAnalytics", PropertyTypeCode::Boolean, "True"},
        {"AnalyticsHost", PropertyTypeCode::String, "\"\""},
        {"AnalyticsKey", PropertyTypeCode::String, "\"OrmelUsageEvents\""},
        {"UserName", PropertyTypeCode::String, "\"\""},
        {"UserCompany", PropertyTypeCode::String, "\"\""},
        {"UserEmail", PropertyTypeCode::String, "\"\""},
        {"SoftwareUpdateHost", PropertyTypeCode::String, "\"\""},
        {"CertificateAuthorityFile", PropertyTypeCode::FilePath, "\"\""},
        {"PluginPackageKey", PropertyTypeCode::String, quoteEscaped(DEFAULT_PLUGIN_PACKAGE_KEY)},
    };
}

TEST(CoreSettingsTest, TheSettingsAreListedInOrderWithTheirDescriptions) {
    OrmelCore* core = OrmelCore::instance();
    std::vector<PropertyHandle> listed;
    core->listProperties(listed);
    const std::vector<SettingRow> rows = expectedSettings();
    ASSERT_EQ(listed.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SettingRow& row = rows[i];
        SCOPED_TRACE(row.name);
        const PropertyHandle& handle = listed[i];
        EXPECT_EQ(handle.getName(), row.name);
        EXPECT_EQ(handle.getOwner(), core);
        EXPECT_EQ(handle.getTypeCode(), row.typeCode);
        EXPECT_EQ(handle.getDefaultValue(), row.defaultText);
        EXPECT_EQ(handle.getGroup(), "");
        EXPECT_TRUE(handle.isEditable());
        EXPECT_FALSE(handle.isVirtual());
        EXPECT_FALSE(handle.isTextStored());

        // The setting's virtual property holds a copy that describes itself
        // the same way and leaves the Core's member alone.
        std::unique_ptr<VirtualProperty> copy(handle.cloneValue());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getName(), row.name);
        PropertyHandle virtualHandle = copy->makeHandle(core);
        EXPECT_TRUE(virtualHandle.isVirtual());
        EXPECT_EQ(virtualHandle.getName(), row.name);
        EXPECT_EQ(virtualHandle.getTypeCode(), row.typeCode);
        EXPECT_EQ(virtualHandle.getDefaultValue(), row.defaultText);
        EXPECT_EQ(virtualHandle.getGroup(), "");
        EXPECT_TRUE(virtualHandle.isEditable());
        EXPECT_EQ(virtualHandle.getValueAsString(), handle.getValueAsString());
        std::unique_ptr<VirtualProperty> copyOfCopy(copy->clone());
        EXPECT_EQ(copyOfCopy->toString(), copy->toString());

        const std::string before = handle.getValueAsString();
        const std::string other = row.typeCode == PropertyTypeCode::Boolean   ? (before == "True" ? "False" : "True")
                                  : row.typeCode == PropertyTypeCode::Integer ? std::to_string(getProcessorCount() + 3)
                                                                              : "\"abcdefghij123456\"";
        ASSERT_TRUE(virtualHandle.setValueAsString(other, false, false));
        EXPECT_EQ(virtualHandle.getValueAsString(), other);
        EXPECT_EQ(handle.getValueAsString(), before);
    }
}

void initialValues() {
    ChildChecks checks;
    for (const SettingRow& row : expectedSettings())
        checks.expectEqual(setting(row.name).getValueAsString(), row.defaultText, row.name);
    OrmelCore* core = OrmelCore::instance();
    checks.expect(!core->isEventManagerAsync() && core->isSoftwareUpdateNotificationsEnabled() &&
                      !core->isDebugLogEnabled() && !core->isUndoRedoEnabled() && core->isAnalyticsEnabled(),
                  "typed getters");
    checks.expectEqual(std::to_string(core->getThreadCount()), std::to_string(getProcessorCount()),
                       "getThreadCount");
    checks.finish();
}

TEST(CoreSettingsDeathTest, EverySettingStartsFromItsDefault) {
    ORMEL_EXPECT_IN_FRESH_PROCESS(initialValues());
}

// Keeps the pool's only worker busy and one more job queued behind it until
// release() (or the end of the object).
class QueuedJobs {
public:
    QueuedJobs() {
        group_.run([this] {
            started_.count_down();
            release_.wait();
        });
        started_.wait();
        group_.run([] {});
    }
    QueuedJobs(const QueuedJobs&) = delete;
    QueuedJobs& operator=(const QueuedJobs&) = delete;
    ~QueuedJobs() { release(); }
    void release() {
        if (!released_) {
            released_ = true;
            release_.count_down();
            group_.wait();
        }
    }

private:
    std::latch started_{1};
    std::latch release_{1};
    bool released_ = false;
    Parallel group_;
};

void threadCountChanges() {
    ChildChecks checks;
    StartFolder folder;
    OrmelCore::instance()->start("OrmelStudio", "2020.2.2.18", "");

    // Nothing has used the pool yet: the first count creates it.
    checks.expect(setSetting("ThreadCount", "2"), "ThreadCount 2 accepted");
    checks.expectEqual(std::to_string(Parallel::Pool::instance()->getWorkerCount()), "1", "workers for 2");
    checks.expect(setSetting("ThreadCount", "4"), "ThreadCount 4 accepted");
    checks.expectEqual(std::to_string(Parallel::Pool::instance()->getWorkerCount()), "3", "workers for 4");

    // While jobs wait the pool refuses; the setting keeps the new value.
    checks.expect(setSetting("ThreadCount", "2"), "back to 2");
    {
        QueuedJobs queued;
        checks.expectEqual(Ormel::Tests::messageOf<Ormel::ExceptionCore>([] { setSetting("ThreadCount", "6"); }),
                           "Ormel Studio must be restarted to apply this change\n", "refusal while jobs are queued");
        checks.expectEqual(setting("ThreadCount").getValueAsString(), "6", "value kept after the refusal");
        checks.expectEqual(std::to_string(Parallel::Pool::instance()->getWorkerCount()), "1", "workers kept");
    }

    // A count without a single thread is refused and the count in force
    // comes back.
    for (const char* text : {"0", "-3"}) {
        checks.expect(Ormel::Tests::messageOf<Ormel::ExceptionCore>([text] { setSetting("ThreadCount", text); }) != Ormel::Tests::NO_EXCEPTION,
                      std::string("ThreadCount ") + text + " refused");
        checks.expectEqual(setting("ThreadCount").getValueAsString(), "6", std::string("after ") + text);
    }
    // Each worker is a system thread: thousands of them are refused before
    // any is started.
    for (const char* text : {"1025", "100000", "2147483647"}) {
        checks.expectEqual(Ormel::Tests::messageOf<Ormel::ExceptionCore>([text] { setSetting("ThreadCount", text); }),
                           std::string("invalid ThreadCount ") + text + ": at most 1024 threads are allowed",
                           std::string("ThreadCount ") + text);
        checks.expectEqual(setting("ThreadCount").getValueAsString(), "6", std::string("after ") + text);
    }
    // Text that is no number leaves everything as it was.
    checks.expect(!setSetting("ThreadCount", "many"), "'many' not converted");
    checks.expectEqual(setting("ThreadCount").getValueAsString(), "6", "after 'many'");

    checks.expect(setSetting("ThreadCount", "3"), "ThreadCount 3 with nothing queued");
    checks.expectEqual(std::to_string(Parallel::Pool::instance()->getWorkerCount()), "2", "workers for 3");
    checks.finish();
}

TEST(CoreSettingsDeathTest, ThreadCountCreatesOrResizesThePoolUnlessJobsAreQueued) {
    ORMEL_EXPECT_IN_FRESH_PROCESS(threadCountChanges());
}

void debugLogChanges() {
    ChildChecks checks;
    StartFolder folder;
    const std::string consolePath = folder.root + "/console.txt";
    const int console = ::open(consolePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(console, STDOUT_FILENO);
    OrmelCore::instance()->start("Ormel", "2020.2.2.18", "");
    const std::uint32_t debugBit = 1u << DEBUG_LOG;
    Logger& logger = Logger::instance();
    const std::uint32_t consoleMask = logger.getConsoleVerbose();
    const std::uint32_t fileMask = logger.getLogFileVerbose();

    printDebugLog("debug before\n");
    checks.expect(setSetting("EnableDebugLog", "True"), "on");
    checks.expect((logger.getSessionLogFileVerbose() & debugBit) != 0, "session-log mask has the debug-log level");
    printDebugLog("debug while on\n");
    for (int i = 0; i < 2; ++i) {
        checks.expect(setSetting("EnableDebugLog", "False"), "off");
        checks.expect((logger.getSessionLogFileVerbose() & debugBit) == 0,
                      "session-log mask without the debug-log level");
    }
    printDebugLog("debug after\n");
    checks.expect(logger.getConsoleVerbose() == consoleMask && logger.getLogFileVerbose() == fileMask,
                  "the other masks are left alone");
    std::fflush(stdout);

    const std::string log = readWholeFile(folder.appData + "/Ormel/lastSession.log");
    checks.expectContains(log, "debug while on\n", "session log");
    checks.expectLacks(log, "debug before", "session log");
    checks.expectLacks(log, "debug after", "session log");
    checks.expectLacks(readWholeFile(consolePath), "debug", "console");
    checks.finish();
}

TEST(CoreSettingsDeathTest, EnableDebugLogAddsDebugMessagesToTheSessionLogOnly) {
    ORMEL_EXPECT_IN_FRESH_PROCESS(debugLogChanges());
}

struct FollowerCase {
    const char* name;
    std::function<bool()> inEffect;
};

// Each setting that something else reads follows the property both ways.
void followers() {
    ChildChecks checks;
    OrmelCore* core = OrmelCore::instance();
    const FollowerCase cases[] = {
        {"EnableUndoRedo", [core] { return core->getUndoRedoManager().isEnabled(); }},
        {"EnableEventManagerAsync", [] { return CoreEventManager::instance()->isAsync(); }},
        {"EnableAnalytics", [core] { return core->isAnalyticsEnabled(); }},
        {"SoftwareUpdateNotifications", [core] { return core->isSoftwareUpdateNotificationsEnabled(); }},
    };
    for (const FollowerCase& row : cases) {
        for (const char* text : {"True", "False", "False", "True"}) {
            checks.expect(setSetting(row.name, text), std::string(row.name) + " " + text);
            checks.expect(row.inEffect() == (std::string(text) == "True"),
                          std::string(row.name) + " in effect after " + text);
        }
    }
    // Text that is no boolean changes nothing.
    checks.expect(!setSetting("EnableUndoRedo", "perhaps"), "'perhaps' not converted");
    checks.expect(core->getUndoRedoManager().isEnabled(), "undo recording unchanged");
    checks.finish();
}

TEST(CoreSettingsDeathTest, SettingsReadElsewhereFollowTheirProperty) {
    ORMEL_EXPECT_IN_FRESH_PROCESS(followers());
}

} // namespace
