// Every core API entry that the catalogue lists reaches its catalogue
// function through a registration row.

#include "ScriptTestSupport.h"

#include "Core/Resources/BuiltinDescriptions.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/OrmelCore.h"
#include "Script/RegisterCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Ormel::Script {
namespace {

class CoreApiRows : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Core::ModuleDescList& catalogue = Core::OrmelCore::instance()->getCatalogue();
        std::vector<std::string> before;
        for (const auto& [name, module] : catalogue.getModules())
            before.push_back(name);
        Core::DescriptionTexts texts;
        if (catalogue.findModule("Core") == nullptr)
            Core::loadModuleDescriptions(catalogue, texts);
        added().clear();
        for (const auto& [name, module] : catalogue.getModules())
            if (std::find(before.begin(), before.end(), name) == before.end())
                added().push_back(name);
        registrationOutput() = Testing::consoleOutputOf([] { registerCallbacks(); });
    }
    // Other suites of the program expect the catalogue they found.
    static void TearDownTestSuite() {
        Core::ModuleDescList& catalogue = Core::OrmelCore::instance()->getCatalogue();
        for (const std::string& name : added())
            catalogue.removeModule(name);
    }
    static std::vector<std::string>& added() {
        static std::vector<std::string> names;
        return names;
    }
    static std::string& registrationOutput() {
        static std::string output;
        return output;
    }
};

TEST_F(CoreApiRows, EveryRowFindsItsFunction) {
    // A row naming a wrong group or function is skipped with a warning.
    EXPECT_EQ(registrationOutput().find("to register"), std::string::npos) << registrationOutput();
}

TEST_F(CoreApiRows, EveryCoreEntryHasACallback) {
    struct Entry {
        const char* group;
        const char* name;
    };
    const Entry entries[] = {
        // Entities.
        {"", "deleteEntities"},
        {"", "cloneEntity"},
        {"database", "getTypeStats"},
        {"database", "getAllEntities"},
        {"database", "getEntityType"},
        {"database", "getEntityTypeString"},
        // Properties.
        {"properties", "hasProperty"},
        {"properties", "addCustomProperty"},
        {"properties", "removeCustomProperty"},
        {"properties", "supportCustomProperties"},
        {"properties", "listProperties"},
        {"properties", "getProperty"},
        {"properties", "getProperties"},
        {"properties", "setProperty"},
        {"properties", "listModuleProperties"},
        {"properties", "getModuleProperty"},
        {"properties", "setModuleProperty"},
        // Logging.
        {"verbose", "addConsoleVerbose"},
        {"verbose", "removeConsoleVerbose"},
        {"verbose", "addLogFileVerbose"},
        {"verbose", "removeLogFileVerbose"},
        {"verbose", "addSessionLogFileVerbose"},
        {"verbose", "removeSessionLogFileVerbose"},
        {"verbose", "setLogFile"},
        {"verbose", "configureInterfaceLogger"},
        {"verbose", "getInterfaceLoggerConfiguration"},
        // Interaction.
        {"UI", "message"},
        {"UI", "askYesNo"},
        {"UI", "choose"},
        {"UI", "askString"},
        {"UI", "isInteractiveMode"},
        {"UI", "setInteractiveMode"},
        {"plugins", "executeCommand"},
        {"system", "interruptionRequested"},
        // Progress.
        {"progress", "pushProgression"},
        {"progress", "popProgression"},
        {"progress", "stepProgression"},
        // Catalogue queries.
        {"Desc", "getModulesName"},
        {"Desc", "getModules"},
        {"Desc", "getGroups"},
        {"Desc", "getGroup"},
        {"Desc", "getFunctions"},
        {"Desc", "getFunction"},
        {"Desc", "getEvent"},
        // Documentation.
        {"", "generateHTMLDocumentation"},
        {"", "updateDocumentation"},
    };
    Core::ModuleDesc& core = Core::OrmelCore::instance()->getCatalogue().getModule("Core");
    for (const Entry& entry : entries) {
        const Core::GroupDesc* group = core.findGroup(entry.group);
        ASSERT_NE(group, nullptr) << "group '" << entry.group << "'";
        const Core::FunctionDesc* function = group->findFunction(entry.name);
        ASSERT_NE(function, nullptr) << entry.name;
        EXPECT_NE(function->callback, nullptr) << entry.name;
    }
}

} // namespace
} // namespace Ormel::Script
