// Rows of the core module's "Desc" group: the catalogue read as records.

#include "Core/CoreI/CatalogueQueryApi.h"
#include "Script/CallbackRows/RowForms.h"
#include "Script/CallbackRows/RowGroups.h"

namespace Ormel::Script {

namespace {

void getModulesNameEntry(const ScriptValues&, ScriptValues& r) {
    r.push_back(texts(CoreI::getModulesName()));
}
void getModulesEntry(const ScriptValues&, ScriptValues& r) {
    r.push_back(records(CoreI::getModules()));
}
void getGroupsEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(records(CoreI::getGroups(textAt(a, 0))));
}
void getGroupEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(record(CoreI::getGroup(textAt(a, 0), textAt(a, 1))));
}
void getFunctionsEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(records(CoreI::getFunctions(textAt(a, 0), textAt(a, 1))));
}
void getFunctionEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(record(CoreI::getFunction(textAt(a, 0), textAt(a, 1))));
}
void getEventEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(record(CoreI::getEvent(textAt(a, 0), textAt(a, 1))));
}

constexpr auto kFunction = CallbackRow::Slot::Function;

const CallbackRow kRows[] = {
    {"Core", "Desc", "getEvent", kFunction, toEntryPoint(&getEventEntry)},
    {"Core", "Desc", "getFunction", kFunction, toEntryPoint(&getFunctionEntry)},
    {"Core", "Desc", "getFunctions", kFunction, toEntryPoint(&getFunctionsEntry)},
    {"Core", "Desc", "getGroup", kFunction, toEntryPoint(&getGroupEntry)},
    {"Core", "Desc", "getGroups", kFunction, toEntryPoint(&getGroupsEntry)},
    {"Core", "Desc", "getModules", kFunction, toEntryPoint(&getModulesEntry)},
    {"Core", "Desc", "getModulesName", kFunction, toEntryPoint(&getModulesNameEntry)},
};

} // namespace

std::span<const CallbackRow> coreCatalogueRows() {
    return kRows;
}

} // namespace Ormel::Script
