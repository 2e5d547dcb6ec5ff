#pragma once
// The engine's 3D position and 3D vector alike. Comparisons and null tests use
// the geometry tolerance of 1e-12; normalising a vector shorter than 1e-12
// gives the null vector, never NaN.

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace Ormel::Core {
class Serializer;
}

namespace Ormel::Geom {

struct Point2;
struct Vector3F;

struct Point3 {
    double x = 0;
    double y = 0;
    double z = 0;

    constexpr Point3() = default;
    constexpr Point3(double x, double y, double z) : x(x), y(y), z(z) {}

    static Point3 fromVector3F(const Vector3F& v);

    // x for 0, y for 1, z for anything else.
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    Point3 operator+(const Point3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Point3 operator-(const Point3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Point3 operator-() const { return {-x, -y, -z}; }
    Point3 operator*(double f) const { return {x * f, y * f, z * f}; }
    Point3 operator/(double f) const { return {x / f, y / f, z / f}; }
    Point3& operator+=(const Point3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Point3& operator-=(const Point3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Point3& operator*=(double f) { x *= f; y *= f; z *= f; return *this; }
    // Exact equality of the three doubles; isEqual is the tolerant test.
    bool operator==(const Point3& o) const = default;

    double dot(const Point3& o) const { return x * o.x + y * o.y + z * o.z; }
    Point3 cross(const Point3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }

    bool isEqual(const Point3& o, double tolerance = 1e-12) const {
        return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance && std::fabs(z - o.z) <= tolerance;
    }
    // Exact lexicographic order, x first.
    bool isLess(const Point3& o) const {
        if (x != o.x)
            return x < o.x;
        if (y != o.y)
            return y < o.y;
        return z < o.z;
    }
    double squaredLength() const { return x * x + y * y + z * z; }
    double length() const { return std::sqrt(squaredLength()); }
    double squaredDistance(const Point3& o) const { return (o - *this).squaredLength(); }
    double distance(const Point3& o) const { return std::sqrt(squaredDistance(o)); }
    bool isNull() const { return squaredLength() < 1e-12; }
    // Exactly one coordinate of magnitude 1e-12 or more.
    bool hasSingleComponent() const {
        return (std::fabs(x) >= 1e-12) + (std::fabs(y) >= 1e-12) + (std::fabs(z) >= 1e-12) == 1;
    }
    void normalize() { setLength(1.0); }
    void normalized(Point3& out) const {
        out = *this;
        out.normalize();
    }
    Point3 normalized() const {
        Point3 out = *this;
        out.normalize();
        return out;
    }
    void setLength(double len) {
        const double l = length();
        if (l < 1e-12) {
            x = y = z = 0;
            return;
        }
        const double f = len / l;
        x *= f;
        y *= f;
        z *= f;
    }

    void serialize(Core::Serializer& serializer) const;
    void deserialize(Core::Serializer& serializer);

    // "[x, y, z]", each coordinate as "%lf".
    std::string toString() const;
    // A bracketed list of at most three numbers; missing coordinates are 0.
    // On failure the point is unchanged.
    bool fromString(std::string_view text);
};

inline Point3 operator*(double f, const Point3& p) {
    return p * f;
}

// Unsigned angle in [0, pi]; a null vector is at pi/2 of everything.
double angleBetween(const Point3& a, const Point3& b);
// Cosine of that angle, clamped to [-1, 1].
double cosineBetween(const Point3& a, const Point3& b);
// Angle between two directions regardless of sense, in [0, pi/2].
double lineAngle(const Point3& a, const Point3& b);
// Angle from a to b in (-pi, pi], positive when (a x b) points along the axis;
// a zero triple product gives the negative angle.
double signedAngle(const Point3& a, const Point3& b, const Point3& axis);
// Appends every point of a list of point texts "[[x, y, z], ...]"; the first
// item that fails stops with false.
bool parsePoint3List(std::string_view text, std::vector<Point3>& points);
// The (x, y) of each point.
std::vector<Point2> toPoint2List(const std::vector<Point3>& points);

} // namespace Ormel::Geom
