#pragma once
// The core module's entry that pushes a custom usage event.

#include "Core/CoreI/CoreTypes.h"

namespace Ormel::CoreI {

// Nothing while EnableAnalytics is off. Otherwise queues a custom event;
// only the product allowed to push events may ("This product is not
// authorized to push analytics" for any other).
void pushAnalytic(const String& name, const String& data = String());

} // namespace Ormel::CoreI
