#pragma once
// Single-precision two- and three-component vectors for compact storage.
// Narrowing from doubles is component by component.

namespace Ormel::Core {
class Serializer;
}

namespace Ormel::Geom {

struct Point2;
struct Point3;
class Matrix4;

struct Vector3F {
    float x = 0;
    float y = 0;
    float z = 0;

    Vector3F() = default;
    Vector3F(float x, float y, float z) : x(x), y(y), z(z) {}
    explicit Vector3F(const Point3& p);

    // Every component within 0.01, compared in double precision.
    bool operator==(const Vector3F& o) const;
    bool operator!=(const Vector3F& o) const { return !(*this == o); }

    // Each component times the double factor, stored back as a float.
    void scaled(Vector3F& out, double factor) const;
    // In place: the linear part of m applied, normalised (null below 1e-12).
    void transformDirection(const Matrix4& m);

    void serialize(Core::Serializer& serializer) const;
    void deserialize(Core::Serializer& serializer);
};

struct Vector2F {
    float x = 0;
    float y = 0;

    Vector2F() = default;
    Vector2F(float x, float y) : x(x), y(y) {}

    static Vector2F fromPoint2(const Point2& p);
    void set(float nx, float ny) {
        x = nx;
        y = ny;
    }
};

} // namespace Ormel::Geom
