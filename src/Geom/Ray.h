#pragma once
// A ray, also used as an infinite line: origin + t direction. The direction
// is not normalised; parameters are in its units.

#include "Geom/Point3.h"

namespace Ormel::Geom {

class Matrix4;

struct Ray {
    Point3 origin;
    Point3 direction;

    Point3 pointAt(double t) const { return origin + direction * t; }
    // Parameter of the orthogonal projection of p on the line, unclamped.
    double project(const Point3& p) const { return (p - origin).dot(direction) / direction.squaredLength(); }
    // The same, 0 when negative.
    double projectPositive(const Point3& p) const {
        const double t = project(p);
        return t < 0 ? 0 : t;
    }
    // Origin moved as a point, direction as a vector and then normalised.
    Ray transformed(const Matrix4& matrix) const;
};

} // namespace Ormel::Geom
