#pragma once
// The value types of the corner attributes and, per type, the arithmetic the
// corner template needs (CornerValueTraits): the zero value, equality with
// the type's tolerance, scaling and sums (for interpolation and averages),
// the stored form and the move by a matrix. A type whose blends need a last
// step (directions renormalised) gives `settled`.

#include "Core/Utilities/Color.h"
#include "Geom/Curvature.h"
#include "Geom/Point3.h"
#include "Geom/Point4.h"
#include "Polygonal/Attributes/Corner/UVCoords.h"

namespace Ormel::Geom {
class Matrix4;
} // namespace Ormel::Geom

namespace Ormel::Polygonal {

// A direction of three floats (normals, binormals); built from doubles
// without normalising.
struct NormalizedVector3F {
    float x = 0;
    float y = 0;
    float z = 0;

    NormalizedVector3F() = default;
    NormalizedVector3F(double x, double y, double z)
        : x(static_cast<float>(x)), y(static_cast<float>(y)), z(static_cast<float>(z)) {}
    explicit NormalizedVector3F(const Geom::Point3& p) : NormalizedVector3F(p.x, p.y, p.z) {}
    Geom::Point3 toPoint3() const { return {x, y, z}; }
};

// A tangent direction (x, y, z) and its handedness w, four floats.
struct Tangent4F {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    Tangent4F() = default;
    Tangent4F(double x, double y, double z, double w)
        : x(static_cast<float>(x)), y(static_cast<float>(y)), z(static_cast<float>(z)), w(static_cast<float>(w)) {}
    explicit Tangent4F(const Geom::Point4& p) : Tangent4F(p.x, p.y, p.z, p.w) {}
    Geom::Point4 toPoint4() const { return {x, y, z, w}; }
    Geom::Point3 direction() const { return {x, y, z}; }
};

// A vertex colour, four doubles.
struct CompatibleColor {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    CompatibleColor() = default;
    CompatibleColor(double r, double g, double b, double a) : r(r), g(g), b(b), a(a) {}
    explicit CompatibleColor(const CoreI::ColorAlpha& color) : r(color.r), g(color.g), b(color.b), a(color.a) {}
    CoreI::ColorAlpha toColorAlpha() const { return {r, g, b, a}; }
};

template <class T> struct CornerValueTraits;

template <> struct CornerValueTraits<UVCoords> {
    static UVCoords zero() { return {}; }
    // Within 1e-12.
    static bool equal(const UVCoords& a, const UVCoords& b) { return a == b; }
    static UVCoords scaled(const UVCoords& a, double factor) { return a * factor; }
    static UVCoords sum(const UVCoords& a, const UVCoords& b) { return a + b; }
    static void write(Core::Serializer& serializer, const UVCoords& value) { value.write(serializer); }
    static void read(Core::Serializer& serializer, UVCoords& value) { value.read(serializer); }
    // Texture coordinates do not move with the geometry.
    static void transform(UVCoords&, const Geom::Matrix4&) {}
};

template <> struct CornerValueTraits<NormalizedVector3F> {
    static NormalizedVector3F zero() { return {}; }
    // Every component within 0.01.
    static bool equal(const NormalizedVector3F& a, const NormalizedVector3F& b);
    static NormalizedVector3F scaled(const NormalizedVector3F& a, double factor) {
        return NormalizedVector3F(a.toPoint3() * factor);
    }
    static NormalizedVector3F sum(const NormalizedVector3F& a, const NormalizedVector3F& b) {
        return NormalizedVector3F(a.toPoint3() + b.toPoint3());
    }
    // A blend or mean of directions is a direction again: unit length
    // (zero stays zero).
    static NormalizedVector3F settled(const NormalizedVector3F& blend) {
        return NormalizedVector3F(blend.toPoint3().normalized());
    }
    static void write(Core::Serializer& serializer, const NormalizedVector3F& value);
    static void read(Core::Serializer& serializer, NormalizedVector3F& value);
    // The matrix's linear part, normalised (zero below 1e-12).
    static void transform(NormalizedVector3F& value, const Geom::Matrix4& matrix);
};

template <> struct CornerValueTraits<Tangent4F> {
    static Tangent4F zero() { return {}; }
    // Every component within 0.01.
    static bool equal(const Tangent4F& a, const Tangent4F& b);
    static Tangent4F scaled(const Tangent4F& a, double factor) {
        return {a.x * factor, a.y * factor, a.z * factor, a.w * factor};
    }
    static Tangent4F sum(const Tangent4F& a, const Tangent4F& b) {
        return {double(a.x) + b.x, double(a.y) + b.y, double(a.z) + b.z, double(a.w) + b.w};
    }
    static void write(Core::Serializer& serializer, const Tangent4F& value);
    static void read(Core::Serializer& serializer, Tangent4F& value);
    // The direction by the matrix's linear part, normalised again so that a
    // shear or a scale leaves it a unit vector; the handedness turns when
    // the matrix mirrors (negative determinant).
    static void transform(Tangent4F& value, const Geom::Matrix4& matrix);
};

template <> struct CornerValueTraits<CompatibleColor> {
    static CompatibleColor zero() { return {}; }
    // Every component within 1e-12.
    static bool equal(const CompatibleColor& a, const CompatibleColor& b);
    // All four components scaled.
    static CompatibleColor scaled(const CompatibleColor& a, double factor) {
        return {a.r * factor, a.g * factor, a.b * factor, a.a * factor};
    }
    // Alpha is summed like the other components, so blends and means of
    // translucent colours stay translucent.
    static CompatibleColor sum(const CompatibleColor& a, const CompatibleColor& b) {
        return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
    }
    static void write(Core::Serializer& serializer, const CompatibleColor& value);
    static void read(Core::Serializer& serializer, CompatibleColor& value);
    static void transform(CompatibleColor&, const Geom::Matrix4&) {}
};

template <> struct CornerValueTraits<Geom::Curvatures> {
    static Geom::Curvatures zero() { return {}; }
    // Every value within 1e-12.
    static bool equal(const Geom::Curvatures& a, const Geom::Curvatures& b) { return a == b; }
    static Geom::Curvatures scaled(const Geom::Curvatures& a, double factor) { return a * factor; }
    static Geom::Curvatures sum(const Geom::Curvatures& a, const Geom::Curvatures& b) { return a + b; }
    static void write(Core::Serializer& serializer, const Geom::Curvatures& value) { value.write(serializer); }
    static void read(Core::Serializer& serializer, Geom::Curvatures& value) { value.read(serializer); }
    // The principal directions follow the linear part, their lengths kept.
    static void transform(Geom::Curvatures& value, const Geom::Matrix4& matrix);
};

} // namespace Ormel::Polygonal
