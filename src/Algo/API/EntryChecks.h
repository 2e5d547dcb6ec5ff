#pragma once
// Checks of script-given sizes made before anything is allocated or run;
// each refuses with ExceptionAlgo naming the parameter.

#include "Core/CoreI/List.h"

#include <cstdint>

namespace Ormel::AlgoI {

// Every count 0 or more: "targetTriangleCounts must not hold a negative
// count (%d)".
void checkTargetTriangleCounts(const CoreI::List<std::int32_t>& targetTriangleCounts);

} // namespace Ormel::AlgoI
