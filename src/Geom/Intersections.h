#pragma once
// Whether and where simple shapes meet: lines with triangles, quadrangles and
// planes; 2D segments, triangles and rectangles; triangles in space.
// Triangle coordinates (u, v): a + u (b - a) + v (c - a); quadrangle
// coordinates: q0 (0, 0), q1 (1, 0), q3 (0, 1), q2 (1, 1).

namespace Ormel::Geom {

struct Point2;
struct Point3;

// The infinite line o + t d against the triangle; t of any sign.
bool intersectLineTriangle(const Point3& o, const Point3& d, const Point3& a, const Point3& b, const Point3& c,
                           double* t = nullptr, Point2* uv = nullptr);
// Against the triangles (q0, q1, q3) and (q2, q3, q1); with two hits the one
// of smaller |t| (ties go to the second).
bool intersectLineQuadrangle(const Point3& o, const Point3& d, const Point3& q0, const Point3& q1, const Point3& q2,
                             const Point3& q3, double* t = nullptr, Point2* uv = nullptr);
bool intersectLinePlane(const Point3& a, const Point3& d, const Point3& q, const Point3& n, double* t = nullptr);
// Only crossings with t in (-1e-12, 1 + 1e-12) count.
bool intersectSegmentPlane(const Point3& a, const Point3& b, const Point3& q, const Point3& n, double* t = nullptr);
// 0 the segments cross, 1 they do not, 2 they are parallel and collinear.
int intersectSegments2D(const Point2& a, const Point2& b, const Point2& c, const Point2& d, double* s, double* t,
                        double tolerance);
bool segmentIntersectsRectangle(const Point2& a, const Point2& b, const Point2& low, const Point2& high);
// Also true for a rectangle lying wholly inside the triangle.
bool triangleIntersectsRectangle(const Point2& p0, const Point2& p1, const Point2& p2, const Point2& low,
                                 const Point2& high);
bool trianglesIntersect(const Point3& p1, const Point3& q1, const Point3& r1, const Point3& p2, const Point3& q2,
                        const Point3& r2);
// Triangles given as a corner and two edge vectors: 0 when disjoint, 12, 13 or
// 23 when they meet, or the coplanar test's 1 or 0.
int triangleEdgesIntersect(const Point3& c1, const Point3& u1, const Point3& u2, const Point3& c2, const Point3& w1,
                           const Point3& w2);
bool coplanarTrianglesIntersect(const Point3& n, const Point3& a0, const Point3& a1, const Point3& a2,
                                const Point3& b0, const Point3& b1, const Point3& b2);

} // namespace Ormel::Geom
