// Rows of the core module's console dialogue: the "UI" group, the script
// command of the "plugins" group and the interruption poll of "system".

#include "Core/CoreI/InteractionApi.h"
#include "Script/CallbackRows/RowForms.h"
#include "Script/CallbackRows/RowGroups.h"

namespace Ormel::Script {

namespace {

void messageEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::message(textAt(a, 0));
}
void askYesNoEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(ScriptValue::ofBoolean(CoreI::askYesNo(textAt(a, 0), booleanAt(a, 1))));
}
void chooseEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(ScriptValue::ofInteger(CoreI::choose(textAt(a, 0), textsAt(a, 1), integerAt(a, 2))));
}
void askStringEntry(const ScriptValues& a, ScriptValues& r) {
    r.push_back(text(CoreI::askString(textAt(a, 0), textAt(a, 1))));
}
void isInteractiveModeEntry(const ScriptValues&, ScriptValues& r) {
    r.push_back(ScriptValue::ofBoolean(CoreI::isInteractiveMode()));
}
void setInteractiveModeEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::setInteractiveMode(booleanAt(a, 0));
}
void executeCommandEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::executeCommand(textAt(a, 0));
}
void interruptionRequestedEntry(const ScriptValues&, ScriptValues& r) {
    r.push_back(ScriptValue::ofBoolean(CoreI::interruptionRequested()));
}

constexpr auto kFunction = CallbackRow::Slot::Function;

const CallbackRow kRows[] = {
    {"Core", "UI", "askString", kFunction, toEntryPoint(&askStringEntry)},
    {"Core", "UI", "askYesNo", kFunction, toEntryPoint(&askYesNoEntry)},
    {"Core", "UI", "choose", kFunction, toEntryPoint(&chooseEntry)},
    {"Core", "UI", "isInteractiveMode", kFunction, toEntryPoint(&isInteractiveModeEntry)},
    {"Core", "UI", "message", kFunction, toEntryPoint(&messageEntry)},
    {"Core", "UI", "setInteractiveMode", kFunction, toEntryPoint(&setInteractiveModeEntry)},
    {"Core", "plugins", "executeCommand", kFunction, toEntryPoint(&executeCommandEntry)},
    {"Core", "system", "interruptionRequested", kFunction, toEntryPoint(&interruptionRequestedEntry)},
};

} // namespace

std::span<const CallbackRow> coreInteractionRows() {
    return kRows;
}

} // namespace Ormel::Script
