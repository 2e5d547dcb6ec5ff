#pragma once

#include "Geom/Point3.h"

namespace Ormel::Geom {

struct Sphere {
    Point3 center;
    double radius = 0;
};

} // namespace Ormel::Geom
