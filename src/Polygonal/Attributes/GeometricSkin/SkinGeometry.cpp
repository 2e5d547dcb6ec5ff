#include "Polygonal/Attributes/GeometricSkin/SkinGeometry.h"

#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"

#include <algorithm>
#include <cmath>

namespace Ormel::Polygonal {

Geom::Point3 closestPointOnTriangle(const Geom::Point3& p, const Geom::Point3& a, const Geom::Point3& b,
                                    const Geom::Point3& c) {
    // Region tests over the triangle's Voronoi regions (vertices, edges, face).
    const Geom::Point3 ab = b - a;
    const Geom::Point3 ac = c - a;
    const Geom::Point3 ap = p - a;
    const double d1 = ab.dot(ap);
    const double d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    const Geom::Point3 bp = p - b;
    const double d3 = ab.dot(bp);
    const double d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        const double t = d1 / (d1 - d3);
        return a + ab * t;
    }
    const Geom::Point3 cp = p - c;
    const double d5 = ab.dot(cp);
    const double d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        const double t = d2 / (d2 - d6);
        return a + ac * t;
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        const double t = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return b + (c - b) * t;
    }
    const double sum = va + vb + vc;
    if (!(std::fabs(sum) > 0)) {
        // Degenerate triangle: the nearest of its three sides.
        Geom::Point3 best = a;
        double bestDistance = (p - a).length();
        const Geom::Point3 corners[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            const Geom::Point3& s = corners[k];
            const Geom::Point3& e = corners[(k + 1) % 3];
            const Geom::Point3 d = e - s;
            const double l2 = d.dot(d);
            const double t = l2 > 0 ? std::clamp((p - s).dot(d) / l2, 0.0, 1.0) : 0.0;
            const Geom::Point3 q = s + d * t;
            const double distance = (p - q).length();
            if (distance < bestDistance) {
                bestDistance = distance;
                best = q;
            }
        }
        return best;
    }
    const double v = vb / sum;
    const double w = vc / sum;
    return a + ab * v + ac * w;
}

Geom::Point3 closestPointOnPolygon(const Polygon& polygon, const Geom::Point3& p) {
    auto corner = [&polygon](std::int32_t i) { return polygon.getVertex(i)->position; };
    const Geom::Point3 first = closestPointOnTriangle(p, corner(0), corner(1), corner(polygon.isQuadrangle() ? 3 : 2));
    if (!polygon.isQuadrangle())
        return first;
    const Geom::Point3 second = closestPointOnTriangle(p, corner(1), corner(2), corner(3));
    return (p - first).length() <= (p - second).length() ? first : second;
}

double distanceToPolygonSurface(const Polygon& polygon, const Geom::Point3& p) {
    return (p - closestPointOnPolygon(polygon, p)).length();
}

double distanceToEdgeSegment(const Edge& edge, const Geom::Point3& p) {
    const Geom::Point3 a = edge.getFirstVertex()->position;
    const Geom::Point3 d = edge.getSecondVertex()->position - a;
    const double l2 = d.dot(d);
    const double t = l2 > 0 ? std::clamp((p - a).dot(d) / l2, 0.0, 1.0) : 0.0;
    return (p - (a + d * t)).length();
}

bool triangleParameters(const Geom::Point3& p, const Geom::Point3& a, const Geom::Point3& b, const Geom::Point3& c,
                        double& u, double& v) {
    const Geom::Point3 e1 = b - a;
    const Geom::Point3 e2 = c - a;
    const Geom::Point3 d = p - a;
    const double g11 = e1.dot(e1);
    const double g12 = e1.dot(e2);
    const double g22 = e2.dot(e2);
    const double det = g11 * g22 - g12 * g12;
    if (!(std::fabs(det) > 1e-300))
        return false;
    const double r1 = d.dot(e1);
    const double r2 = d.dot(e2);
    u = (r1 * g22 - r2 * g12) / det;
    v = (r2 * g11 - r1 * g12) / det;
    return std::isfinite(u) && std::isfinite(v);
}

} // namespace Ormel::Polygonal
