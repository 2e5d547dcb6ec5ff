// Rows of the core module's plug-in entries ("plugins" group; executeCommand's
// row is with the console dialogue's, in CoreInteraction.cpp).

#include "Core/CoreI/PluginsApi.h"
#include "Script/CallbackRows/RowForms.h"
#include "Script/CallbackRows/RowGroups.h"

namespace Ormel::Script {

namespace {

void installPluginEntry(const ScriptValues& a, ScriptValues&) {
    CoreI::installPlugin(textAt(a, 0), booleanAt(a, 1), booleanAt(a, 2));
}

const CallbackRow kRows[] = {
    {"Core", "plugins", "installPlugin", CallbackRow::Slot::Function, toEntryPoint(&installPluginEntry)},
};

} // namespace

std::span<const CallbackRow> corePluginRows() {
    return kRows;
}

} // namespace Ormel::Script
