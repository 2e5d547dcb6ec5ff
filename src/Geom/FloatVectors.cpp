#include "Geom/FloatVectors.h"

#include "Core/Persistence/Serializer.h"
#include "Geom/Matrix4.h"
#include "Geom/Point2.h"
#include "Geom/Point3.h"

#include <cmath>

namespace Ormel::Geom {

Vector3F::Vector3F(const Point3& p)
    : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)), z(static_cast<float>(p.z)) {}

bool Vector3F::operator==(const Vector3F& o) const {
    return std::fabs(double(x) - double(o.x)) <= 0.01 && std::fabs(double(y) - double(o.y)) <= 0.01 &&
           std::fabs(double(z) - double(o.z)) <= 0.01;
}

void Vector3F::scaled(Vector3F& out, double factor) const {
    out = Vector3F(static_cast<float>(x * factor), static_cast<float>(y * factor), static_cast<float>(z * factor));
}

void Vector3F::transformDirection(const Matrix4& m) {
    *this = Vector3F(m.transformVector(Point3::fromVector3F(*this)).normalized());
}

void Vector3F::serialize(Core::Serializer& serializer) const {
    serializer.writeFloat(x).writeFloat(y).writeFloat(z);
}

void Vector3F::deserialize(Core::Serializer& serializer) {
    serializer.readFloat(x).readFloat(y).readFloat(z);
}

Vector2F Vector2F::fromPoint2(const Point2& p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

} // namespace Ormel::Geom
