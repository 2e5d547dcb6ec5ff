#pragma once
// Angles and angle units (radians throughout).

#include <numbers>
#include <vector>

namespace Ormel::Geom {

struct Point2;
struct Point3;

// A full turn, 2 pi radians.
inline constexpr double fullTurn = 2.0 * std::numbers::pi;

double degreesToRadians(double x);
double gradiansToRadians(double x);
double radiansToDegrees(double x);
// x + 2 pi when x is negative.
double positiveAngle(double x);
// Interior angle of a regular polygon of n sides.
double regularPolygonAngle(int n);
// Unsigned angle at b of the triangle (a, b, c).
double angleAtVertex(const Point3& a, const Point3& b, const Point3& c);
// Angle at p1 from the direction of p0 to that of p2, signed about the axis.
double signedAngleAtVertex(const Point3& p0, const Point3& p1, const Point3& p2, const Point3& axis);
// Cotangent of the angle at b; 1e12 for collinear points.
double cotangentAtVertex(const Point3& a, const Point3& b, const Point3& c);
// Angle in [0, pi/2] between two lines given by vectors of any equal
// dimension; ExceptionGeom "Vectors of different size" otherwise.
double angleBetweenLines(const std::vector<double>& u, const std::vector<double>& v);
double angleBetween2D(const Point2& a, const Point2& b);
// From a to b, counter-clockwise positive, in (-pi, pi].
double signedAngle2D(const Point2& a, const Point2& b);
// signedAngle2D(p - a, p - c).
double signedAngleAtVertex2D(const Point2& a, const Point2& p, const Point2& c);

} // namespace Ormel::Geom
