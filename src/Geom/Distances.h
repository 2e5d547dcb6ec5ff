#pragma once
// Distances and closest points between points, lines, segments, triangles and
// quadrangles. Edge coordinates of a triangle (a, b, c): a + s (b - a) +
// t (c - a). Quadrangle coordinates: q0 (0, 0), q1 (1, 0), q3 (0, 1),
// q2 (1, 1). Optional results are pointers, null when not wanted.

namespace Ormel::Geom {

struct Point3;

// Distance of p to the line through a with direction dir; the distance to a
// for a direction shorter than 1e-6.
double distanceToLine(const Point3& p, const Point3& a, const Point3& dir);
double distanceToSegment(const Point3& p, const Point3& a, const Point3& b);
// Exact distance to the closest point of the triangle; 0 below 1e-6.
double distanceToTriangle(const Point3& p, const Point3& a, const Point3& b, const Point3& c);
double segmentTriangleDistance(const Point3& s0, const Point3& s1, const Point3& t0, const Point3& t1,
                               const Point3& t2);
// The smaller distance to the triangles (q0, q1, q2) and (q0, q2, q3).
double segmentQuadrangleDistance(const Point3& s0, const Point3& s1, const Point3& q0, const Point3& q1,
                                 const Point3& q2, const Point3& q3);
// The point of the triangle closest to p, found by the Voronoi region of p.
void closestPointOnTriangle(Point3& out, const Point3& p, const Point3& a, const Point3& b, const Point3& c,
                            double* s = nullptr, double* t = nullptr);
// Split along q1-q3 into (q0, q1, q3) and (q2, q3, q1); ties go to the second.
void closestPointOnQuadrangle(Point3& out, const Point3& p, const Point3& q0, const Point3& q1, const Point3& q2,
                              const Point3& q3, double* s = nullptr, double* t = nullptr);
// Closest points of the lines a + sa da and b + sb db (parameters in units of
// the given directions); false and nothing written for parallel lines.
bool closestPointsOfLines(const Point3& a, const Point3& da, const Point3& b, const Point3& db, double* sa = nullptr,
                          double* sb = nullptr, double* dist = nullptr);
// The line o + s d against the segment a + t (b - a); false for parallel
// directions (nothing written), otherwise everything is written and the
// answer is whether 0 <= t <= 1.
bool closestPointsOfLineAndSegment(const Point3& o, const Point3& d, const Point3& a, const Point3& b,
                                   double* s = nullptr, double* t = nullptr, double* dist = nullptr);

} // namespace Ormel::Geom
