#include "Geom/GeomI/GeomTypes.h"

#include "Core/Exception.h"
#include "Core/Logging/InterfaceLogger.h"

namespace Ormel::GeomI {

namespace {

std::string number(double value) {
    return Core::InterfaceLogger::doubleText(value);
}

} // namespace

std::string Point2::toString() const {
    return "Point2(" + number(x) + ", " + number(y) + ")";
}

std::string Point3::toString() const {
    return Core::InterfaceLogger::pointText(x, y, z);
}

std::string Point4::toString() const {
    return "Point4(" + number(x) + ", " + number(y) + ", " + number(z) + ", " + number(w) + ")";
}

std::string Vector4I::toString() const {
    return "Vector4I(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + ", " +
           std::to_string(w) + ")";
}

std::string AABB::toString() const {
    return "AABB(" + low.toString() + ", " + high.toString() + ")";
}

std::string ExtendedBox::toString() const {
    return "ExtendedBox(" + position.toString() + ", " + number(extentX) + ", " + number(extentY) + ", " +
           number(extentZ) + ")";
}

std::string OBB::toString() const {
    return "OBB(" + corner.toString() + ", " + xAxis.toString() + ", " + yAxis.toString() + ", " +
           zAxis.toString() + ")";
}

std::string Affine::toString() const {
    return "Affine(" + origin.toString() + ", " + xAxis.toString() + ", " + yAxis.toString() + ", " +
           zAxis.toString() + ")";
}

std::string Ray::toString() const {
    return "Ray(" + origin.toString() + ", " + direction.toString() + ")";
}

std::string Curvatures::toString() const {
    return "Curvatures(" + number(k1) + ", " + number(k2) + ", " + v1.toString() + ", " + v2.toString() + ")";
}

std::string planeToString(std::int32_t value) {
    switch (value) {
    case 0:
        return "geom.Plane.YZ";
    case 1:
        return "geom.Plane.ZX";
    case 2:
        return "geom.Plane.XY";
    default:
        throw Ormel::Exception("invalid value %d for enum type Geom.Plane", "", "", 0, value);
    }
}

} // namespace Ormel::GeomI
