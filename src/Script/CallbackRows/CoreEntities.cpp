// Rows of the core module's entity entries: those outside any group and
// those of the "database" group that read the entity table.

#include "Core/CoreI/EntitiesApi.h"
#include "Script/CallbackRows/RowForms.h"
#include "Script/CallbackRows/RowGroups.h"

namespace Ormel::Script {

namespace {

void deleteEntitiesEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::deleteEntities(identifiersAt(a, 0));
}
void cloneEntityEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(ScriptValue::ofInteger(CoreI::cloneEntity(identifierAt(a, 0))));
}
void getTypeStatsEntry(const ScriptValues&, ScriptValues& r) {
    r.push_back(integerLists(CoreI::getTypeStats()));
}
void getAllEntitiesEntry(const ScriptValues&, ScriptValues& r) {
    r.push_back(identifiers(CoreI::getAllEntities()));
}
void getEntityTypeEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(ScriptValue::ofInteger(CoreI::getEntityType(identifierAt(a, 0))));
}
void getEntityTypeStringEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(text(CoreI::getEntityTypeString(identifierAt(a, 0))));
}

constexpr auto kFunction = CallbackRow::Slot::Function;

const CallbackRow kRows[] = {
    {"Core", "", "cloneEntity", kFunction, toEntryPoint(&cloneEntityEntry)},
    {"Core", "", "deleteEntities", kFunction, toEntryPoint(&deleteEntitiesEntry)},
    {"Core", "database", "getAllEntities", kFunction, toEntryPoint(&getAllEntitiesEntry)},
    {"Core", "database", "getEntityType", kFunction, toEntryPoint(&getEntityTypeEntry)},
    {"Core", "database", "getEntityTypeString", kFunction, toEntryPoint(&getEntityTypeStringEntry)},
    {"Core", "database", "getTypeStats", kFunction, toEntryPoint(&getTypeStatsEntry)},
};

} // namespace

std::span<const CallbackRow> coreEntitiesRows() {
    return kRows;
}

} // namespace Ormel::Script
