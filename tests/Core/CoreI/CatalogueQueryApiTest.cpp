// The catalogue read through the core entries: modules, groups, functions and
// events as independent interface records, filled from the core module's own
// description.

#include "CoreApiTestSupport.h"

#include "Core/Catalogue/InterfaceDescriptionReader.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/CoreI/CatalogueQueryApi.h"
#include "Core/OrmelCore.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include "SourcePaths.h"

namespace Ormel::Core::Testing {
namespace {

namespace CoreI = Ormel::CoreI;
using CoreI::String;

class CatalogueQueryApiTest : public JournalTest {
protected:
    // The core module's description and a few empty modules, whose names
    // show the byte order, enter the Core's catalogue once for the suite and
    // leave it afterwards.
    static void SetUpTestSuite() {
        ModuleDescList& catalogue = OrmelCore::instance()->getCatalogue();
        const std::filesystem::path source =
            Tests::sourcePath("");
        auto core = std::make_unique<ModuleDesc>("Core", false);
        ModuleDescReader(*core).readFile((source / "src" / "Core" / "Core.xml").string(), DescriptionTexts());
        catalogue.addModule(std::move(core));
        for (const char* name : {"Scene", "Algo", "Scenario", "AI"})
            catalogue.addModule(std::make_unique<ModuleDesc>(name, false));
    }
    static void TearDownTestSuite() {
        ModuleDescList& catalogue = OrmelCore::instance()->getCatalogue();
        while (!catalogue.getModules().empty())
            catalogue.removeModule(catalogue.getModules().begin()->first);
    }
};

std::vector<std::string> names(const auto& records) {
    std::vector<std::string> result;
    for (const auto& record : records)
        result.push_back(record.name.str());
    return result;
}

TEST_F(CatalogueQueryApiTest, ModulesComeInByteOrderOfTheirNames) {
    const CoreI::StringList modules = CoreI::getModulesName();
    std::vector<std::string> listed;
    for (const String& name : modules)
        listed.push_back(name.str());
    EXPECT_EQ(listed, (std::vector<std::string>{"AI", "Algo", "Core", "Scenario", "Scene"}));
    EXPECT_EQ(names(CoreI::getModules()), listed);
}

TEST_F(CatalogueQueryApiTest, GroupsStartWithTheUnnamedOneAndUnknownGroupsAreAdded) {
    const CoreI::GroupDescList groups = CoreI::getGroups(String("Core"));
    ASSERT_GE(groups.size(), 3u);
    EXPECT_EQ(groups[0].name.str(), "");
    EXPECT_EQ(names(groups[0].functions),
              (std::vector<std::string>{"cloneEntity", "crash", "deleteEntities", "generateHTMLDocumentation",
                                        "resetSession", "unsavedUserChanges", "updateDocumentation"}));
    EXPECT_EQ(groups[1].name.str(), "Desc");
    EXPECT_EQ(groups[2].name.str(), "UI");
    EXPECT_EQ(names(CoreI::getFunctions(String("Core"), String("UI"))),
              (std::vector<std::string>{"askString", "askYesNo", "choose", "isInteractiveMode", "message",
                                        "setInteractiveMode"}));

    const CoreI::GroupDesc added = CoreI::getGroup(String("Core"), String("noSuchGroup"));
    EXPECT_EQ(added.name.str(), "noSuchGroup");
    EXPECT_EQ(added.description.str(), "");
    EXPECT_TRUE(added.functions.empty());
    const std::vector<std::string> after = names(CoreI::getGroups(String("Core")));
    EXPECT_NE(std::find(after.begin(), after.end(), "noSuchGroup"), after.end());
}

TEST_F(CatalogueQueryApiTest, FunctionRecordsCarryParametersAndTheirTypes) {
    const CoreI::FunctionDesc getGroup = CoreI::getFunction(String("Core"), String("getGroup"));
    EXPECT_EQ(getGroup.name.str(), "getGroup");
    EXPECT_EQ(getGroup.module.str(), "Core");
    ASSERT_EQ(getGroup.parameters.size(), 2u);
    EXPECT_EQ(names(getGroup.parameters), (std::vector<std::string>{"moduleName", "groupName"}));
    EXPECT_EQ(getGroup.parameters[0].type.kind, CoreI::typeDescCode(CoreI::TypeDescType::BASE));
    EXPECT_EQ(getGroup.parameters[0].type.baseType.name.str(), "String");
    EXPECT_EQ(getGroup.parameters[0].type.baseType.module.str(), "Core");
    EXPECT_EQ(getGroup.returns.size(), 1u);

    // An alias is named after the type it ends at.
    const CoreI::FunctionDesc hasProperty = CoreI::getFunction(String("Core"), String("hasProperty"));
    ASSERT_EQ(hasProperty.returns.size(), 1u);
    const CoreI::TypeDesc& boolean = hasProperty.returns[0].type;
    EXPECT_EQ(boolean.kind, CoreI::typeDescCode(CoreI::TypeDescType::ALIAS));
    EXPECT_EQ(boolean.aliasType.name.str(), "Bool");
    EXPECT_EQ(boolean.aliasType.alias.str(), "Bool");

    const CoreI::FunctionDesc deleteEntities = CoreI::getFunction(String("Core"), String("deleteEntities"));
    ASSERT_EQ(deleteEntities.parameters.size(), 1u);
    const CoreI::TypeDesc& list = deleteEntities.parameters[0].type;
    EXPECT_EQ(list.kind, CoreI::typeDescCode(CoreI::TypeDescType::LIST));
    EXPECT_EQ(list.listType.name.str(), "Ormel::CoreI::List< Entity >");
    EXPECT_EQ(list.listType.listType.str(), "Entity");

    const CoreI::FunctionDesc addConsoleVerbose =
        CoreI::getFunction(String("Core"), String("addConsoleVerbose"));
    const CoreI::TypeDesc& verbose = addConsoleVerbose.parameters[0].type;
    EXPECT_EQ(verbose.kind, CoreI::typeDescCode(CoreI::TypeDescType::ENUM));
    std::vector<std::string> labels;
    for (const String& label : verbose.enumType.labels)
        labels.push_back(label.str());
    EXPECT_EQ(labels, (std::vector<std::string>{"ERR", "WARNING", "INFO", "SCRIPT"}));
    EXPECT_EQ(std::vector<std::int32_t>(verbose.enumType.values.begin(), verbose.enumType.values.end()),
              (std::vector<std::int32_t>{0, 1, 2, 5}));
    EXPECT_EQ(verbose.enumType.valueType.str(), "Long");

    EXPECT_EQ(interfaceError([] { CoreI::getFunction(String("Core"), String("noSuchFunction")); }),
              "Unknown function Core.noSuchFunction");
}

TEST_F(CatalogueQueryApiTest, StructureTypesListTheirFieldsWithReadableNames) {
    // getColorFromIndex returns a Color, whose fields have no display names.
    const CoreI::FunctionDesc function = CoreI::getFunction(String("Core"), String("getColorFromIndex"));
    ASSERT_EQ(function.returns.size(), 1u);
    const CoreI::TypeDesc& color = function.returns[0].type;
    ASSERT_EQ(color.kind, CoreI::typeDescCode(CoreI::TypeDescType::STRUCT));
    EXPECT_EQ(color.structType.name.str(), "Color");
    EXPECT_EQ(color.structType.type, CoreI::typeDescCode(CoreI::TypeDescType::STRUCT));
    EXPECT_EQ(names(color.structType.fields), (std::vector<std::string>{"R", "G", "B"}));
    for (const CoreI::Field& field : color.structType.fields) {
        EXPECT_EQ(field.type.str(), "Double");
        EXPECT_EQ(field.defaultValue.str(), "1");
    }
}

TEST_F(CatalogueQueryApiTest, EventRecordsAndIndependentCopies) {
    const CoreI::EventDesc event = CoreI::getEvent(String("Core"), String("ProgressChanged"));
    EXPECT_EQ(event.module.str(), "Core");
    EXPECT_EQ(event.name.str(), "ProgressChanged");
    EXPECT_EQ(event.description.str(), "emits the progress of the progress bar");
    ASSERT_EQ(event.parameters.size(), 1u);
    EXPECT_EQ(event.parameters[0].name.str(), "progress");
    EXPECT_TRUE(event.parameters[0].optional);
    EXPECT_EQ(event.parameters[0].defaultValue.str(), "0");
    EXPECT_EQ(interfaceError([] { CoreI::getEvent(String("Core"), String("Nope")); }),
              "Unknown event Core.Nope");

    // A record outlives changes of the catalogue it came from.
    ModuleDesc& core = OrmelCore::instance()->getCatalogue().getModule("Core");
    const CoreI::GroupDesc before = CoreI::getGroup(String("Core"), String("UI"));
    core.getOrCreateGroup("UI").description = "changed";
    const CoreI::GroupDesc copy = before;
    EXPECT_NE(before.description.str(), "changed");
    EXPECT_EQ(names(copy.functions), names(before.functions));
}

} // namespace
} // namespace Ormel::Core::Testing
