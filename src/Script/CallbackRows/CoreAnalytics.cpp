// Rows of the core module's analytics entry.

#include "Script/CallbackRows/RowGroups.h"

namespace Ormel::Script {

std::span<const CallbackRow> coreAnalyticsRows() {
    return {};
}

} // namespace Ormel::Script
