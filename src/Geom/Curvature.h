#pragma once
// Curvature estimation: of a mesh vertex from its one-ring (discrete
// cotangent / angle-deficit operators with a constrained tensor fit), of a
// parametric surface and curve from their derivatives, and the Nagata patch
// that interpolates a curved surface through a triangle with vertex normals.
// A ring lists the neighbours x0 .. x(m-1) so that (p, xi, xi+1) are the fan
// triangles; a boundary vertex's fan is open between the last and the first.
// Curvatures is the record of the two principal curvatures at a point.

#include "Geom/Point3.h"

#include <vector>

namespace Ormel::Core {
class Serializer;
}

namespace Ormel::Geom {

struct Point2;

// Principal curvatures and their directions, stored as given: nothing is
// normalised, and k1 >= k2 only after sort(). Averages are sums divided by a
// count (or weighted products); directions keep whatever length that gives.
struct Curvatures {
    double k1 = 0;
    double k2 = 0;
    Point3 v1;
    Point3 v2;

    Curvatures() = default;
    Curvatures(double k1, double k2, const Point3& v1, const Point3& v2) : k1(k1), k2(k2), v1(v1), v2(v2) {}

    // Every value within 1e-12, bounds included.
    bool operator==(const Curvatures& o) const;
    bool operator!=(const Curvatures& o) const { return !(*this == o); }
    // On all eight numbers.
    Curvatures operator*(double f) const { return {k1 * f, k2 * f, v1 * f, v2 * f}; }
    Curvatures operator+(const Curvatures& o) const { return {k1 + o.k1, k2 + o.k2, v1 + o.v1, v2 + o.v2}; }
    // The product with 1 / f.
    Curvatures operator/(double f) const { return *this * (1 / f); }

    // Exchanges (k1, v1) and (k2, v2) when k2 > k1; a NaN changes nothing.
    void sort();

    // k1, k2, v1, v2: 64 bytes in the stream's byte order. A short stream
    // throws the serializer's exception and leaves the record unchanged.
    void write(Core::Serializer& serializer) const;
    void read(Core::Serializer& serializer);
};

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
