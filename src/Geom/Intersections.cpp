#include "Geom/Intersections.h"

#include "Geom/Point2.h"
#include "Geom/Point3.h"

#include <algorithm>
#include <cmath>

namespace Ormel::Geom {

bool intersectLineTriangle(const Point3& o, const Point3& d, const Point3& a, const Point3& b, const Point3& c,
                           double* t, Point2* uv) {
    const Point3 e1 = b - a;
    const Point3 e2 = c - a;
    const Point3 p = d.cross(e2);
    const double det = e1.dot(p);
    if (std::fabs(det) < 1e-15)
        return false;
    const Point3 g = o - a;
    const double u = g.dot(p) / det;
    if (u < -1e-12 || u > 1.000000000001)
        return false;
    const Point3 q = g.cross(e1);
    const double v = d.dot(q) / det;
    if (v < -1e-12 || u + v > 1.000000000001)
        return false;
    if (t)
        *t = e2.dot(q) / det;
    if (uv)
        *uv = {u, v};
    return true;
}

bool intersectLineQuadrangle(const Point3& o, const Point3& d, const Point3& q0, const Point3& q1, const Point3& q2,
                             const Point3& q3, double* t, Point2* uv) {
    double tA = 0, tB = 0;
    Point2 uvA, uvB;
    const bool hitA = intersectLineTriangle(o, d, q0, q1, q3, &tA, &uvA);
    const bool hitB = intersectLineTriangle(o, d, q2, q3, q1, &tB, &uvB);
    if (!hitA && !hitB)
        return false;
    if (!t && !uv)
        return true;
    if (hitA && (!hitB || std::fabs(tB) > std::fabs(tA))) {
        if (t)
            *t = tA;
        if (uv)
            *uv = uvA;
    } else {
        if (t)
            *t = tB;
        if (uv)
            *uv = {1 - uvB.x, 1 - uvB.y};
    }
    return true;
}

bool intersectLinePlane(const Point3& a, const Point3& d, const Point3& q, const Point3& n, double* t) {
    const Point3 unit = n.normalized();
    const double x = unit.dot(d);
    if (std::fabs(x) < 1e-12)
        return false;
    if (t)
        *t = (q - a).dot(unit) / x;
    return true;
}

bool intersectSegmentPlane(const Point3& a, const Point3& b, const Point3& q, const Point3& n, double* t) {
    const Point3 unit = n.normalized();
    const double den = (b - a).dot(unit);
    if (std::fabs(den) < 1e-12)
        return false;
    const double u = (q - a).dot(unit) / den;
    if (!(u > -1e-12 && u < 1.000000000001))
        return false;
    if (t)
        *t = u;
    return true;
}

int intersectSegments2D(const Point2& a, const Point2& b, const Point2& c, const Point2& d, double* s, double* t,
                        double tolerance) {
    const double f = 1 / std::max(Point2::distance(a, b), Point2::distance(c, d));
    const Point2 ab = (b - a) * f;
    const Point2 cd = (d - c) * f;
    Point2 u, v;
    Point2::normalized(ab, u);
    Point2::normalized(cd, v);
    if (std::fabs(u.cross(v)) < 1e-12) {
        Point2 w;
        Point2::normalized((c - a) * f, w);
        return std::fabs(std::fabs(u.dot(w)) - 1) <= 1e-12 ? 2 : 1;
    }
    const Point2 ca = (a - c) * f;
    const double den = ab.cross(cd);
    const double sv = ((c - a) * f).cross(cd) / den;
    const double tv = ab.cross(ca) / den;
    if (s)
        *s = sv;
    if (t)
        *t = tv;
    return (sv > -tolerance && sv < 1 + tolerance && tv > -tolerance && tv < 1 + tolerance) ? 0 : 1;
}

namespace {

bool insideWidened(const Point2& p, const Point2& low, const Point2& high) {
    return low.x - 1e-12 < p.x && p.x < high.x + 1e-12 && low.y - 1e-12 < p.y && p.y < high.y + 1e-12;
}

// Steps after the end-point test: the segment's line against the sides.
bool segmentCrossesRectangle(const Point2& a, const Point2& b, const Point2& low, const Point2& high) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    if (std::fabs(dx) < 1e-12 || std::fabs(dy) < 1e-12) {
        return std::min(a.x, b.x) <= high.x && std::max(a.x, b.x) >= low.x && std::min(a.y, b.y) <= high.y &&
               std::max(a.y, b.y) >= low.y;
    }
    const double h = dy / dx;
    const double k = a.y - a.x * h;
    for (double x : {low.x, high.x}) {
        const double y = h * x + k;
        const double u = (y - a.y) / dy;
        if (low.y <= y && y <= high.y && 0 <= u && u <= 1)
            return true;
    }
    for (double y : {low.y, high.y}) {
        const double x = (y - k) / h;
        const double u = (y - a.y) / dy;
        if (low.x <= x && x <= high.x && 0 <= u && u <= 1)
            return true;
    }
    return false;
}

// Inside or on the boundary of the triangle, whatever its orientation.
bool insideTriangle(const Point2& p, const Point2& p0, const Point2& p1, const Point2& p2) {
    const double d0 = (p1 - p0).cross(p - p0);
    const double d1 = (p2 - p1).cross(p - p1);
    const double d2 = (p0 - p2).cross(p - p2);
    const bool hasNegative = d0 < 0 || d1 < 0 || d2 < 0;
    const bool hasPositive = d0 > 0 || d1 > 0 || d2 > 0;
    return !(hasNegative && hasPositive);
}

} // namespace

bool segmentIntersectsRectangle(const Point2& a, const Point2& b, const Point2& low, const Point2& high) {
    if (insideWidened(a, low, high) || insideWidened(b, low, high))
        return true;
    return segmentCrossesRectangle(a, b, low, high);
}

bool triangleIntersectsRectangle(const Point2& p0, const Point2& p1, const Point2& p2, const Point2& low,
                                 const Point2& high) {
    if (insideWidened(p0, low, high) || insideWidened(p1, low, high) || insideWidened(p2, low, high))
        return true;
    if (segmentCrossesRectangle(p0, p1, low, high) || segmentCrossesRectangle(p1, p2, low, high) ||
        segmentCrossesRectangle(p2, p0, low, high))
        return true;
    // No vertex inside and no edge crossing: the rectangle can still lie
    // wholly inside the triangle.
    return insideTriangle(low, p0, p1, p2);
}

bool trianglesIntersect(const Point3& p1, const Point3& q1, const Point3& r1, const Point3& p2, const Point3& q2,
                        const Point3& r2) {
    return triangleEdgesIntersect(p1, q1 - p1, r1 - p1, p2, q2 - p2, r2 - p2) != 0;
}

int triangleEdgesIntersect(const Point3& c1, const Point3& u1, const Point3& u2, const Point3& c2, const Point3& w1,
                           const Point3& w2) {
    const Point3 n1 = u1.cross(u2);
    const double F = n1.dot(c1 - c2);
    const double t1 = n1.dot(w1);
    const double t2 = n1.dot(w2);
    if (std::fabs(t1) < 1e-12 && std::fabs(t2) < 1e-12) {
        if (std::fabs(F) < 1e-12)
            return coplanarTrianglesIntersect(n1, c1, c1 + u1, c1 + u2, c2, c2 + w1, c2 + w2) ? 1 : 0;
        return 0;
    }
    const bool legal1 = std::fabs(t1) >= 1e-12 && 0 <= F * t1 && F * t1 <= t1 * t1;
    const bool legal2 = std::fabs(t2) >= 1e-12 && 0 <= F * t2 && F * t2 <= t2 * t2;
    if (!legal1 && !legal2)
        return 0;

    // The crossing segment S..S+b, relative to c1 and scaled by sigma.
    double sigma;
    Point3 S, b;
    if (legal1 && legal2) {
        sigma = t1 * t2;
        S = (c2 - c1) * sigma + w1 * (F * t2);
        b = w2 * (F * t1) - w1 * (F * t2);
    } else if (legal1) {
        sigma = (t2 - t1) * t1;
        S = (c2 - c1) * sigma + w1 * (F * (t2 - t1));
        b = w1 * (sigma - (F - t1) * t1 - F * (t2 - t1)) + w2 * ((F - t1) * t1);
    } else {
        sigma = (t2 - t1) * t2;
        S = (c2 - c1) * sigma + w2 * (F * (t2 - t1));
        b = w2 * ((F - t1) * t2 - F * (t2 - t1)) + w1 * (sigma - (F - t1) * t2);
    }

    // The planar stage works in the two coordinates that keep the first
    // triangle's shape best: those orthogonal to the largest component of its
    // normal (a fixed xy pair would lose triangles standing upright).
    const double ax = std::fabs(n1.x), ay = std::fabs(n1.y), az = std::fabs(n1.z);
    const int drop = (ax >= ay && ax >= az) ? 0 : (ay >= az ? 1 : 2);
    const int i0 = (drop + 1) % 3;
    const int i1 = (drop + 2) % 3;
    const auto cross = [i0, i1](const Point3& p, const Point3& q) { return p[i0] * q[i1] - p[i1] * q[i0]; };

    const Point3 e1 = u1 * sigma;
    const Point3 e2 = u2 * sigma;
    const double O = cross(S, b);
    const double Q1 = cross(e1, b);
    const double R1 = cross(e1, S) * Q1;
    const double Q2 = cross(e2, b);
    const double R2 = cross(e2, S) * Q2;
    const double Q3 = Q2 - Q1;
    const double R3 = cross(e2 - e1, S - e1) * Q3;
    const bool crosses1 = std::fabs(Q1) >= 1e-12 && 0 <= O * Q1 && O * Q1 <= Q1 * Q1;
    const bool crosses2 = std::fabs(Q2) >= 1e-12 && 0 <= O * Q2 && O * Q2 <= Q2 * Q2;
    const auto onSegment = [](double R, double Q) { return -Q * Q <= R && R <= 0; };
    if (crosses1 && crosses2)
        return (onSegment(R1, Q1) || onSegment(R2, Q2) || R1 * R2 < 0) ? 12 : 0;
    if (crosses1)
        return (onSegment(R1, Q1) || onSegment(R3, Q3) || R1 * R3 < 0) ? 13 : 0;
    if (crosses2)
        return (onSegment(R2, Q2) || onSegment(R3, Q3) || R2 * R3 < 0) ? 23 : 0;
    return 0;
}

bool coplanarTrianglesIntersect(const Point3& n, const Point3& a0, const Point3& a1, const Point3& a2,
                                const Point3& b0, const Point3& b1, const Point3& b2) {
    const double nx = std::fabs(n.x), ny = std::fabs(n.y), nz = std::fabs(n.z);
    int i0, i1;
    if (nx > ny) {
        if (nx > nz) {
            i0 = 1;
            i1 = 2;
        } else {
            i0 = 0;
            i1 = 1;
        }
    } else if (nz > ny) {
        i0 = 0;
        i1 = 1;
    } else {
        i0 = 0;
        i1 = 2;
    }
    const auto flat = [i0, i1](const Point3& p) { return Point2(p[i0], p[i1]); };
    const Point2 A[3] = {flat(a0), flat(a1), flat(a2)};
    const Point2 B[3] = {flat(b0), flat(b1), flat(b2)};

    const auto edgesMeet = [](const Point2& a, const Point2& b, const Point2& c, const Point2& e) {
        const Point2 Ae = b - a, Be = c - e, Ce = a - c;
        const double f = Ae.y * Be.x - Ae.x * Be.y;
        const double g = Be.y * Ce.x - Be.x * Ce.y;
        if ((f > 0 && g >= 0 && g <= f) || (f < 0 && g <= 0 && g >= f)) {
            const double h = Ae.x * Ce.y - Ae.y * Ce.x;
            if (f > 0)
                return h >= 0 && h <= f;
            return h <= 0 && h >= f;
        }
        return false;
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (edgesMeet(A[i], A[(i + 1) % 3], B[j], B[(j + 1) % 3]))
                return true;

    const auto pointInside = [](const Point2& p, const Point2* tri) {
        double d[3];
        for (int k = 0; k < 3; ++k) {
            const Point2& s = tri[k];
            const Point2& e = tri[(k + 1) % 3];
            const double alpha = e.y - s.y;
            const double beta = -(e.x - s.x);
            const double gamma = -alpha * s.x - beta * s.y;
            d[k] = alpha * p.x + beta * p.y + gamma;
        }
        return d[0] * d[1] > 0 && d[0] * d[2] > 0;
    };
    return pointInside(A[0], B) || pointInside(B[0], A);
}

} // namespace Ormel::Geom
