#pragma once
// A plane given by an origin and a normal. The side tests measure in units of
// the normal's length; the mirror and the crossing parameters expect a unit
// normal.

#include "Geom/Point3.h"

#include <vector>

namespace Ormel::Geom {

struct AABB;
struct Ray;

struct Plane {
    Point3 origin;
    Point3 normal;

    // 1 above (beyond tolerance), 2 below, 0 on the plane.
    int side(const Point3& p, double tolerance) const;
    // 1 when all eight corners are above, 2 when all are below, else 0 (a
    // corner exactly on the plane gives 0).
    int classifyBox(const AABB& box) const;
    void project(Point3& out, const Point3& p) const;
    void mirror(Point3& out, const Point3& p) const;
    // The line common to both planes (direction not normalised); false for
    // parallel planes, the line untouched.
    bool intersect(const Plane& other, Ray* line) const;
    // Appends to `out` the parameters (interpolated from `params`, one per
    // point) where the polyline crosses the plane; true when one was found.
    bool crossingParameters(const std::vector<Point3>& points, const std::vector<double>& params,
                            std::vector<double>& out, double tolerance) const;
};

} // namespace Ormel::Geom
