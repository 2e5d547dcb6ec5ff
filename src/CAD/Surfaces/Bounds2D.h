#pragma once
// A parameter box of a surface: the u interval, then the v interval.

#include "CAD/Curves/Bounds1D.h"

#include <string>
#include <string_view>

namespace Ormel::CAD {

struct Bounds2D {
    Bounds1D u;
    Bounds1D v;

    static Bounds2D none() { return {Bounds1D::none(), Bounds1D::none()}; }
    bool isEmpty() const { return u.min > u.max || v.min > v.max; }

    bool contains(double uValue, double vValue, double tolerance) const {
        return u.contains(uValue, tolerance) && v.contains(vValue, tolerance);
    }
    // Both intervals equal within 1e-12.
    bool equals(const Bounds2D& other) const { return u.equals(other.u, 1e-12) && v.equals(other.v, 1e-12); }
    // Both intervals inside the other's within 1e-12.
    bool isInside(const Bounds2D& other) const { return other.u.containsBounds(u) && other.v.containsBounds(v); }
    void extend(double uValue, double vValue) {
        u.extend(uValue);
        v.extend(vValue);
    }

    // "[umin, umax,vmin, vmax]": no blank between the two intervals, each
    // number "%lf", locale-free.
    std::string toString() const;
    // At most four finite numbers (u min, u max, v min, v max); false and
    // unchanged for a text that does not parse, more than four numbers or
    // fewer than four.
    bool fromString(std::string_view text);
};

} // namespace Ormel::CAD
