#pragma once
// Small formulas of geometry: triple product, Hermite weights, Euler
// characteristics and interpolation along a 2D polyline.

#include <vector>

namespace Ormel::Geom {

struct Point2;
struct Point3;

// a . (b x c).
double tripleProduct(const Point3& a, const Point3& b, const Point3& c);
// Cubic Hermite weights h00, h10, h11, h01 (start point, start tangent, end
// tangent, end point) into w[4]; d1 and d2, when given, receive their first
// and second derivatives in the same order.
void hermiteBasis(double t, double* w, double* d1 = nullptr, double* d2 = nullptr);
int eulerCharacteristic(int faces, int vertices, int edges);
int eulerCharacteristicOfSurface(int boundaryCount, int genus);
// Along the polyline, the other coordinate where the coordinate `axis` (0 x,
// else y) reaches `value` on the first pair that spans it; false when none.
bool interpolateOnPolyline2D(const std::vector<Point2>& points, int axis, double value, double* out = nullptr);

} // namespace Ormel::Geom
