#pragma once
// The Polygonal module's compiled-in self-tests, in list order.

#include "Core/Startup/UnitTestCase.h"

#include <memory>
#include <vector>

namespace Ormel::Polygonal {

std::vector<std::unique_ptr<Core::UnitTestCase>> makeSelfTests();

} // namespace Ormel::Polygonal
