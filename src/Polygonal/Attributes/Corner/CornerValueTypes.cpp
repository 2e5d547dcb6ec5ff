#include "Polygonal/Attributes/Corner/CornerValueTypes.h"

#include "Core/Persistence/Serializer.h"
#include "Geom/FloatVectors.h"
#include "Geom/Matrix4.h"
#include "Geom/Vector4F.h"

#include <cmath>

namespace Ormel::Polygonal {

namespace {
bool near(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance;
}
} // namespace

// Directions and tangents are the geometry kernel's float vectors: the same
// tolerance and the same stored form.
namespace {
Geom::Vector3F asVector(const NormalizedVector3F& v) {
    return {v.x, v.y, v.z};
}
Geom::Vector4F asVector(const Tangent4F& v) {
    return {v.x, v.y, v.z, v.w};
}
} // namespace

bool CornerValueTraits<NormalizedVector3F>::equal(const NormalizedVector3F& a, const NormalizedVector3F& b) {
    return asVector(a) == asVector(b);
}

void CornerValueTraits<NormalizedVector3F>::write(Core::Serializer& serializer, const NormalizedVector3F& value) {
    asVector(value).serialize(serializer);
}

void CornerValueTraits<NormalizedVector3F>::read(Core::Serializer& serializer, NormalizedVector3F& value) {
    Geom::Vector3F read;
    read.deserialize(serializer);
    value.x = read.x;
    value.y = read.y;
    value.z = read.z;
}

void CornerValueTraits<NormalizedVector3F>::transform(NormalizedVector3F& value, const Geom::Matrix4& matrix) {
    value = NormalizedVector3F(matrix.transformVector(value.toPoint3()).normalized());
}

bool CornerValueTraits<Tangent4F>::equal(const Tangent4F& a, const Tangent4F& b) {
    return asVector(a).isEqual(asVector(b));
}

void CornerValueTraits<Tangent4F>::write(Core::Serializer& serializer, const Tangent4F& value) {
    asVector(value).write(serializer);
}

void CornerValueTraits<Tangent4F>::read(Core::Serializer& serializer, Tangent4F& value) {
    Geom::Vector4F read;
    read.read(serializer);
    value = Tangent4F(read.x, read.y, read.z, read.w);
}

void CornerValueTraits<Tangent4F>::transform(Tangent4F& value, const Geom::Matrix4& matrix) {
    const Geom::Point3 direction = matrix.transformVector(value.direction()).normalized();
    const double handedness = matrix.isIndirect() ? -double(value.w) : double(value.w);
    value = Tangent4F(direction.x, direction.y, direction.z, handedness);
}

bool CornerValueTraits<CompatibleColor>::equal(const CompatibleColor& a, const CompatibleColor& b) {
    return near(a.r, b.r, 1e-12) && near(a.g, b.g, 1e-12) && near(a.b, b.b, 1e-12) && near(a.a, b.a, 1e-12);
}

void CornerValueTraits<CompatibleColor>::write(Core::Serializer& serializer, const CompatibleColor& value) {
    serializer.writeDouble(value.r).writeDouble(value.g).writeDouble(value.b).writeDouble(value.a);
}

void CornerValueTraits<CompatibleColor>::read(Core::Serializer& serializer, CompatibleColor& value) {
    CompatibleColor read;
    serializer.readDouble(read.r).readDouble(read.g).readDouble(read.b).readDouble(read.a);
    value = read;
}

void CornerValueTraits<Geom::Curvatures>::transform(Geom::Curvatures& value, const Geom::Matrix4& matrix) {
    const double first = value.v1.length();
    const double second = value.v2.length();
    value.v1 = matrix.transformVector(value.v1);
    value.v1.setLength(first);
    value.v2 = matrix.transformVector(value.v2);
    value.v2.setLength(second);
}

} // namespace Ormel::Polygonal
