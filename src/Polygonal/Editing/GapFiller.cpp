#include "Polygonal/Editing/GapFiller.h"

#include "Geom/Angles.h"
#include "Core/Logging/Log.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Ormel::Polygonal {

namespace {


Geom::Point3 unitOrZero(const Geom::Point3& v) {
    const double length = v.length();
    return length < 1e-12 ? Geom::Point3{} : Geom::Point3{v.x / length, v.y / length, v.z / length};
}

// Polar angle in [0, 2 pi) of the direction (x, y), counter-clockwise from
// the x axis; a zero direction gives pi / 2.
double polarAngle(double x, double y) {
    const double length = std::sqrt(x * x + y * y);
    if (length < 1e-12)
        return std::acos(0.0);
    const double alpha = std::acos(std::clamp(x / length, -1.0, 1.0));
    return y >= 0 ? alpha : Geom::fullTurn - alpha;
}

// The point in the frame (X, Y, Z) at `origin`, as the inverse of the
// frame's matrix gives it (the axes need not be orthogonal).
void toFrame(const Geom::Point3& point, const Geom::Point3& origin, const Geom::Point3& X, const Geom::Point3& Y,
             const Geom::Point3& Z, double& x, double& y) {
    const Geom::Point3 d{point.x - origin.x, point.y - origin.y, point.z - origin.z};
    const double determinant = X.dot(Y.cross(Z));
    if (std::fabs(determinant) < 1e-24) {
        x = d.dot(X);
        y = d.dot(Y);
        return;
    }
    x = d.dot(Y.cross(Z)) / determinant;
    y = d.dot(Z.cross(X)) / determinant;
}

// Whether the segment c -> i and the segment a -> b come closest at a point
// inside both (parallel lines never do).
bool segmentsMeet(const Geom::Point3& c, const Geom::Point3& i, const Geom::Point3& a, const Geom::Point3& b) {
    const Geom::Point3 u{i.x - c.x, i.y - c.y, i.z - c.z};
    const Geom::Point3 v{b.x - a.x, b.y - a.y, b.z - a.z};
    const Geom::Point3 w{c.x - a.x, c.y - a.y, c.z - a.z};
    const double uu = u.dot(u), uv = u.dot(v), vv = v.dot(v), uw = u.dot(w), vw = v.dot(w);
    const double denominator = uu * vv - uv * uv;
    if (uu < 1e-24 || vv < 1e-24 || denominator <= 1e-12 * uu * vv)
        return false;
    const double s = (uv * vw - vv * uw) / denominator;
    const double t = (uu * vw - uv * uw) / denominator;
    return s >= 0 && s <= 1 && t >= 0 && t <= 1;
}

double cornerAngle(const Geom::Point3& previous, const Geom::Point3& point, const Geom::Point3& next) {
    const Geom::Point3 a = unitOrZero({previous.x - point.x, previous.y - point.y, previous.z - point.z});
    const Geom::Point3 b = unitOrZero({next.x - point.x, next.y - point.y, next.z - point.z});
    return std::acos(std::clamp(a.dot(b), -1.0, 1.0));
}

// Centre of the circle through three points in space; false when they are
// aligned.
bool circumcentre(const Geom::Point3& a, const Geom::Point3& b, const Geom::Point3& c, Geom::Point3& centre) {
    const Geom::Point3 ab{b.x - a.x, b.y - a.y, b.z - a.z};
    const Geom::Point3 ac{c.x - a.x, c.y - a.y, c.z - a.z};
    const Geom::Point3 n = ab.cross(ac);
    const double n2 = n.dot(n);
    if (n2 < 1e-24)
        return false;
    const Geom::Point3 t1 = n.cross(ab);
    const Geom::Point3 t2 = ac.cross(n);
    const double s1 = ac.dot(ac) / (2 * n2);
    const double s2 = ab.dot(ab) / (2 * n2);
    centre = {a.x + t1.x * s1 + t2.x * s2, a.y + t1.y * s1 + t2.y * s2, a.z + t1.z * s1 + t2.z * s2};
    return true;
}

double distance(const Geom::Point3& a, const Geom::Point3& b) {
    const Geom::Point3 d{a.x - b.x, a.y - b.y, a.z - b.z};
    return d.length();
}

} // namespace

void IGapFillerNormal::forbid(std::int32_t i, std::int32_t j) {
    const auto n = static_cast<std::size_t>(stride);
    allowed[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * n] = 0;
    allowed[static_cast<std::size_t>(j) + static_cast<std::size_t>(i) * n] = 0;
}

void IGapFillerNormal::buildAllowedDiagonals() {
    const std::int32_t n = size();
    rows = stride = n;
    allowed.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 1);
    if (relaxed)
        return;
    for (std::int32_t c = 0; c < n; ++c) {
        const std::int32_t p = (c + n - 1) % n;
        const std::int32_t q = (c + 1) % n;
        const Geom::Point3 origin = getPosition(c);
        const Geom::Point3 X = unitOrZero({getPosition(q).x - origin.x, getPosition(q).y - origin.y,
                                           getPosition(q).z - origin.z});
        const Geom::Point3 Z = getNormal(c);
        const Geom::Point3 Y = Z.cross(X);
        double x = 0, y = 0;
        toFrame(getPosition(p), origin, X, Y, Z, x, y);
        const double sector = polarAngle(x, y);
        for (std::int32_t i = 0; i < n; ++i) {
            if (i == c || i == p || i == q || !isAllowed(i, c))
                continue;
            toFrame(getPosition(i), origin, X, Y, Z, x, y);
            if (polarAngle(x, y) > sector) {
                forbid(c, i);
                continue;
            }
            if (i < c)
                continue;
            for (std::int32_t j = 0; j < n; ++j) {
                const std::int32_t k = (j + 1) % n;
                if (j == c || j == i || k == c || k == i)
                    continue;
                if (segmentsMeet(origin, getPosition(i), getPosition(j), getPosition(k))) {
                    forbid(c, i);
                    break;
                }
            }
        }
    }
}

bool IGapFillerNormal::chooseEar(const std::vector<std::int32_t>& loop, std::array<std::size_t, 3>& ear) const {
    const std::size_t m = loop.size();
    if (m < 3)
        return false;
    if (m == 3) {
        ear = {0, 1, 2};
        return true;
    }
    auto previousOf = [m](std::size_t k) { return (k + m - 1) % m; };
    auto nextOf = [m](std::size_t k) { return (k + 1) % m; };
    auto point = [this, &loop](std::size_t k) { return getPosition(loop[k]); };
    std::vector<double> angles(m);
    for (std::size_t k = 0; k < m; ++k)
        angles[k] = cornerAngle(point(previousOf(k)), point(k), point(nextOf(k)));
    std::vector<std::size_t> candidates(m);
    std::iota(candidates.begin(), candidates.end(), std::size_t{0});
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&angles](std::size_t a, std::size_t b) { return angles[a] < angles[b]; });

    for (int pass = 0; pass < (relaxed ? 2 : 1); ++pass) {
        const bool ignoreTable = pass == 1;
        // An ear whose circumcircle holds no other point of the sub-loop.
        for (std::size_t k : candidates) {
            const std::size_t p = previousOf(k), q = nextOf(k);
            if (!ignoreTable && !isAllowed(loop[p], loop[q]))
                continue;
            Geom::Point3 centre;
            if (!circumcentre(point(p), point(k), point(q), centre))
                continue;
            const double radius = distance(centre, point(k));
            bool empty = true;
            for (std::size_t o = 0; o < m && empty; ++o)
                if (o != p && o != k && o != q && distance(point(o), centre) <= radius)
                    empty = false;
            if (empty) {
                ear = {p, k, q};
                return true;
            }
        }
        // Otherwise the ear that agrees best with the normals.
        double best = -1e12;
        bool found = false;
        for (std::size_t k : candidates) {
            const std::size_t p = previousOf(k), q = nextOf(k);
            if (!ignoreTable && !isAllowed(loop[p], loop[q]))
                continue;
            const Geom::Point3 a = point(p), b = point(k), c = point(q);
            const Geom::Point3 normal =
                unitOrZero(Geom::Point3{b.x - a.x, b.y - a.y, b.z - a.z}.cross({c.x - a.x, c.y - a.y, c.z - a.z}));
            const Geom::Point3 na = getNormal(loop[p]), nb = getNormal(loop[k]), nc = getNormal(loop[q]);
            const Geom::Point3 mean{(na.x + nb.x + nc.x) / 3, (na.y + nb.y + nc.y) / 3, (na.z + nb.z + nc.z) / 3};
            const double score = normal.dot(mean);
            if (score > best) {
                best = score;
                ear = {p, k, q};
                found = true;
            }
        }
        if (found)
            return true;
    }
    return false;
}

bool IGapFillerNormal::triangulate(std::vector<Triple>& triangles) {
    const std::int32_t n = size();
    if (n > maxLoopSize) {
        Core::printWarning("gap of %d points not filled: above the limit of %d\n", n, maxLoopSize);
        return false;
    }
    buildAllowedDiagonals();
    std::vector<std::int32_t> whole(static_cast<std::size_t>(std::max(n, 0)));
    std::iota(whole.begin(), whole.end(), 0);
    // Sub-loops still to split; each is cut by position, so a wrap-around
    // never reorders it.
    std::vector<std::vector<std::int32_t>> pending;
    pending.push_back(std::move(whole));
    while (!pending.empty()) {
        std::vector<std::int32_t> loop = std::move(pending.back());
        pending.pop_back();
        if (loop.size() < 3)
            continue;
        std::array<std::size_t, 3> ear{};
        if (!chooseEar(loop, ear))
            return false;
        triangles.push_back({loop[ear[0]], loop[ear[1]], loop[ear[2]]});
        // The ear's two sides are finished pieces; the rest of the loop runs
        // from the next corner round to the previous one.
        std::vector<std::int32_t> rest;
        rest.reserve(loop.size() - 1);
        for (std::size_t k = ear[2]; k != ear[1]; k = (k + 1) % loop.size())
            rest.push_back(loop[k]);
        pending.push_back(std::move(rest));
    }
    return true;
}

} // namespace Ormel::Polygonal
