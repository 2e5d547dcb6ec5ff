#pragma once
// The Core module's compiled-in self-tests, in list order: "OK" (always true),
// "KO" (always false) and "ParallelJobRecursive" (three levels of 30 nested
// job groups, each waiting in its destructor).

#include "Core/Startup/UnitTestCase.h"

#include <vector>

namespace Ormel::Core {

// Made on first call and never destroyed.
const std::vector<UnitTestCase*>& getCoreSelfTests();

} // namespace Ormel::Core
