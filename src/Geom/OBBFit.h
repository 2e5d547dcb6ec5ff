#pragma once
// An oriented box fitted to points, with the axes the fit reversed.

#include "Geom/OBB.h"

#include <cstdint>

namespace Ormel::Geom {

struct FlippedOBB {
    OBB box;
    // Bit 0: the first axis was reversed; bit 1 the second; bit 2 the third.
    std::int32_t flips = 0;
};

} // namespace Ormel::Geom
