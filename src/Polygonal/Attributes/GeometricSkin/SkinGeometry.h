#pragma once
// Exact distances and parameters of a point against the elements that skin
// samples are measured on: the closest point of a triangle, of a polygon's
// two triangles and of an edge, and the barycentric parameters of a point
// projected on a triangle's plane.

#include "Geom/Point3.h"

namespace Ormel::Polygonal {

class Edge;
class Polygon;

Geom::Point3 closestPointOnTriangle(const Geom::Point3& p, const Geom::Point3& a, const Geom::Point3& b,
                                    const Geom::Point3& c);
// A triangle's own distance; a quadrangle's the smaller over the triangles
// (0, 1, 3) and (1, 2, 3) of its parameter domain.
double distanceToPolygonSurface(const Polygon& polygon, const Geom::Point3& p);
// The closest point of the polygon (as above).
Geom::Point3 closestPointOnPolygon(const Polygon& polygon, const Geom::Point3& p);
double distanceToEdgeSegment(const Edge& edge, const Geom::Point3& p);
// (u, v) of the projection of p on the plane of (a, b, c), so that the point
// is (1 - u - v) a + u b + v c; false for a degenerate triangle or a result
// that is not finite.
bool triangleParameters(const Geom::Point3& p, const Geom::Point3& a, const Geom::Point3& b, const Geom::Point3& c,
                        double& u, double& v);

} // namespace Ormel::Polygonal
