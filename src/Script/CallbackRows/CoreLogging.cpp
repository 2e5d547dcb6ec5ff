// Rows of the core module's "verbose" group. Levels arrive as the integers
// of the Verbose enumeration; the entries refuse values outside it.

#include "Core/CoreI/LoggingApi.h"
#include "Script/CallbackRows/RowForms.h"
#include "Script/CallbackRows/RowGroups.h"

namespace Ormel::Script {

namespace {

void addConsoleVerboseEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::addConsoleVerbose(integerAt(a, 0));
}
void removeConsoleVerboseEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::removeConsoleVerbose(integerAt(a, 0));
}
void addLogFileVerboseEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::addLogFileVerbose(integerAt(a, 0));
}
void removeLogFileVerboseEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::removeLogFileVerbose(integerAt(a, 0));
}
void addSessionLogFileVerboseEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::addSessionLogFileVerbose(integerAt(a, 0));
}
void removeSessionLogFileVerboseEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::removeSessionLogFileVerbose(integerAt(a, 0));
}
void setLogFileEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::setLogFile(textAt(a, 0));
}
void configureInterfaceLoggerEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::configureInterfaceLogger(booleanAt(a, 0), booleanAt(a, 1), booleanAt(a, 2));
}
void getInterfaceLoggerConfigurationEntry(const ScriptValues&, ScriptValues& r) {
    const CoreI::InterfaceLoggerConfiguration configuration = CoreI::getInterfaceLoggerConfiguration();
    r.push_back(ScriptValue::ofBoolean(configuration.functionEnabled));
    r.push_back(ScriptValue::ofBoolean(configuration.parametersEnabled));
    r.push_back(ScriptValue::ofBoolean(configuration.executionTimeEnabled));
}

constexpr auto kFunction = CallbackRow::Slot::Function;

const CallbackRow kRows[] = {
    {"Core", "verbose", "addConsoleVerbose", kFunction, toEntryPoint(&addConsoleVerboseEntry)},
    {"Core", "verbose", "addLogFileVerbose", kFunction, toEntryPoint(&addLogFileVerboseEntry)},
    {"Core", "verbose", "addSessionLogFileVerbose", kFunction, toEntryPoint(&addSessionLogFileVerboseEntry)},
    {"Core", "verbose", "configureInterfaceLogger", kFunction, toEntryPoint(&configureInterfaceLoggerEntry)},
    {"Core", "verbose", "getInterfaceLoggerConfiguration", kFunction,
     toEntryPoint(&getInterfaceLoggerConfigurationEntry)},
    {"Core", "verbose", "removeConsoleVerbose", kFunction, toEntryPoint(&removeConsoleVerboseEntry)},
    {"Core", "verbose", "removeLogFileVerbose", kFunction, toEntryPoint(&removeLogFileVerboseEntry)},
    {"Core", "verbose", "removeSessionLogFileVerbose", kFunction, toEntryPoint(&removeSessionLogFileVerboseEntry)},
    {"Core", "verbose", "setLogFile", kFunction, toEntryPoint(&setLogFileEntry)},
};

} // namespace

std::span<const CallbackRow> coreLoggingRows() {
    return kRows;
}

} // namespace Ormel::Script
