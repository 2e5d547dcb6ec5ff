#pragma once
// Four doubles x, y, z, w.

#include <cmath>

namespace Ormel::Geom {

struct Vector4F;

struct Point4 {
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 0;

    static Point4 fromVector4F(const Vector4F& v);
    // Every component within 1e-12.
    static bool isEqual(const Point4& a, const Point4& b) {
        return std::fabs(a.x - b.x) <= 1e-12 && std::fabs(a.y - b.y) <= 1e-12 && std::fabs(a.z - b.z) <= 1e-12 &&
               std::fabs(a.w - b.w) <= 1e-12;
    }
};

} // namespace Ormel::Geom
