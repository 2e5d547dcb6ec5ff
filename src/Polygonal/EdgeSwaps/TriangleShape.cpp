#include "Polygonal/EdgeSwaps/TriangleShape.h"

#include "Geom/Angles.h"

#include <algorithm>
#include <cmath>

namespace Ormel::Polygonal {

double triangleQuality(const Geom::Point3& a, const Geom::Point3& b, const Geom::Point3& c) {
    const double angles[3] = {Geom::angleAtVertex(c, a, b), Geom::angleAtVertex(a, b, c), Geom::angleAtVertex(b, c, a)};
    const double largest = std::max({angles[0], angles[1], angles[2]});
    if (!(largest > 0))
        return 0;
    return std::min({angles[0], angles[1], angles[2]}) / largest;
}

Geom::Point3 triangleNormal(const Geom::Point3& a, const Geom::Point3& b, const Geom::Point3& c) {
    Geom::Point3 sum = a.cross(b) + b.cross(c) + c.cross(a);
    const double length = sum.length();
    return length > 0 ? sum * (1 / length) : Geom::Point3{0, 0, 0};
}

double signedAngleAbout(const Geom::Point3& u, const Geom::Point3& v, const Geom::Point3& axis) {
    return std::atan2(axis.dot(u.cross(v)), u.dot(v));
}

} // namespace Ormel::Polygonal
