// Rows of the core module's "properties" group.

#include "Core/CoreI/PropertiesApi.h"
#include "Script/CallbackRows/RowForms.h"
#include "Script/CallbackRows/RowGroups.h"

namespace Ormel::Script {

namespace {

void hasPropertyEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(ScriptValue::ofBoolean(CoreI::hasProperty(identifierAt(a, 0), textAt(a, 1))));
}
void addCustomPropertyEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::addCustomProperty(identifierAt(a, 0), textAt(a, 1), textAt(a, 2));
}
void removeCustomPropertyEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::removeCustomProperty(identifierAt(a, 0), textAt(a, 1));
}
void supportCustomPropertiesEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(ScriptValue::ofBoolean(CoreI::supportCustomProperties(identifierAt(a, 0))));
}
void getPropertyEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(text(CoreI::getProperty(identifierAt(a, 0), textAt(a, 1))));
}
void getPropertiesEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(texts(CoreI::getProperties(identifiersAt(a, 0), textAt(a, 1), textAt(a, 2))));
}
void setPropertyEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(text(CoreI::setProperty(identifierAt(a, 0), textAt(a, 1), textAt(a, 2))));
}
void listPropertiesEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(texts(CoreI::listProperties(identifierAt(a, 0))));
}
void listModulePropertiesEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(texts(CoreI::listModuleProperties(textAt(a, 0))));
}
void getModulePropertyEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(text(CoreI::getModuleProperty(textAt(a, 0), textAt(a, 1))));
}
void setModulePropertyEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(text(CoreI::setModuleProperty(textAt(a, 0), textAt(a, 1), textAt(a, 2))));
}

constexpr auto kFunction = CallbackRow::Slot::Function;

const CallbackRow kRows[] = {
    {"Core", "properties", "addCustomProperty", kFunction, toEntryPoint(&addCustomPropertyEntry)},
    {"Core", "properties", "getModuleProperty", kFunction, toEntryPoint(&getModulePropertyEntry)},
    {"Core", "properties", "getProperties", kFunction, toEntryPoint(&getPropertiesEntry)},
    {"Core", "properties", "getProperty", kFunction, toEntryPoint(&getPropertyEntry)},
    {"Core", "properties", "hasProperty", kFunction, toEntryPoint(&hasPropertyEntry)},
    {"Core", "properties", "listModuleProperties", kFunction, toEntryPoint(&listModulePropertiesEntry)},
    {"Core", "properties", "listProperties", kFunction, toEntryPoint(&listPropertiesEntry)},
    {"Core", "properties", "removeCustomProperty", kFunction, toEntryPoint(&removeCustomPropertyEntry)},
    {"Core", "properties", "setModuleProperty", kFunction, toEntryPoint(&setModulePropertyEntry)},
    {"Core", "properties", "setProperty", kFunction, toEntryPoint(&setPropertyEntry)},
    {"Core", "properties", "supportCustomProperties", kFunction, toEntryPoint(&supportCustomPropertiesEntry)},
};

} // namespace

std::span<const CallbackRow> corePropertiesRows() {
    return kRows;
}

} // namespace Ormel::Script
