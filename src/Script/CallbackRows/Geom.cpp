// Rows of the geometry module's entries.

#include "Script/CallbackRows/RowGroups.h"

namespace Ormel::Script {

std::span<const CallbackRow> geomRows() {
    return {};
}

} // namespace Ormel::Script
