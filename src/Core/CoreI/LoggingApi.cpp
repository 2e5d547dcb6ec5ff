#include "Core/CoreI/LoggingApi.h"

#include "Core/CoreI/ApiEntry.h"
#include "Core/Logging/Logger.h"

namespace Ormel::CoreI {

namespace {

using MaskChange = void (Core::Logger::*)(int);

void changeMask(const char* function, MaskChange change, std::int32_t level) {
    journalledEntry(
        "core", function, {},
        [&](Core::InterfaceLogger& journal) { journal.addVerboseParameter("level", level, false); },
        [&] {
            (Core::Logger::instance().*change)(static_cast<int>(static_cast<std::uint32_t>(level) % 32u));
        });
}

} // namespace

void addConsoleVerbose(std::int32_t level) {
    changeMask("addConsoleVerbose", &Core::Logger::addConsoleVerbose, level);
}

void removeConsoleVerbose(std::int32_t level) {
    changeMask("removeConsoleVerbose", &Core::Logger::removeConsoleVerbose, level);
}

void addLogFileVerbose(std::int32_t level) {
    changeMask("addLogFileVerbose", &Core::Logger::addLogFileVerbose, level);
}

void removeLogFileVerbose(std::int32_t level) {
    changeMask("removeLogFileVerbose", &Core::Logger::removeLogFileVerbose, level);
}

void addSessionLogFileVerbose(std::int32_t level) {
    changeMask("addSessionLogFileVerbose", &Core::Logger::addSessionLogFileVerbose, level);
}

void removeSessionLogFileVerbose(std::int32_t level) {
    changeMask("removeSessionLogFileVerbose", &Core::Logger::removeSessionLogFileVerbose, level);
}

void setLogFile(const String& path) {
    journalledEntry(
        "core", "setLogFile", {},
        [&](Core::InterfaceLogger& journal) { journal.addStringParameter("path", path, false); },
        [&] { Core::Logger::instance().setLogFile(path.str()); });
}

void configureInterfaceLogger(bool enableFunction, bool enableParameters, bool enableExecutionTime) {
    journalledEntry(
        "core", "configureInterfaceLogger", {},
        [&](Core::InterfaceLogger& journal) {
            journal.addBoolParameter("enableFunction", enableFunction, false)
                .addBoolParameter("enableParameters", enableParameters, false)
                .addBoolParameter("enableExecutionTime", enableExecutionTime, false);
        },
        [&] { Core::configureInterfaceLogger(enableFunction, enableParameters, enableExecutionTime); });
}

InterfaceLoggerConfiguration getInterfaceLoggerConfiguration() {
    return journalledEntry(
        "core", "getInterfaceLoggerConfiguration", {}, [](Core::InterfaceLogger&) {},
        [] {
            const Core::InterfaceLoggerConfiguration switches = Core::getInterfaceLoggerConfiguration();
            return InterfaceLoggerConfiguration{switches.enableFunction, switches.enableParameters,
                                                switches.enableExecutionTime};
        });
}

} // namespace Ormel::CoreI
