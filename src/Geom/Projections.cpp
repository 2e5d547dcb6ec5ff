#include "Geom/Projections.h"

#include "Geom/ExceptionGeom.h"
#include "Geom/Matrix4.h"

#include <cmath>

namespace Ormel::Geom {

void projectOnLine(Point3& out, const Point3& p, const Point3& a, const Point3& b, double* t) {
    const Point3 e = b - a;
    const double ee = e.squaredLength();
    if (ee <= 0) {
        out = a;
        if (t)
            *t = 0;
        return;
    }
    const double u = (p - a).dot(e) / ee;
    out = a + e * u;
    if (t)
        *t = u;
}

void projectOnSegment(Point3& out, const Point3& p, const Point3& a, const Point3& b, double* t) {
    double u = 0;
    projectOnLine(out, p, a, b, &u);
    if (u < 0) {
        out = a;
        u = 0;
    } else if (u > 1) {
        out = b;
        u = 1;
    }
    if (t)
        *t = u;
}

void projectOnPlane(Point3& out, const Point3& p, const Point3& o, const Point3& n, double* d) {
    const Point3 unit = n.normalized();
    const double distance = (p - o).dot(unit);
    out = p - unit * distance;
    if (d)
        *d = distance;
}

void projectOnTrianglePlane(Point3& out, const Point3& p, const Point3& a, const Point3& b, const Point3& c,
                            double* s, double* t) {
    const Point3 e0 = b - a;
    const Point3 e1 = c - a;
    const Point3 g = p - a;
    const double e00 = e0.squaredLength();
    const double e11 = e1.squaredLength();
    const double e01 = e1.dot(e0);
    const double det = e11 * e00 - e01 * e01;
    if (std::fabs(det) < 1e-19)
        throw ExceptionGeom("cannot project a point on triangle composed with 3 aligned points", "", "", 0);
    const double g0 = g.dot(e0);
    const double g1 = g.dot(e1);
    const double u = (g0 * e11 - g1 * e01) / det;
    const double v = (g1 * e00 - g0 * e01) / det;
    out = a + e0 * u + e1 * v;
    if (s)
        *s = u;
    if (t)
        *t = v;
}

void unproject(Point3& out, const Point3& p, int width, int height, const Matrix4& view, const Matrix4& projection) {
    const Point3 normalized(2 * p.x / width - 1, 2 * p.y / height - 1, 2 * p.z - 1);
    out = (projection * view).inverse().transformPoint(normalized);
}

} // namespace Ormel::Geom
