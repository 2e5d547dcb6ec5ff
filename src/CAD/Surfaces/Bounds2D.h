#pragma once
// A parameter box of a surface: the u interval, then the v interval.

#include "CAD/Curves/Bounds1D.h"

namespace Ormel::CAD {

struct Bounds2D {
    Bounds1D u;
    Bounds1D v;

    static Bounds2D none() { return {Bounds1D::none(), Bounds1D::none()}; }
    bool isEmpty() const { return u.min > u.max || v.min > v.max; }
};

} // namespace Ormel::CAD
