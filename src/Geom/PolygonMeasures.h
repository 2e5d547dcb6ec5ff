#pragma once
// Areas, unit normals, circumcircles and angle measures of triangles,
// quadrangles and polygons (closed implicitly). Normals follow the
// counter-clockwise rule, except polygonNormal (see there).

#include <vector>

namespace Ormel::Geom {

struct Point2;
struct Point3;

double triangleArea(const Point3& a, const Point3& b, const Point3& c);
double quadrangleArea(const Point3& q0, const Point3& q1, const Point3& q2, const Point3& q3);
// The smallest of the fan areas from each vertex (the area of a polygon that
// one of its corners sees whole, a concave quadrangle for one); -1 for an
// empty polygon.
double polygonArea(const std::vector<Point3>& points);
// The mean of the fan areas from each vertex; 0 below three points.
double polygonArea2D(const std::vector<Point2>& points);
void triangleNormal(Point3& out, const Point3& a, const Point3& b, const Point3& c);
void quadrangleNormal(Point3& out, const Point3& q0, const Point3& q1, const Point3& q2, const Point3& q3);
// Edge-length weighted mean of the corner normals (previous - current) x
// (next - current): a counter-clockwise polygon seen from +z gets -z.
void polygonNormal(Point3& out, const std::vector<Point3>& points);
// Collinear points are not guarded.
void circumcenter(Point3& out, const Point3& p1, const Point3& p2, const Point3& p3);
// 1e12 for a degenerate triangle.
double circumradius(const Point3& p1, const Point3& p2, const Point3& p3);
// Sum over the corners of |regular polygon angle - corner angle|; min and max
// receive the smallest and largest corner angles.
double polygonAngleDeviation(const std::vector<Point3>& points, double* min = nullptr, double* max = nullptr);
// The same with corner angles in [0, 2 pi) measured about an axis.
double polygonSignedAngleDeviation(const Point3& axis, const std::vector<Point3>& points, double* min = nullptr,
                                   double* max = nullptr);
// True when the diagonal p0-p2 agrees better with the vertex normals than
// p1-p3 (ties choose p1-p3).
bool preferredQuadrangleDiagonal(const Point3& p0, const Point3& p1, const Point3& p2, const Point3& p3,
                                 const Point3& m0, const Point3& m1, const Point3& m2, const Point3& m3);

} // namespace Ormel::Geom
