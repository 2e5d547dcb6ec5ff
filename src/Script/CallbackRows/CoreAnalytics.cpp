// Rows of the core module's analytics entry.

#include "Core/CoreI/AnalyticsApi.h"
#include "Script/CallbackRows/RowForms.h"
#include "Script/CallbackRows/RowGroups.h"

namespace Ormel::Script {

namespace {

void pushAnalyticEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::pushAnalytic(textAt(a, 0), textAt(a, 1));
}

const CallbackRow kRows[] = {
    {"Core", "system", "pushAnalytic", CallbackRow::Slot::Function, toEntryPoint(&pushAnalyticEntry)},
};

} // namespace

std::span<const CallbackRow> coreAnalyticsRows() {
    return kRows;
}

} // namespace Ormel::Script
