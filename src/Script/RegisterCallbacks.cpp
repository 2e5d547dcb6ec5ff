// The registration table: one row per engine entry that serves a scripting
// function, an auto-value method or an event connector. The rows live in
// CallbackRows/, one file per catalogue group, with the shared argument and
// result adapters in CallbackRows/RowForms.h. The wrappers convert arguments
// and results once per type kind (see BindingWrapper.cpp); a row only adapts
// the converted values to the module's API entry:
//
//   void getModulePropertyEntry(const ScriptValues& a, ScriptValues& r) {
//       r.push_back(text(CoreI::getModuleProperty(textAt(a, 0), textAt(a, 1))));
//   }
//   {"Core", "properties", "getModuleProperty", CallbackRow::Slot::Function, ...},
//
// A catalogue function without a row answers "Not yet implemented" from
// Python until its module's API entries land and their rows are added.

#include "Script/RegisterCallbacks.h"

#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Script/CallbackRows/RowGroups.h"

#include <initializer_list>
#include <span>

namespace Ormel::Script {

void registerCallbackRows(const CallbackRow* rows, std::size_t count) {
    Core::ModuleDescList& catalogue = Core::OrmelCore::instance()->getCatalogue();
    for (std::size_t i = 0; i < count; ++i) {
        const CallbackRow& row = rows[i];
        if (row.module == nullptr || row.name == nullptr)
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
            if (function->getAutoValues().empty()) {
                Core::printWarning("No auto value of %s.%s to register\n", row.module, row.name);
                continue;
            }
            function->setAutoValueCallback(0, row.entry);
        } else {
            function->callback = row.entry;
        }
    }
}

void registerCallbacks() {
    using Rows = std::span<const CallbackRow> (*)();
    for (Rows rows : {coreCatalogueRows, coreEntitiesRows, coreInteractionRows, coreLoggingRows, coreProgressRows,
                      corePropertiesRows, coreSessionRows, coreSystemRows, corePluginRows, coreDocumentationRows,
                      coreAnalyticsRows, geomRows}) {
        const std::span<const CallbackRow> table = rows();
        registerCallbackRows(table.data(), table.size());
    }
}

} // namespace Ormel::Script
