#pragma once
// Orthogonal projections of points on lines, segments, planes and triangle
// planes, and window-to-world unprojection. Optional results are pointers,
// null when not wanted.

namespace Ormel::Geom {

struct Point3;
class Matrix4;

// On the line through a and b; t is in units of b - a. a = b gives a, t = 0.
void projectOnLine(Point3& out, const Point3& p, const Point3& a, const Point3& b, double* t = nullptr);
// The same, clamped to the segment: t in [0, 1].
void projectOnSegment(Point3& out, const Point3& p, const Point3& a, const Point3& b, double* t = nullptr);
// On the plane through o with normal n (normalised here); d is the signed
// distance of p.
void projectOnPlane(Point3& out, const Point3& p, const Point3& o, const Point3& n, double* d = nullptr);
// On the plane of the triangle, as unclamped edge coordinates s (along b - a)
// and t (along c - a); ExceptionGeom for three aligned points.
void projectOnTrianglePlane(Point3& out, const Point3& p, const Point3& a, const Point3& b, const Point3& c,
                            double* s = nullptr, double* t = nullptr);
// World point of a window point (x in [0, width], y in [0, height], depth z
// in [0, 1]).
void unproject(Point3& out, const Point3& p, int width, int height, const Matrix4& view, const Matrix4& projection);

} // namespace Ormel::Geom
