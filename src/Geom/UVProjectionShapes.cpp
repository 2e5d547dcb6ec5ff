#include "Geom/UVProjectionShapes.h"

#include "Core/Exception.h"
#include "Geom/Affine.h"
#include "Geom/Matrix4.h"
#include "Geom/Point2.h"
#include "Geom/Point3.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ormel::Geom {

namespace {

constexpr double pi = std::numbers::pi;

// Angle of (x, y) around z in [0, 2 pi); a null (x, y) normalises to zero
// and gives pi / 2.
double angleAroundZ(double x, double y) {
    Point2 c(x, y);
    c.normalize();
    // Rounding can push a unit component just past 1.
    const double a = std::acos(std::clamp(c.x, -1.0, 1.0));
    return c.y < 0 ? 2 * pi - a : a;
}

} // namespace

Matrix4 worldToFrame(const Affine& frame) {
    return Matrix4::fromAffine(frame).inverse();
}

Point2 uvOnSphere(const Matrix4& M, const Point3& point) {
    const Point3 d = M.transformPoint(point).normalized();
    const double latitude = std::asin(std::clamp(d.z, -1.0, 1.0));
    const double b = latitude + pi / 2;
    double longitude = 0;
    if (std::fabs(b) > 1e-12 && std::fabs(latitude - pi / 2) > 1e-12)
        longitude = angleAroundZ(d.x, d.y);
    return {longitude / (2 * pi), b / pi};
}

bool isCylinderSide(const Matrix4& M, const Point3& normal) {
    return std::fabs(M.transformVector(normal).normalized().z) < 0.5;
}

Point2 uvOnCylinder(const Matrix4& M, const Point3& point, int part) {
    const Point3 p = M.transformPoint(point);
    if (part == 0)
        return {p.x * 0.5 + 0.5, p.y * 0.5 + 0.5};
    if (part == 1)
        return {angleAroundZ(p.x, p.y) / (2 * pi), p.z};
    throw ExceptionShouldNotHappen("Should not happen", "", "", 0);
}

Point2 uvOnPlane(const Matrix4& M, const Point3& point) {
    const Point3 p = M.transformPoint(point);
    return {(p.x + 1) * 0.5, (p.y + 1) * 0.5};
}

} // namespace Ormel::Geom
