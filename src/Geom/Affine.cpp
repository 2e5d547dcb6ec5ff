#include "Geom/Affine.h"

#include <vector>

namespace Ormel::Geom {

Affine Affine::fromOriginAndNormal(const Point3& point, const Point3& n) {
    Point3 x = Point3(n.z, 0, -n.x).normalized();
    if (x.isNull())
        x = Point3(0, n.z, -n.y).normalized();
    if (x.isNull())
        x = Point3(n.y, -n.x, 0).normalized();
    Affine frame;
    frame.origin = point;
    frame.xAxis = x;
    frame.yAxis = n.cross(x).normalized();
    frame.zAxis = n.normalized();
    return frame;
}

std::string fourVectorsToString(const Point3& a, const Point3& b, const Point3& c, const Point3& d) {
    return "[" + a.toString() + "," + b.toString() + "," + c.toString() + "," + d.toString() + "]";
}

bool fourVectorsFromString(std::string_view text, Point3& a, Point3& b, Point3& c, Point3& d) {
    std::vector<Point3> points;
    if (!parsePoint3List(text, points) || points.size() != 4)
        return false;
    a = points[0];
    b = points[1];
    c = points[2];
    d = points[3];
    return true;
}

std::string Affine::toString() const {
    return fourVectorsToString(origin, xAxis, yAxis, zAxis);
}

bool Affine::fromString(std::string_view text) {
    return fourVectorsFromString(text, origin, xAxis, yAxis, zAxis);
}

} // namespace Ormel::Geom
