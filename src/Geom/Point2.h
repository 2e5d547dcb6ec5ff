#pragma once
// 2D point and vector of doubles, with the tolerant comparisons of the
// geometry module.

#include <cmath>
#include <string_view>

namespace Ormel::Geom {

struct Vector2F;

struct Point2 {
    double x = 0;
    double y = 0;

    constexpr Point2() = default;
    constexpr Point2(double x, double y) : x(x), y(y) {}

    static Point2 fromVector2F(const Vector2F& v);

    Point2 operator+(const Point2& o) const { return {x + o.x, y + o.y}; }
    Point2 operator-(const Point2& o) const { return {x - o.x, y - o.y}; }
    Point2 operator*(double f) const { return {x * f, y * f}; }
    bool operator==(const Point2& o) const = default;
    double dot(const Point2& o) const { return x * o.x + y * o.y; }
    // The 2D cross product x * o.y - y * o.x.
    double cross(const Point2& o) const { return x * o.y - y * o.x; }

    static bool isEqual(const Point2& a, const Point2& b) {
        return std::fabs(a.x - b.x) <= 1e-12 && std::fabs(a.y - b.y) <= 1e-12;
    }
    // Order with the 1e-12 tolerance: x first, then y.
    static bool isLess(const Point2& a, const Point2& b) {
        if (a.x < b.x - 1e-12)
            return true;
        if (a.x > b.x + 1e-12)
            return false;
        return a.y < b.y - 1e-12;
    }
    static double length(const Point2& a) { return std::sqrt(a.x * a.x + a.y * a.y); }
    static double distance(const Point2& a, const Point2& b) { return length(b - a); }
    static void normalized(const Point2& a, Point2& out) {
        out = a;
        out.normalize();
    }
    double length() const { return length(*this); }
    void normalize() { setLength(1.0); }
    void setLength(double len) {
        const double l = length();
        if (l < 1e-12) {
            x = y = 0;
            return;
        }
        x *= len / l;
        y *= len / l;
    }
    // A bracketed list of at most two numbers, a missing one read as 0; on
    // failure the point is unchanged.
    bool parse(std::string_view text);
};

// a.x * b.y - a.y * b.x > 1e-12.
inline bool isCounterClockwise2D(const Point2& a, const Point2& b) {
    return a.x * b.y - a.y * b.x > 1e-12;
}

} // namespace Ormel::Geom
