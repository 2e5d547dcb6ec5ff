// Rows of the core module's system services ("system" and "pipeline" groups).

#include "Script/CallbackRows/RowGroups.h"

namespace Ormel::Script {

std::span<const CallbackRow> coreSystemRows() {
    return {};
}

} // namespace Ormel::Script
