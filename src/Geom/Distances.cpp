#include "Geom/Distances.h"

#include "Geom/Point3.h"
#include "Geom/Projections.h"

#include <algorithm>
#include <cmath>

namespace Ormel::Geom {

namespace {

// Edge coordinates of the point of a flat (collinear) triangle closest to p:
// the projection on its longest edge, which spans the other two.
void closestOnFlatTriangle(const Point3& p, const Point3& a, const Point3& b, const Point3& c, double A, double C,
                           double& s, double& t) {
    const double L = (c - b).squaredLength();
    Point3 ignored;
    if (A >= C && A >= L) {
        projectOnSegment(ignored, p, a, b, &s);
        t = 0;
    } else if (C >= L) {
        s = 0;
        projectOnSegment(ignored, p, a, c, &t);
    } else {
        projectOnSegment(ignored, p, b, c, &t);
        s = 1 - t;
    }
}

// Distance between the segments p0-p1 and q0-q1.
double segmentSegmentDistance(const Point3& p0, const Point3& p1, const Point3& q0, const Point3& q1) {
    const Point3 d1 = p1 - p0;
    const Point3 d2 = q1 - q0;
    const Point3 r = p0 - q0;
    const double a = d1.squaredLength();
    const double e = d2.squaredLength();
    const double f = d2.dot(r);
    double s = 0, t = 0;
    if (a <= 1e-24 && e <= 1e-24)
        return p0.distance(q0);
    if (a <= 1e-24) {
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        const double c = d1.dot(r);
        if (e <= 1e-24) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            const double b = d1.dot(d2);
            const double denom = a * e - b * b;
            s = denom > 0 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    return (p0 + d1 * s).distance(q0 + d2 * t);
}

double pointTriangleDistance(const Point3& p, const Point3& a, const Point3& b, const Point3& c) {
    Point3 closest;
    closestPointOnTriangle(closest, p, a, b, c);
    return p.distance(closest);
}

} // namespace

double distanceToLine(const Point3& p, const Point3& a, const Point3& dir) {
    const double dd = dir.squaredLength();
    if (dd < 1e-12)
        return p.distance(a);
    return dir.cross(a - p).length() / std::sqrt(dd);
}

double distanceToSegment(const Point3& p, const Point3& a, const Point3& b) {
    Point3 q;
    projectOnSegment(q, p, a, b);
    return p.distance(q);
}

double distanceToTriangle(const Point3& p, const Point3& a, const Point3& b, const Point3& c) {
    Point3 closest;
    closestPointOnTriangle(closest, p, a, b, c);
    const double squared = p.squaredDistance(closest);
    return squared < 1e-12 ? 0.0 : std::sqrt(squared);
}

void closestPointOnTriangle(Point3& out, const Point3& p, const Point3& a, const Point3& b, const Point3& c,
                            double* sOut, double* tOut) {
    const Point3 e0 = b - a;
    const Point3 e1 = c - a;
    const double A = e0.squaredLength();
    const double C = e1.squaredLength();
    const double B = e0.dot(e1);
    double s = 0, t = 0;
    if (std::fabs(A * C - B * B) < 1e-19) {
        closestOnFlatTriangle(p, a, b, c, A, C, s, t);
    } else {
        // Voronoi regions: the vertices, then the edges, then the inside.
        const double d1 = e0.dot(p - a), d2 = e1.dot(p - a);
        const double d3 = e0.dot(p - b), d4 = e1.dot(p - b);
        const double d5 = e0.dot(p - c), d6 = e1.dot(p - c);
        const double vc = d1 * d4 - d3 * d2;
        const double vb = d5 * d2 - d1 * d6;
        const double va = d3 * d6 - d5 * d4;
        if (d1 <= 0 && d2 <= 0) {
            s = t = 0;
        } else if (d3 >= 0 && d4 <= d3) {
            s = 1;
            t = 0;
        } else if (d6 >= 0 && d5 <= d6) {
            s = 0;
            t = 1;
        } else if (vc <= 0 && d1 >= 0 && d3 <= 0) {
            s = d1 / (d1 - d3);
            t = 0;
        } else if (vb <= 0 && d2 >= 0 && d6 <= 0) {
            s = 0;
            t = d2 / (d2 - d6);
        } else if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
            t = (d4 - d3) / ((d4 - d3) + (d5 - d6));
            s = 1 - t;
        } else {
            const double sum = va + vb + vc;
            s = vb / sum;
            t = vc / sum;
        }
    }
    out = a + e0 * s + e1 * t;
    if (sOut)
        *sOut = s;
    if (tOut)
        *tOut = t;
}

void closestPointOnQuadrangle(Point3& out, const Point3& p, const Point3& q0, const Point3& q1, const Point3& q2,
                              const Point3& q3, double* s, double* t) {
    Point3 first, second;
    double s1 = 0, t1 = 0, s2 = 0, t2 = 0;
    closestPointOnTriangle(first, p, q0, q1, q3, &s1, &t1);
    closestPointOnTriangle(second, p, q2, q3, q1, &s2, &t2);
    if (p.squaredDistance(first) < p.squaredDistance(second)) {
        out = first;
        if (s)
            *s = s1;
        if (t)
            *t = t1;
    } else {
        out = second;
        if (s)
            *s = 1 - s2;
        if (t)
            *t = 1 - t2;
    }
}

double segmentTriangleDistance(const Point3& s0, const Point3& s1, const Point3& t0, const Point3& t1,
                               const Point3& t2) {
    const Point3 dir = s1 - s0;
    const Point3 e1 = t1 - t0;
    const Point3 e2 = t2 - t0;
    const Point3 h = dir.cross(e2);
    const double det = e1.dot(h);
    if (std::fabs(det) < 1e-12) {
        // Parallel to the plane (or degenerate): the closest pair has an
        // end of the segment or lies on a triangle edge.
        double best = std::min(pointTriangleDistance(s0, t0, t1, t2), pointTriangleDistance(s1, t0, t1, t2));
        best = std::min(best, segmentSegmentDistance(s0, s1, t0, t1));
        best = std::min(best, segmentSegmentDistance(s0, s1, t1, t2));
        best = std::min(best, segmentSegmentDistance(s0, s1, t2, t0));
        return best;
    }
    const Point3 g = s0 - t0;
    const Point3 q = g.cross(e1);
    const double tau = q.dot(e2) / det;
    if (tau < -1e-12)
        return pointTriangleDistance(s0, t0, t1, t2);
    if (tau > 1.000000000001)
        return pointTriangleDistance(s1, t0, t1, t2);
    const Point3 x = s0 + dir * tau;
    const double u = h.dot(g) / det;
    if (u >= 0) {
        const double v = q.dot(dir) / det;
        if (v >= 0 && u + v <= 1)
            return x.distance(t0 + e1 * u + e2 * v);
    }
    Point3 y, z;
    closestPointOnTriangle(y, x, t0, t1, t2);
    projectOnSegment(z, y, s0, s1);
    return y.distance(z);
}

double segmentQuadrangleDistance(const Point3& s0, const Point3& s1, const Point3& q0, const Point3& q1,
                                 const Point3& q2, const Point3& q3) {
    return std::min(segmentTriangleDistance(s0, s1, q0, q1, q2), segmentTriangleDistance(s0, s1, q0, q2, q3));
}

bool closestPointsOfLines(const Point3& a, const Point3& da, const Point3& b, const Point3& db, double* sa,
                          double* sb, double* dist) {
    const Point3 ua = da.normalized();
    const Point3 ub = db.normalized();
    const double c = ua.dot(ub);
    if (std::fabs(c * c - 1) < 1e-12)
        return false;
    const Point3 g = b - a;
    const double pa = g.dot(ua);
    const double pb = g.dot(ub);
    const double sigma = (pb * c - pa) / (c * c - 1);
    const double tau = (pb - pa * c) / (c * c - 1);
    if (sa)
        *sa = sigma / da.length();
    if (sb)
        *sb = tau / db.length();
    if (dist)
        *dist = (a + ua * sigma).distance(b + ub * tau);
    return true;
}

bool closestPointsOfLineAndSegment(const Point3& o, const Point3& d, const Point3& a, const Point3& b, double* s,
                                   double* t, double* dist) {
    const Point3 e = b - a;
    const Point3 ud = d.normalized();
    const Point3 ue = e.normalized();
    const double c = ud.dot(ue);
    if (std::fabs(c * c - 1) < 1e-12)
        return false;
    const Point3 g = a - o;
    const double pa = g.dot(ud);
    const double pb = g.dot(ue);
    const double sigma = (pb * c - pa) / (c * c - 1);
    const double tau = (pb - pa * c) / (c * c - 1);
    const double segmentParameter = tau / e.length();
    if (s)
        *s = sigma / d.length();
    if (t)
        *t = segmentParameter;
    if (dist)
        *dist = (o + ud * sigma).distance(a + ue * tau);
    return segmentParameter >= 0 && segmentParameter <= 1;
}

} // namespace Ormel::Geom
