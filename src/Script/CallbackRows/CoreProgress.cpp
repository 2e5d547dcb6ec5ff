// Rows of the core module's "progress" group: the script's own levels.

#include "Core/CoreI/ProgressApi.h"
#include "Script/CallbackRows/RowForms.h"
#include "Script/CallbackRows/RowGroups.h"

namespace Ormel::Script {

namespace {

void pushProgressionEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::pushProgression(integerAt(a, 0), textAt(a, 1));
}
void popProgressionEntry(const ScriptValues&, ScriptValues&) {
    CoreI::popProgression();
}
void stepProgressionEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::stepProgression(integerAt(a, 0));
}

constexpr auto kFunction = CallbackRow::Slot::Function;

const CallbackRow kRows[] = {
    {"Core", "progress", "popProgression", kFunction, toEntryPoint(&popProgressionEntry)},
    {"Core", "progress", "pushProgression", kFunction, toEntryPoint(&pushProgressionEntry)},
    {"Core", "progress", "stepProgression", kFunction, toEntryPoint(&stepProgressionEntry)},
};

} // namespace

std::span<const CallbackRow> coreProgressRows() {
    return kRows;
}

} // namespace Ormel::Script
