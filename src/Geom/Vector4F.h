#pragma once
// Four single-precision components (x, y, z, w; for colours r, g, b, a), the
// compact form stored in bulk; the geometry kernel computes in doubles.

namespace Ormel::Core {
class Serializer;
}

namespace Ormel::Geom {

struct Point3;
struct Point4;

struct Vector4F {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    Vector4F() = default;
    Vector4F(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    Vector4F(double x, double y, double z, double w);
    explicit Vector4F(const Point4& p);
    Vector4F(const Point3& p, double w);

    Point4 toPoint4() const;
    // Each component widened, multiplied in double precision and narrowed.
    Vector4F scaled(double factor) const;
    // Component-wise float addition.
    Vector4F plus(const Vector4F& other) const;
    // Every component difference, in double precision, within [-0.01, 0.01].
    bool isEqual(const Vector4F& other) const;
    bool isDifferent(const Vector4F& other) const { return !isEqual(other); }

    // Four 4-byte floats in the stream's byte order, x first.
    void write(Core::Serializer& serializer) const;
    void read(Core::Serializer& serializer);
};

} // namespace Ormel::Geom
