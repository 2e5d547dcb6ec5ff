// Rows of the core module's system services ("system", "pipeline", "utils",
// the ungrouped crash) and of its preset entries ("function presets").

#include "Core/CoreI/PresetsApi.h"
#include "Core/CoreI/SystemApi.h"
#include "Script/CallbackRows/RowForms.h"
#include "Script/CallbackRows/RowGroups.h"

namespace Ormel::Script {

namespace {

void availableMemoryEntry(const ScriptValues&, ScriptValues& r) {
    const CoreI::AvailableMemory memory = CoreI::availableMemory();
    r.push_back(ScriptValue::ofInteger(memory.availVirt));
    r.push_back(ScriptValue::ofInteger(memory.totalVirt));
    r.push_back(ScriptValue::ofInteger(memory.availPhys));
    r.push_back(ScriptValue::ofInteger(memory.totalPhys));
}
void checkForUpdatesEntry(const ScriptValues&, ScriptValues& r) {
    const CoreI::UpdateCheck check = CoreI::checkForUpdates();
    r.push_back(ScriptValue::ofBoolean(check.newVersionAvailable));
    r.push_back(text(check.newVersion));
    r.push_back(text(check.newVersionLink));
}
void getVersionEntry(const ScriptValues&, ScriptValues& r) {
    r.push_back(text(CoreI::getVersion()));
}
void getCustomVersionTagEntry(const ScriptValues&, ScriptValues& r) {
    r.push_back(text(CoreI::getCustomVersionTag()));
}
void getTempDirectoryEntry(const ScriptValues&, ScriptValues& r) {
    r.push_back(text(CoreI::getTempDirectory()));
}
void getInstallationDirectoryEntry(const ScriptValues&, ScriptValues& r) {
    r.push_back(text(CoreI::getInstallationDirectory()));
}
void getOrmelWebsiteURLEntry(const ScriptValues&, ScriptValues& r) {
    r.push_back(text(CoreI::getOrmelWebsiteURL()));
}
void getProductDocumentationURLEntry(const ScriptValues&, ScriptValues& r) {
    r.push_back(text(CoreI::getProductDocumentationURL()));
}
void clearOtherTemporaryDirectoriesEntry(const ScriptValues&, ScriptValues&) {
    CoreI::clearOtherTemporaryDirectories();
}
void exportFunctionDialogScreenEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::exportFunctionDialogScreen(textAt(a, 0), textAt(a, 1), textAt(a, 2));
}
void getOutputFilePathEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(text(CoreI::getOutputFilePath(textAt(a, 0), textAt(a, 1))));
}
void getColorFromIndexEntry(const ScriptValues& a, ScriptValues& r) {
    const CoreI::Color color = CoreI::getColorFromIndex(integerAt(a, 0));
    r.push_back(ScriptValue::ofItems(
        {ScriptValue::ofReal(color.r), ScriptValue::ofReal(color.g), ScriptValue::ofReal(color.b)}));
}
void crashEntry(const ScriptValues&, ScriptValues&) {
    CoreI::crash();
}
void exportPresetsEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::exportPresets(textAt(a, 0));
}
void importPresetsEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::importPresets(textAt(a, 0));
}
void removeAllPresetsEntry(const ScriptValues&, ScriptValues&) {
    CoreI::removeAllPresets();
}

constexpr auto kFunction = CallbackRow::Slot::Function;

const CallbackRow kRows[] = {
    {"Core", "", "crash", kFunction, toEntryPoint(&crashEntry)},
    {"Core", "function presets", "exportPresets", kFunction, toEntryPoint(&exportPresetsEntry)},
    {"Core", "function presets", "importPresets", kFunction, toEntryPoint(&importPresetsEntry)},
    {"Core", "function presets", "removeAllPresets", kFunction, toEntryPoint(&removeAllPresetsEntry)},
    {"Core", "pipeline", "getOutputFilePath", kFunction, toEntryPoint(&getOutputFilePathEntry)},
    {"Core", "system", "availableMemory", kFunction, toEntryPoint(&availableMemoryEntry)},
    {"Core", "system", "checkForUpdates", kFunction, toEntryPoint(&checkForUpdatesEntry)},
    {"Core", "system", "clearOtherTemporaryDirectories", kFunction,
     toEntryPoint(&clearOtherTemporaryDirectoriesEntry)},
    {"Core", "system", "exportFunctionDialogScreen", kFunction, toEntryPoint(&exportFunctionDialogScreenEntry)},
    {"Core", "system", "getCustomVersionTag", kFunction, toEntryPoint(&getCustomVersionTagEntry)},
    {"Core", "system", "getInstallationDirectory", kFunction, toEntryPoint(&getInstallationDirectoryEntry)},
    {"Core", "system", "getOrmelWebsiteURL", kFunction, toEntryPoint(&getOrmelWebsiteURLEntry)},
    {"Core", "system", "getProductDocumentationURL", kFunction, toEntryPoint(&getProductDocumentationURLEntry)},
    {"Core", "system", "getTempDirectory", kFunction, toEntryPoint(&getTempDirectoryEntry)},
    {"Core", "system", "getVersion", kFunction, toEntryPoint(&getVersionEntry)},
    {"Core", "utils", "getColorFromIndex", kFunction, toEntryPoint(&getColorFromIndexEntry)},
};

} // namespace

std::span<const CallbackRow> coreSystemRows() {
    return kRows;
}

} // namespace Ormel::Script
