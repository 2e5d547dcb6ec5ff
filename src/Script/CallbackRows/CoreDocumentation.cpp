// Rows of the core module's preset and documentation entries.

#include "Script/CallbackRows/RowGroups.h"

namespace Ormel::Script {

std::span<const CallbackRow> coreDocumentationRows() {
    return {};
}

} // namespace Ormel::Script
