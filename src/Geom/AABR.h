#pragma once
// Axis-aligned 2D rectangle; empty as soon as high < low on either axis. The
// empty rectangle is low (1e12, 1e12), high (-1e12, -1e12).

#include "Geom/Point2.h"

#include <vector>

namespace Ormel::Geom {

struct AABR {
    Point2 low{1e12, 1e12};
    Point2 high{-1e12, -1e12};

    AABR() = default;
    AABR(const Point2& low, const Point2& high) : low(low), high(high) {}

    void setEmpty() { *this = AABR(); }
    static AABR fromPoints(const std::vector<Point2>& points);
    void addPoint(const Point2& p);
    void add(const AABR& other);
    bool isValid() const { return high.x >= low.x && high.y >= low.y; }
    double area() const { return (high.x - low.x) * (high.y - low.y); }
    // Strict: low - 1e-12 < p < high + 1e-12.
    bool contains(const Point2& p) const;
    // Bit 1 low x, bit 2 low y.
    Point2 corner(int k) const { return {(k & 1) ? low.x : high.x, (k & 2) ? low.y : high.y}; }
    void inflate(double d);
    bool intersectsSegment(const Point2& a, const Point2& b) const;
    bool intersectsTriangle(const Point2& p0, const Point2& p1, const Point2& p2) const;
};

} // namespace Ormel::Geom
