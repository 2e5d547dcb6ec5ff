#include "Geom/Point3.h"

#include "Core/Text/ListParsing.h"
#include "Core/Persistence/Serializer.h"
#include "Core/Text/TextConversions.h"
#include "Geom/FloatVectors.h"
#include "Geom/ParseDoubleList.h"
#include "Geom/Point2.h"

#include <algorithm>
#include <numbers>

namespace Ormel::Geom {

Point3 Point3::fromVector3F(const Vector3F& v) {
    return {v.x, v.y, v.z};
}

void Point3::serialize(Core::Serializer& serializer) const {
    serializer.writeDouble(x).writeDouble(y).writeDouble(z);
}

void Point3::deserialize(Core::Serializer& serializer) {
    serializer.readDouble(x).readDouble(y).readDouble(z);
}

std::string Point3::toString() const {
    return "[" + Core::doubleToString(x) + ", " + Core::doubleToString(y) + ", " + Core::doubleToString(z) + "]";
}

bool Point3::fromString(std::string_view text) {
    std::vector<double> numbers;
    if (!parseDoubleList(text, numbers) || numbers.size() > 3)
        return false;
    *this = Point3();
    for (std::size_t i = 0; i < numbers.size(); ++i)
        (*this)[static_cast<int>(i)] = numbers[i];
    return true;
}

double cosineBetween(const Point3& a, const Point3& b) {
    return std::clamp(a.normalized().dot(b.normalized()), -1.0, 1.0);
}

double angleBetween(const Point3& a, const Point3& b) {
    return std::acos(cosineBetween(a, b));
}

double lineAngle(const Point3& a, const Point3& b) {
    const double angle = angleBetween(a, b);
    return angle > std::numbers::pi / 2 ? std::numbers::pi - angle : angle;
}

double signedAngle(const Point3& a, const Point3& b, const Point3& axis) {
    const Point3 na = a.normalized();
    const Point3 nb = b.normalized();
    const double k = na.dot(nb);
    if (k > 1)
        return 0;
    if (k < -1)
        return std::numbers::pi;
    const double angle = std::acos(k);
    return na.cross(nb).dot(axis.normalized()) > 0 ? angle : -angle;
}

bool parsePoint3List(std::string_view text, std::vector<Point3>& points) {
    std::vector<std::string> items;
    if (!Core::parseListString(text, items))
        return false;
    for (const std::string& item : items) {
        Point3 p;
        if (!p.fromString(item))
            return false;
        points.push_back(p);
    }
    return true;
}

std::vector<Point2> toPoint2List(const std::vector<Point3>& points) {
    std::vector<Point2> result;
    result.reserve(points.size());
    for (const Point3& p : points)
        result.emplace_back(p.x, p.y);
    return result;
}

} // namespace Ormel::Geom
