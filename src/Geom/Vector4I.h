#pragma once
// Four 32-bit integers.

#include <cstdint>

namespace Ormel::Geom {

struct Vector4I {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    std::int32_t w = 0;

    bool operator==(const Vector4I& other) const = default;
};

} // namespace Ormel::Geom
