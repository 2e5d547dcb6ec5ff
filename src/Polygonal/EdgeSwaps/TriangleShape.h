#pragma once
// Shape measures of triangles shared by the edge-swapping tools.

#include "Geom/Point3.h"

namespace Ormel::Polygonal {

// Smallest interior angle over the largest: 1 equilateral, towards 0 for a
// sliver (0 when degenerate).
double triangleQuality(const Geom::Point3& a, const Geom::Point3& b, const Geom::Point3& c);
// The normalised sum of the corners' cross products (zero when degenerate).
Geom::Point3 triangleNormal(const Geom::Point3& a, const Geom::Point3& b, const Geom::Point3& c);
// From u to v about the unit axis, in [-pi, pi].
double signedAngleAbout(const Geom::Point3& u, const Geom::Point3& v, const Geom::Point3& axis);

} // namespace Ormel::Polygonal
