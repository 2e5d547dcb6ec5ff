// Reading and writing properties of entities and modules as text: text kinds
// lose their stored quoting on the way out and gain it on the way in, custom
// properties take a prefix when a built-in one has their name, and lookups
// over lists fall back to the default value instead of failing.

#include "CoreApiTestSupport.h"

#include "Core/CoreI/PropertiesApi.h"
#include "Core/OrmelCore.h"

namespace Ormel::Core::Testing {
namespace {

namespace CoreI = Ormel::CoreI;
using CoreI::String;

std::vector<std::string> texts(const CoreI::StringList& list) {
    std::vector<std::string> result;
    for (const String& text : list)
        result.push_back(text.str());
    return result;
}

TEST_F(CoreApiTest, TextKindsRoundTripWithoutTheirQuotes) {
    auto* tagged = new TaggedEntity();
    const std::uint32_t id = tagged->getId();
    const struct {
        const char* property;
        std::string given;
        std::string stored;
    } cases[] = {
        {"Name", "plain", "\"plain\""},
        {"Name", "say \"hi\"", "\"say \\\"hi\\\"\""},
        {"Path", "C:\\data\\a.glb", "\"C:\\\\data\\\\a.glb\""},
        {"Name", "", "\"\""},
        {"Count", "12", "12"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.given);
        EXPECT_EQ(CoreI::setProperty(id, String(row.property), String(row.given)).str(), row.given);
        EXPECT_EQ(tagged->getProperty(row.property).getValueAsString(), row.stored);
        EXPECT_EQ(CoreI::getProperty(id, String(row.property)).str(), row.given);
    }
    EXPECT_EQ(CoreI::getProperty(id, String("Id")).str(), std::to_string(id));
}

TEST_F(CoreApiTest, SettingTheCurrentValueRecordsNoChange) {
    auto* tagged = new TaggedEntity();
    CoreI::setProperty(tagged->getId(), String("Count"), String("3"));
    tagged->changes.clear();
    EXPECT_EQ(CoreI::setProperty(tagged->getId(), String("Count"), String("3")).str(), "3");
    EXPECT_TRUE(tagged->changes.empty());
}

TEST_F(CoreApiTest, CustomPropertiesTakeAPrefixBehindBuiltInNames) {
    auto* tagged = new TaggedEntity();
    const std::uint32_t id = tagged->getId();
    EXPECT_TRUE(CoreI::supportCustomProperties(id));
    EXPECT_FALSE(CoreI::supportCustomProperties((new Thing())->getId()));

    CoreI::addCustomProperty(id, String("Name"), String("shadow"));
    CoreI::addCustomProperty(id, String("note"));
    EXPECT_EQ(CoreI::getProperty(id, String("note")).str(), "");
    // Added twice: one property, the second value wins.
    CoreI::addCustomProperty(id, String("note"), String("first"));
    CoreI::addCustomProperty(id, String("note"), String("a \"quoted\" one"));
    EXPECT_EQ(texts(CoreI::listProperties(id)),
              (std::vector<std::string>{"Custom:Name", "note", "Id", "Name", "Path", "Count"}));
    EXPECT_EQ(CoreI::getProperty(id, String("note")).str(), "a \"quoted\" one");
    EXPECT_EQ(CoreI::getProperty(id, String("Custom:Name")).str(), "shadow");
    EXPECT_EQ(CoreI::getProperty(id, String("Name")).str(), "");

    EXPECT_EQ(interfaceError([&] { CoreI::removeCustomProperty(id, String("Name")); }),
              "cannot remove the user property 'Name' because it does not exists");
    CoreI::removeCustomProperty(id, String("Custom:Name"));
    EXPECT_FALSE(CoreI::hasProperty(id, String("Custom:Name")));
    EXPECT_TRUE(CoreI::hasProperty(id, String("note")));
    EXPECT_TRUE(CoreI::hasProperty(id, String("Count")));
    EXPECT_FALSE(CoreI::hasProperty(id, String("count")));
}

TEST_F(CoreApiTest, GetPropertiesFallsBackToTheDefaultPerIdentifier) {
    auto* first = new TaggedEntity();
    auto* plain = new Thing();
    auto* last = new TaggedEntity();
    first->addUserProperty("colour", PropertyTypeCode::String).setValueAsString("\"red\"", false, false);
    last->addUserProperty("colour", PropertyTypeCode::String).setValueAsString("\"blue\"", false, false);
    const CoreI::EntityList ids{first->getId(), 0, plain->getId(), 999, last->getId()};
    EXPECT_EQ(texts(CoreI::getProperties(ids, String("colour"), String("none"))),
              (std::vector<std::string>{"red", "none", "none", "none", "blue"}));
    EXPECT_EQ(texts(CoreI::getProperties(CoreI::EntityList{0}, String("colour"))),
              (std::vector<std::string>{""}));
    EXPECT_TRUE(CoreI::getProperties(CoreI::EntityList{}, String("colour")).empty());
}

TEST_F(CoreApiTest, ModuleSettingsAreReadAndWrittenByModuleName) {
    const std::vector<std::string> names = texts(CoreI::listModuleProperties(String("Core")));
    EXPECT_EQ(names, (std::vector<std::string>{"EnableEventManagerAsync", "SoftwareUpdateNotifications",
                                               "ThreadCount", "EnableDebugLog", "EnableUndoRedo",
                                               "EnableAnalytics", "AnalyticsHost", "AnalyticsKey", "UserName",
                                               "UserCompany", "UserEmail", "SoftwareUpdateHost",
                                               "CertificateAuthorityFile", "PluginPackageKey"}));
    EXPECT_EQ(CoreI::getModuleProperty(String("Core"), String("EnableDebugLog")).str(), "False");
    EXPECT_EQ(CoreI::setModuleProperty(String("Core"), String("EnableDebugLog"), String("True")).str(),
              "True");
    EXPECT_TRUE(OrmelCore::instance()->isDebugLogEnabled());
    EXPECT_EQ(CoreI::setModuleProperty(String("Core"), String("EnableDebugLog"), String("False")).str(),
              "False");
    EXPECT_FALSE(OrmelCore::instance()->isDebugLogEnabled());
}

TEST_F(CoreApiTest, PropertyCallsAreJournalledWithEntitiesMarked) {
    auto* tagged = new TaggedEntity();
    FakeMetering metering;
    Metering::install(&metering);
    CoreI::setProperty(tagged->getId(), String("Name"), String("x \"y\""));
    Metering::install(nullptr);
    ASSERT_EQ(metering.starts.size(), 1u);
    EXPECT_EQ(metering.starts[0].function, "setProperty");
    EXPECT_EQ(metering.starts[0].names,
              (std::vector<std::string>{"entity", "propertyName", "propertyValue"}));
    EXPECT_EQ(metering.starts[0].marks, (std::vector<bool>{true, false, false}));
    // Printed between double quotes as it is.
    EXPECT_NE(takeOutput().find("propertyValue:\t \"x \"y\"\"\n"), std::string::npos);
}

} // namespace
} // namespace Ormel::Core::Testing
