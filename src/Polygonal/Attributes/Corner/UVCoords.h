#pragma once
// Texture coordinates of one corner: two floats. Computations take and give
// doubles; every stored result is rounded to float precision.

#include "Geom/Point2.h"
#include "Geom/Point3.h"

namespace Ormel::Core {
class Serializer;
} // namespace Ormel::Core

namespace Ormel::Polygonal {

struct UVCoords {
    float u = 0;
    float v = 0;

    UVCoords() = default;
    UVCoords(double u, double v) : u(static_cast<float>(u)), v(static_cast<float>(v)) {}

    void set(double nu, double nv) { *this = UVCoords(nu, nv); }
    double getU() const { return u; }
    double getV() const { return v; }
    Geom::Point2 toPoint2() const { return {u, v}; }
    Geom::Point3 toPoint3() const { return {u, v, 0}; }

    // Both components within 1e-12, compared in doubles: far below float
    // resolution, so values that differ in their last bit differ.
    bool operator==(const UVCoords& other) const;
    bool operator!=(const UVCoords& other) const { return !(*this == other); }
    UVCoords operator*(double factor) const { return {getU() * factor, getV() * factor}; }
    UVCoords operator/(double divisor) const { return {getU() / divisor, getV() / divisor}; }
    UVCoords operator+(const UVCoords& other) const { return {getU() + other.getU(), getV() + other.getV()}; }
    // Euclidean, in the (u, v) plane.
    double distance(const UVCoords& other) const;

    // u then v, each a 32-bit float.
    void write(Core::Serializer& serializer) const;
    void read(Core::Serializer& serializer);

    // c0 (1 - s - t) + c1 s + c2 t.
    static UVCoords interpolate(const UVCoords& c0, const UVCoords& c1, const UVCoords& c2, double s, double t);
};

} // namespace Ormel::Polygonal
