// Rows of the core module's plug-in entries ("plugins" group).

#include "Script/CallbackRows/RowGroups.h"

namespace Ormel::Script {

std::span<const CallbackRow> corePluginRows() {
    return {};
}

} // namespace Ormel::Script
