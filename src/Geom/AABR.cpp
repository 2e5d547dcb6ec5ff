#include "Geom/AABR.h"

#include "Geom/Intersections.h"

namespace Ormel::Geom {

AABR AABR::fromPoints(const std::vector<Point2>& points) {
    AABR box;
    for (const Point2& p : points)
        box.addPoint(p);
    return box;
}

void AABR::addPoint(const Point2& p) {
    if (!isValid()) {
        low = high = p;
        return;
    }
    low = {p.x < low.x ? p.x : low.x, p.y < low.y ? p.y : low.y};
    high = {p.x > high.x ? p.x : high.x, p.y > high.y ? p.y : high.y};
}

void AABR::add(const AABR& other) {
    if (!other.isValid())
        return;
    addPoint(other.low);
    addPoint(other.high);
}

bool AABR::contains(const Point2& p) const {
    return low.x - 1e-12 < p.x && p.x < high.x + 1e-12 && low.y - 1e-12 < p.y && p.y < high.y + 1e-12;
}

void AABR::inflate(double d) {
    low = low - Point2(d, d);
    high = high + Point2(d, d);
}

bool AABR::intersectsSegment(const Point2& a, const Point2& b) const {
    return segmentIntersectsRectangle(a, b, low, high);
}

bool AABR::intersectsTriangle(const Point2& p0, const Point2& p1, const Point2& p2) const {
    return triangleIntersectsRectangle(p0, p1, p2, low, high);
}

} // namespace Ormel::Geom
