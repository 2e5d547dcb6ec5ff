#include "Geom/AABB.h"

#include "Geom/Affine.h"
#include "Geom/DebugTools.h"
#include "Geom/ExceptionGeom.h"
#include "Geom/Intersections.h"
#include "Geom/Matrix4.h"
#include "Geom/OBB.h"
#include "Geom/Point2.h"
#include "Geom/Sphere.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Ormel::Geom {

namespace {

constexpr int edgeCorners[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                    {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// The walk shared by intersectLine and collectLineCrossings: calls hit(u) for
// every near-face crossing (stopping when it answers true) and reports
// whether the origin lies in the box within the tolerance.
template <typename Hit>
bool walkLine(const AABB& box, const Point3& o, const Point3& d, double e, bool parallelOnUnit, Hit hit) {
    const Point3 unit = parallelOnUnit ? d.normalized() : d;
    int outside = 3;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(unit[i]) < 1e-12) {
            if (box.low[i] - e <= o[i] && o[i] <= box.high[i] + e)
                --outside;
            continue;
        }
        double face;
        if (o[i] < box.low[i] - e) {
            face = box.low[i];
        } else if (o[i] > box.high[i] + e) {
            face = box.high[i];
        } else {
            --outside;
            continue;
        }
        const double u = (face - o[i]) / d[i];
        const Point3 c = o + d * u;
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        if (box.low[j] - e <= c[j] && c[j] <= box.high[j] + e && box.low[k] - e <= c[k] && c[k] <= box.high[k] + e) {
            if (hit(u))
                return outside == 0;
        }
    }
    return outside == 0;
}

// The segment walk: crossings with -1e-12 < u < 1 + 1e-12 and the crossing
// point strictly inside the widened face.
template <typename Hit>
bool walkSegment(const AABB& box, const Point3& s, const Point3& f, bool parallelOnUnit, Hit hit) {
    const Point3 d = f - s;
    const Point3 unit = parallelOnUnit ? d.normalized() : d;
    int outside = 3;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(unit[i]) < 1e-12) {
            if (box.low[i] <= s[i] && s[i] <= box.high[i])
                --outside;
            continue;
        }
        double face;
        if (s[i] < box.low[i]) {
            face = box.low[i];
        } else if (s[i] > box.high[i]) {
            face = box.high[i];
        } else {
            --outside;
            continue;
        }
        const double u = (face - s[i]) / d[i];
        if (!(u > -1e-12 && u < 1 + 1e-12))
            continue;
        const Point3 c = s + d * u;
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        if (box.low[j] - 1e-12 < c[j] && c[j] < box.high[j] + 1e-12 && box.low[k] - 1e-12 < c[k] &&
            c[k] < box.high[k] + 1e-12) {
            if (hit(u))
                return outside == 0;
        }
    }
    return outside == 0;
}

bool separatedByAxes(const Point3& a, const OBBCenterForm& obb, const Point3& boxCenter) {
    const Point3 T = obb.center - boxCenter;
    const Point3 u[3] = {obb.xAxis, obb.yAxis, obb.zAxis};
    const double b[3] = {obb.halfExtents.x, obb.halfExtents.y, obb.halfExtents.z};
    double R[3][3], A[3][3];
    bool parallel = false;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            R[i][j] = u[j][i];
            A[i][j] = std::fabs(R[i][j]);
            if (A[i][j] >= 0.999999999999)
                parallel = true;
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(T[i]) > a[i] + b[0] * A[i][0] + b[1] * A[i][1] + b[2] * A[i][2])
            return true;
    }
    for (int j = 0; j < 3; ++j) {
        if (std::fabs(T.dot(u[j])) > a[0] * A[0][j] + a[1] * A[1][j] + a[2] * A[2][j] + b[j])
            return true;
    }
    if (parallel)
        return false;
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            if (std::fabs(T[i2] * R[i1][j] - T[i1] * R[i2][j]) >
                a[i1] * A[i2][j] + a[i2] * A[i1][j] + b[j1] * A[i][j2] + b[j2] * A[i][j1])
                return true;
        }
    }
    return false;
}

} // namespace

void AABB::setEmpty() {
    low = {1e12, 1e12, 1e12};
    high = {-1e12, -1e12, -1e12};
}

AABB AABB::fromPoints(const std::vector<Point3>& points) {
    AABB box;
    for (const Point3& p : points)
        box.addPoint(p);
    return box;
}

void AABB::inflate(double d, int faces) {
    for (int i = 0; i < 3; ++i) {
        if (faces & (1 << (2 * i)))
            low[i] -= d;
        if (faces & (2 << (2 * i)))
            high[i] += d;
    }
}

void AABB::ensureMinimumExtent(double ratio) {
    const double target = ratio * std::max({0.0, extent(0), extent(1), extent(2)});
    for (int i = 0; i < 3; ++i) {
        const double e = extent(i);
        if (e < target) {
            low[i] -= (target - e) / 2;
            high[i] += (target - e) / 2;
        }
    }
}

void AABB::makeNonDegenerate() {
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(extent(i)) < 1e-12) {
            low[i] = std::nextafter(low[i] - 1e-12, -std::numeric_limits<double>::infinity());
            high[i] = std::nextafter(high[i] + 1e-12, std::numeric_limits<double>::infinity());
        }
    }
}

AABB AABB::transformed(const Matrix4& m) const {
    if (!isValid())
        return AABB();
    if (m.isIdentity())
        return *this;
    AABB out;
    for (int i = 0; i < 3; ++i) {
        double lo = m(i, 3), hi = m(i, 3);
        for (int k = 0; k < 3; ++k) {
            const double e1 = m(i, k) * low[k];
            const double e2 = m(i, k) * high[k];
            lo += std::min(e1, e2);
            hi += std::max(e1, e2);
        }
        out.low[i] = lo;
        out.high[i] = hi;
    }
    return out;
}

OBB AABB::toOBB(const Matrix4& m) const {
    return {m.transformPoint(low), m.transformVector({high.x - low.x, 0, 0}),
            m.transformVector({0, high.y - low.y, 0}), m.transformVector({0, 0, high.z - low.z})};
}

int AABB::longestAxis() const {
    int best = -1;
    double longest = -1;
    for (int i = 0; i < 3; ++i) {
        if (extent(i) > longest) {
            longest = extent(i);
            best = i;
        }
    }
    return best;
}

int AABB::faceCorner(int axis, bool highSide, int i) {
    const int n = (axis + 1) % 3;
    const int p = (axis + 2) % 3;
    const int k = highSide ? i : 3 - i;
    int index = highSide ? 0 : (1 << axis);
    if (k == 0)
        index |= (1 << p) | (1 << n);
    else if (k == 1)
        index |= 1 << p;
    else if (k == 3)
        index |= 1 << n;
    return index;
}

std::pair<Point3, Point3> AABB::edge(int i) const {
    if (i < 0 || i > 11)
        throw ExceptionGeom("invalid edge index %d", "", "", 0, i);
    return {corner(edgeCorners[i][0]), corner(edgeCorners[i][1])};
}

Sphere AABB::boundingSphere() const {
    return {center(), diagonal() / 2};
}

Point3 AABB::clamp(const Point3& p) const {
    Point3 out = p;
    for (int i = 0; i < 3; ++i) {
        if (p[i] < low[i])
            out[i] = low[i];
        else if (p[i] > high[i])
            out[i] = high[i];
    }
    return out;
}

double AABB::squaredDistance(const Point3& p, Point3* closest) const {
    const Point3 c = clamp(p);
    if (closest)
        *closest = c;
    return p.squaredDistance(c);
}

double AABB::distance(const Point3& p, Point3* closest) const {
    return std::sqrt(squaredDistance(p, closest));
}

double AABB::squaredDistance(const AABB& other) const {
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        double gap = 0;
        if (high[i] < other.low[i])
            gap = other.low[i] - high[i];
        else if (other.high[i] < low[i])
            gap = low[i] - other.high[i];
        sum += gap * gap;
    }
    return sum;
}

std::string AABB::toString() const {
    return "[" + low.toString() + "," + high.toString() + "]";
}

bool AABB::fromString(std::string_view text) {
    std::vector<Point3> points;
    if (!parsePoint3List(text, points) || points.size() != 2)
        return false;
    low = points[0];
    high = points[1];
    return true;
}

void AABB::drawDebug(const Point3& colour) const {
    DebugScope scope("aabb");
    const Matrix4& identity = Matrix4::identity();
    for (int i = 0; i < 12; ++i) {
        const auto [a, b] = edge(i);
        scope.drawColouredSegment(a, b, colour, identity);
    }
}

bool AABB::intersectsOBB(const OBB& obb) const {
    if (obb.isAxisAligned()) {
        AABB other;
        other.addPoint(obb.corner);
        other.addPoint(obb.corner + obb.xAxis + obb.yAxis + obb.zAxis);
        return intersects(other);
    }
    return intersectsOBB(obb.toCenterForm());
}

bool AABB::intersectsOBB(const OBBCenterForm& obb) const {
    return !separatedByAxes((high - low) / 2, obb, center());
}

bool AABB::intersectLine(const Point3& origin, const Point3& direction, double tolerance, double* t) const {
    double best = 1e12;
    bool found = false;
    const bool inside = walkLine(*this, origin, direction, tolerance, false, [&](double u) {
        found = true;
        if (!t)
            return true;
        if (std::fabs(u) < std::fabs(best))
            best = u;
        return false;
    });
    if (found && !t)
        return true;
    if (inside) {
        if (t)
            *t = 0;
        return true;
    }
    if (found && t)
        *t = best;
    return found;
}

bool AABB::collectLineCrossings(const Point3& origin, const Point3& direction, std::vector<double>* params,
                                double tolerance) const {
    bool found = false;
    const bool inside = walkLine(*this, origin, direction, tolerance, false, [&](double u) {
        found = true;
        if (params)
            params->push_back(u);
        return params == nullptr;
    });
    return inside || found;
}

bool AABB::intersectRay(const Point3& o, const Point3& d, double e, double* t) const {
    double candidate[3];
    bool outside[3];
    bool allInside = true;
    for (int i = 0; i < 3; ++i) {
        outside[i] = true;
        if (o[i] < low[i])
            candidate[i] = low[i];
        else if (o[i] > high[i])
            candidate[i] = high[i];
        else
            outside[i] = false;
        allInside = allInside && !outside[i];
    }
    if (allInside) {
        if (t)
            *t = 0;
        return true;
    }
    int chosen = -1;
    double T = 0;
    for (int i = 0; i < 3; ++i) {
        if (!outside[i] || std::fabs(d[i]) < 1e-12)
            continue;
        const double Ti = (candidate[i] - o[i]) / d[i];
        if (chosen < 0 || Ti > T) {
            chosen = i;
            T = Ti;
        }
    }
    if (chosen < 0 || T < 0)
        return false;
    const Point3 c = o + d * T;
    for (int j = 0; j < 3; ++j) {
        if (j != chosen && (c[j] < low[j] - e || c[j] > high[j] + e))
            return false;
    }
    if (t)
        *t = T;
    return true;
}

bool AABB::intersectSegment(const Point3& start, const Point3& end, double* t) const {
    double best = 1e12;
    bool found = false;
    const bool inside = walkSegment(*this, start, end, false, [&](double u) {
        found = true;
        if (!t)
            return true;
        best = std::min(best, u);
        return false;
    });
    if (found && !t)
        return true;
    if (inside) {
        if (t)
            *t = 0;
        return true;
    }
    if (found && t)
        *t = best;
    return found;
}

bool AABB::collectSegmentCrossings(const Point3& start, const Point3& end, std::vector<double>* params) const {
    bool found = false;
    const bool inside = walkSegment(*this, start, end, true, [&](double u) {
        found = true;
        if (params)
            params->push_back(u);
        return params == nullptr;
    });
    if (found && !params)
        return true;
    walkSegment(*this, end, start, true, [&](double u) {
        found = true;
        if (params)
            params->push_back(1 - u);
        return params == nullptr;
    });
    return found || inside;
}

bool AABB::planeSection(const Point3& planePoint, const Point3& planeNormal, std::vector<Point3>* points) const {
    bool found = false;
    for (int i = 0; i < 12; ++i) {
        const auto [a, b] = edge(i);
        double u = 0;
        if (!intersectSegmentPlane(a, b, planePoint, planeNormal, &u))
            continue;
        found = true;
        if (!points)
            return true;
        points->push_back(a * (1 - u) + b * u);
    }
    return found;
}

bool AABB::quadCrossings(const Point3& q0, const Point3& q1, const Point3& q2, const Point3& q3,
                         std::vector<Point2>* coordinates) const {
    bool found = false;
    for (int i = 0; i < 12; ++i) {
        const auto [a, b] = edge(i);
        double t = 0;
        Point2 uv;
        if (!intersectLineQuadrangle(a, b - a, q0, q1, q2, q3, &t, &uv) || t < -1e-12 || t > 1 + 1e-12)
            continue;
        found = true;
        if (!coordinates)
            return true;
        coordinates->push_back(uv);
    }
    return found;
}

bool AABB::intersectTriangle(const Point3& p0, const Point3& p1, const Point3& p2,
                             std::vector<Point2>* coordinates) const {
    bool found = false;
    for (int i = 0; i < 12; ++i) {
        const auto [a, b] = edge(i);
        double t = 0;
        Point2 uv;
        if (!intersectLineTriangle(a, b - a, p0, p1, p2, &t, &uv) || t < -1e-12 || t > 1 + 1e-12)
            continue;
        found = true;
        if (!coordinates)
            return true;
        coordinates->push_back(uv);
    }
    if (found)
        return true;
    const Point3 starts[3] = {p0, p0, p1};
    const Point3 ends[3] = {p1, p2, p2};
    for (int e = 0; e < 3; ++e) {
        std::vector<double> params;
        collectLineCrossings(starts[e], ends[e] - starts[e], &params, 1e-12);
        for (double u : params) {
            if (u < -1e-12 || u > 1 + 1e-12)
                continue;
            found = true;
            if (!coordinates)
                return true;
            coordinates->push_back(e == 0 ? Point2(u, 0) : (e == 1 ? Point2(0, u) : Point2(1 - u, u)));
        }
    }
    return found;
}

} // namespace Ormel::Geom
