// Every way a script can misuse the core entries ends in the interface error
// with the engine's exact message, and a refused call changes nothing.

#include "CoreApiTestSupport.h"

#include "Core/CoreI/CatalogueQueryApi.h"
#include "Core/CoreI/EntitiesApi.h"
#include "Core/CoreI/InteractionApi.h"
#include "Core/CoreI/LoggingApi.h"
#include "Core/CoreI/ProgressApi.h"
#include "Core/CoreI/PropertiesApi.h"
#include "Core/Logging/Logger.h"

#include <filesystem>

namespace Ormel::Core::Testing {
namespace {

namespace CoreI = Ormel::CoreI;
using CoreI::String;

struct ErrorCase {
    const char* what;
    std::function<void(std::uint32_t thing, std::uint32_t tagged)> call;
    std::string message;
};

TEST_F(CoreApiTest, BadArgumentsGiveTheExactMessages) {
    auto* thing = new Thing();
    auto* tagged = new TaggedEntity();
    const std::uint32_t unknown = 4242;
    const std::string directory = std::filesystem::temp_directory_path().string();

    const ErrorCase cases[] = {
        // Identifiers without a live entity: two messages, each function its own.
        {"getProperty 0", [](auto, auto) { CoreI::getProperty(0, String("Id")); },
         "invalid entity identifier"},
        {"hasProperty", [&](auto, auto) { CoreI::hasProperty(unknown, String("Id")); },
         "invalid entity identifier"},
        {"addCustomProperty", [&](auto, auto) { CoreI::addCustomProperty(unknown, String("k")); },
         "invalid entity identifier"},
        {"removeCustomProperty", [&](auto, auto) { CoreI::removeCustomProperty(unknown, String("k")); },
         "invalid entity identifier"},
        {"supportCustomProperties", [&](auto, auto) { CoreI::supportCustomProperties(unknown); },
         "invalid entity identifier"},
        {"listProperties", [&](auto, auto) { CoreI::listProperties(unknown); }, "invalid entity identifier"},
        {"setProperty", [&](auto, auto) { CoreI::setProperty(unknown, String("Id"), String("1")); },
         "invalid entity identifier"},
        {"cloneEntity", [&](auto, auto) { CoreI::cloneEntity(unknown); }, "Invalid entity"},
        {"getEntityType", [&](auto, auto) { CoreI::getEntityType(unknown); }, "Invalid entity"},
        {"getEntityTypeString 0", [](auto, auto) { CoreI::getEntityTypeString(0); }, "Invalid entity"},
        // Custom properties.
        {"custom on a plain entity",
         [](auto id, auto) { CoreI::addCustomProperty(id, String("k"), String("v")); },
         "this entity does not support custom properties"},
        {"remove on a plain entity", [](auto id, auto) { CoreI::removeCustomProperty(id, String("k")); },
         "this entity does not support custom properties"},
        {"remove a missing one", [](auto, auto id) { CoreI::removeCustomProperty(id, String("missing")); },
         "cannot remove the user property 'missing' because it does not exists"},
        // Property lookups and writes.
        {"unknown property", [](auto id, auto) { CoreI::getProperty(id, String("Nope")); },
         "unable to find 'Nope' Thing's property"},
        {"set unknown property", [](auto, auto id) { CoreI::setProperty(id, String("nope"), String("1")); },
         "unable to find 'nope' Tagged's property"},
        {"read-only Id", [](auto id, auto) { CoreI::setProperty(id, String("Id"), String("5")); },
         "the property 'Id' is not editable"},
        {"refused text", [](auto, auto id) { CoreI::setProperty(id, String("Count"), String("many")); },
         "unable to set property 'Count' of Tagged to value 'many'"},
        // Modules are named exactly.
        {"listModuleProperties core", [](auto, auto) { CoreI::listModuleProperties(String("core")); },
         "invalid module name 'core'"},
        {"getModuleProperty",
         [](auto, auto) { CoreI::getModuleProperty(String("Nope"), String("ThreadCount")); },
         "invalid module name 'Nope'"},
        {"setModuleProperty",
         [](auto, auto) { CoreI::setModuleProperty(String(""), String("a"), String("b")); },
         "invalid module name ''"},
        {"unknown setting", [](auto, auto) { CoreI::getModuleProperty(String("Core"), String("Nope")); },
         "unable to find 'Nope' Core's property"},
        // Levels outside the Verbose enumeration.
        {"addConsoleVerbose 3", [](auto, auto) { CoreI::addConsoleVerbose(3); },
         "invalid value 3 for enum type Core.Verbose"},
        {"removeConsoleVerbose 6", [](auto, auto) { CoreI::removeConsoleVerbose(6); },
         "invalid value 6 for enum type Core.Verbose"},
        {"addLogFileVerbose -1", [](auto, auto) { CoreI::addLogFileVerbose(-1); },
         "invalid value -1 for enum type Core.Verbose"},
        {"removeLogFileVerbose 4", [](auto, auto) { CoreI::removeLogFileVerbose(4); },
         "invalid value 4 for enum type Core.Verbose"},
        {"addSessionLogFileVerbose 32", [](auto, auto) { CoreI::addSessionLogFileVerbose(32); },
         "invalid value 32 for enum type Core.Verbose"},
        {"removeSessionLogFileVerbose 3", [](auto, auto) { CoreI::removeSessionLogFileVerbose(3); },
         "invalid value 3 for enum type Core.Verbose"},
        {"setLogFile on a folder", [&](auto, auto) { CoreI::setLogFile(String(directory)); },
         "Invalid file path '" + directory + "'"},
        // Progress levels and the script host.
        {"popProgression", [](auto, auto) { CoreI::popProgression(); }, "Progress stack is empty"},
        {"stepProgression", [](auto, auto) { CoreI::stepProgression(); }, "Progress stack is empty"},
        {"executeCommand without host", [](auto, auto) { CoreI::executeCommand(String("x = 1")); },
         "Command execution error : No Script callback defined"},
        {"interruptionRequested without host", [](auto, auto) { CoreI::interruptionRequested(); },
         "No Script callback defined"},
        // The catalogue names modules exactly.
        {"getGroups core", [](auto, auto) { CoreI::getGroups(String("core")); }, "Unknown module core"},
        {"getGroup", [](auto, auto) { CoreI::getGroup(String("Nope"), String("UI")); },
         "Unknown module Nope"},
        {"getFunctions", [](auto, auto) { CoreI::getFunctions(String("Nope"), String("UI")); },
         "Unknown module Nope"},
        {"getFunction", [](auto, auto) { CoreI::getFunction(String("Nope"), String("f")); },
         "Unknown module Nope"},
        {"getEvent", [](auto, auto) { CoreI::getEvent(String("Nope"), String("e")); }, "Unknown module Nope"},
    };

    Logger& logger = Logger::instance();
    const std::uint32_t masks[] = {logger.getConsoleVerbose(), logger.getLogFileVerbose(),
                                   logger.getSessionLogFileVerbose()};
    for (const ErrorCase& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(interfaceError([&] { row.call(thing->getId(), tagged->getId()); }), row.message);
    }
    // Refused levels reached no mask; refused writes no property.
    EXPECT_EQ(logger.getConsoleVerbose(), masks[0]);
    EXPECT_EQ(logger.getLogFileVerbose(), masks[1]);
    EXPECT_EQ(logger.getSessionLogFileVerbose(), masks[2]);
    EXPECT_EQ(tagged->count, 0);
    EXPECT_EQ(tagged->getUserPropertyCount(), 0);
}

TEST_F(CoreApiTest, TheErrorIsLoggedAtExceptionLevelAfterTheJournalEnded) {
    setConsoleLevels({INFO, EXCEPTION});
    EXPECT_EQ(interfaceError([] { CoreI::getProperty(0, String("Id")); }), "invalid entity identifier");
    const std::string printed = takeOutput();
    EXPECT_NE(printed.find("executing command core.getProperty\n"), std::string::npos) << printed;
    const std::string tail = executionTimeLine() + "invalid entity identifier";
    ASSERT_GE(printed.size(), tail.size()) << printed;
    EXPECT_EQ(printed.substr(printed.size() - tail.size()), tail);
}

} // namespace
} // namespace Ormel::Core::Testing
