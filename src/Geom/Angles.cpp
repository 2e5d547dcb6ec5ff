#include "Geom/Angles.h"

#include "Geom/ExceptionGeom.h"
#include "Geom/Point2.h"
#include "Geom/Point3.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ormel::Geom {

namespace {
constexpr double pi = std::numbers::pi;
}

double degreesToRadians(double x) {
    return x * pi / 180;
}

double gradiansToRadians(double x) {
    return x * pi / 200;
}

double radiansToDegrees(double x) {
    return x * 180 / pi;
}

double positiveAngle(double x) {
    return x < 0 ? x + 2 * pi : x;
}

double regularPolygonAngle(int n) {
    return (n - 2) * pi / n;
}

double angleAtVertex(const Point3& a, const Point3& b, const Point3& c) {
    const double d = (b - a).normalized().dot((b - c).normalized());
    if (d > 1)
        return 0;
    if (d < -1)
        return pi;
    return std::acos(d);
}

double signedAngleAtVertex(const Point3& p0, const Point3& p1, const Point3& p2, const Point3& axis) {
    return signedAngle((p1 - p0).normalized(), (p1 - p2).normalized(), axis);
}

double cotangentAtVertex(const Point3& a, const Point3& b, const Point3& c) {
    const Point3 u = a - b;
    const Point3 v = c - b;
    const Point3 n = u.cross(v);
    if (n.squaredLength() < 1e-19)
        return 1e12;
    return u.dot(v) / n.length();
}

double angleBetweenLines(const std::vector<double>& u, const std::vector<double>& v) {
    if (u.size() != v.size())
        throw ExceptionGeom("Vectors of different size", "", "", 0);
    if (u.empty())
        return pi / 2;
    if (u.size() == 1)
        return 0;
    double uv = 0, uu = 0, vv = 0;
    for (std::size_t i = 0; i < u.size(); ++i) {
        uv += u[i] * v[i];
        uu += u[i] * u[i];
        vv += v[i] * v[i];
    }
    // Clamped: rounding may push the cosine of parallel lines past 1.
    const double theta = std::acos(std::clamp(uv / std::sqrt(uu * vv), -1.0, 1.0));
    return std::min(theta, pi - theta);
}

double angleBetween2D(const Point2& a, const Point2& b) {
    Point2 na, nb;
    Point2::normalized(a, na);
    Point2::normalized(b, nb);
    return std::acos(std::clamp(na.dot(nb), -1.0, 1.0));
}

double signedAngle2D(const Point2& a, const Point2& b) {
    Point2 na, nb;
    Point2::normalized(a, na);
    Point2::normalized(b, nb);
    return std::atan2(na.cross(nb), na.dot(nb));
}

double signedAngleAtVertex2D(const Point2& a, const Point2& p, const Point2& c) {
    return signedAngle2D(p - a, p - c);
}

} // namespace Ormel::Geom
