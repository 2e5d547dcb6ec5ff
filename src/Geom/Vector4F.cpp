#include "Geom/Vector4F.h"

#include "Core/Persistence/Serializer.h"
#include "Geom/Point3.h"
#include "Geom/Point4.h"

#include <cmath>

namespace Ormel::Geom {

Vector4F::Vector4F(double x, double y, double z, double w)
    : x(static_cast<float>(x)), y(static_cast<float>(y)), z(static_cast<float>(z)), w(static_cast<float>(w)) {}

Vector4F::Vector4F(const Point4& p) : Vector4F(p.x, p.y, p.z, p.w) {}

Vector4F::Vector4F(const Point3& p, double w) : Vector4F(p.x, p.y, p.z, w) {}

Point4 Vector4F::toPoint4() const {
    return {x, y, z, w};
}

Point4 Point4::fromVector4F(const Vector4F& v) {
    return v.toPoint4();
}

Vector4F Vector4F::scaled(double factor) const {
    return {double(x) * factor, double(y) * factor, double(z) * factor, double(w) * factor};
}

Vector4F Vector4F::plus(const Vector4F& other) const {
    return {x + other.x, y + other.y, z + other.z, w + other.w};
}

bool Vector4F::isEqual(const Vector4F& other) const {
    const float mine[4] = {x, y, z, w};
    const float theirs[4] = {other.x, other.y, other.z, other.w};
    for (int i = 0; i < 4; ++i) {
        const double d = double(mine[i]) - double(theirs[i]);
        if (d > 0.01 || d < -0.01)
            return false;
    }
    return true;
}

void Vector4F::write(Core::Serializer& serializer) const {
    serializer.writeFloat(x).writeFloat(y).writeFloat(z).writeFloat(w);
}

void Vector4F::read(Core::Serializer& serializer) {
    serializer.readFloat(x).readFloat(y).readFloat(z).readFloat(w);
}

} // namespace Ormel::Geom
