#pragma once
// The registration table by catalogue group: each function answers the rows
// of one group of the core module's entries. registerCallbacks() stores them
// all; a new group adds its function here and there.

#include "Script/RegisterCallbacks.h"

#include <span>

namespace Ormel::Script {

std::span<const CallbackRow> coreCatalogueRows();
std::span<const CallbackRow> coreEntitiesRows();
std::span<const CallbackRow> coreInteractionRows();
std::span<const CallbackRow> coreLoggingRows();
std::span<const CallbackRow> coreProgressRows();
std::span<const CallbackRow> corePropertiesRows();
std::span<const CallbackRow> coreSessionRows();
std::span<const CallbackRow> coreSystemRows();
std::span<const CallbackRow> corePluginRows();
std::span<const CallbackRow> coreDocumentationRows();
std::span<const CallbackRow> coreAnalyticsRows();
std::span<const CallbackRow> geomRows();

} // namespace Ormel::Script
