#pragma once
// Curvature estimation: of a mesh vertex from its one-ring (discrete
// cotangent / angle-deficit operators with a constrained tensor fit), of a
// parametric surface and curve from their derivatives, and the Nagata patch
// that interpolates a curved surface through a triangle with vertex normals.
// A ring lists the neighbours x0 .. x(m-1) so that (p, xi, xi+1) are the fan
// triangles; a boundary vertex's fan is open between the last and the first.

#include <vector>

namespace Ormel::Geom {

struct Point2;
struct Point3;

// Angle-weighted mean of the fan's unit normals, not normalised; an open fan
// skips the pair (x(m-1), x0).
void fanNormal(Point3& out, const Point3& p, const std::vector<Point3>& ring, bool open);
// The part of triangle (p, q, r) closer to p than to q and r.
double voronoiArea(const Point3& p, const Point3& q, const Point3& r);
// Writes each requested estimate; outNormal receives the normal used (the
// given one or the fan normal). dir1 goes with k1 (the larger curvature).
void vertexCurvature(Point3& outNormal, const Point3& p, const std::vector<Point3>& ring, bool boundary,
                     const Point3* normal, double* mean, double* gaussian, double* k1, double* k2, Point3* dir1,
                     Point3* dir2);
// out = (kmin, kmax) of the surface with derivatives su, sv, suu, svv, suv and
// the given normal; the directions are written when both are asked for.
void principalCurvatures(Point2& out, const Point3& su, const Point3& sv, const Point3& suu, const Point3& svv,
                         const Point3& suv, const Point3& normal, Point3* dirMin = nullptr,
                         Point3* dirMax = nullptr);
// |d1 x d2| / |d1|^3; 1e12 when |d1| < 1e-12.
double curvatureFromDerivatives(const Point3& d1, const Point3& d2);
void nagataCoefficient(Point3& out, const Point3& p0, const Point3& p1, const Point3& na, const Point3& nb);
void nagataPoint(Point3& out, const Point3& p, const Point3& a, const Point3& b, const Point3& c, const Point3& na,
                 const Point3& nb, const Point3& nc);

} // namespace Ormel::Geom
