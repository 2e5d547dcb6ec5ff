// The registration tables are generated from the module descriptions (see
// tools/glue-generator and cmake/OrmelGlue.cmake): one row per scripting
// function, auto-value method and event connector, naming the module's API
// entry. A function whose entry is not built yet is listed in its module's
// pending.txt and answers "Not yet implemented" from Python.

#include "Script/RegisterCallbacks.h"

#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"


namespace Ormel::Script {

namespace {

// The index of the function's auto-value method named `method`; -1 if none.
int32_t autoValueIndex(const Core::FunctionDesc& function, const char* method) {
    const auto& autoValues = function.getAutoValues();
    for (std::size_t i = 0; i < autoValues.size(); ++i)
        if (method == nullptr || autoValues[i].method == method)
            return static_cast<int32_t>(i);
    return -1;
}

} // namespace

void registerCallbackRows(const CallbackRow* rows, std::size_t count) {
    Core::ModuleDescList& catalogue = Core::OrmelCore::instance()->getCatalogue();
    for (std::size_t i = 0; i < count; ++i) {
        const CallbackRow& row = rows[i];
        // A pending row (no entry) leaves its slot empty: the wrapper answers
        // "Not yet implemented" after parsing the arguments.
        if (row.module == nullptr || row.name == nullptr || row.entry == nullptr)
            continue;
        Core::ModuleDesc* module = catalogue.findModule(row.module);
        if (module == nullptr)
            continue;
        // A lookup of an absent group must not leave an empty one behind.
        Core::GroupDesc* group = module->findGroup(row.group != nullptr ? row.group : "");
        if (row.slot == CallbackRow::Slot::EventConnect || row.slot == CallbackRow::Slot::EventRemove) {
            Core::EventDesc* event = group != nullptr ? group->findEvent(row.name) : nullptr;
            if (event == nullptr) {
                Core::printWarning("No event %s.%s to register\n", row.module, row.name);
                continue;
            }
            (row.slot == CallbackRow::Slot::EventConnect ? event->addCallback : event->removeCallback) = row.entry;
            continue;
        }
        Core::FunctionDesc* function = group != nullptr ? group->findFunction(row.name) : nullptr;
        if (function == nullptr) {
            Core::printWarning("No function %s.%s to register\n", row.module, row.name);
            continue;
        }
        if (row.slot == CallbackRow::Slot::AutoValue) {
            const int32_t index = autoValueIndex(*function, row.method);
            if (index < 0) {
                Core::printWarning("No auto value of %s.%s to register\n", row.module, row.name);
                continue;
            }
            function->setAutoValueCallback(index, row.entry);
        } else {
            function->callback = row.entry;
        }
    }
}

void registerCallbacks() {
    for (const auto rows : glueRowTables()) {
        const std::span<const CallbackRow> table = rows();
        registerCallbackRows(table.data(), table.size());
    }
}

} // namespace Ormel::Script
