#pragma once
// The geometry module's interface values: plain records crossing the
// scripting boundary, the interface lists of them, and their journal texts
// (doubles "%lf", points and vectors as "Point3(x, y, z)").

#include "Core/CoreI/List.h"

#include <array>
#include <cstdint>
#include <string>

namespace Ormel::GeomI {

struct Point2 {
    double x = 0;
    double y = 0;
    std::string toString() const;
};
struct Point3 {
    double x = 0;
    double y = 0;
    double z = 0;
    // Also the form of a Vector3.
    std::string toString() const;
};
struct Point4 {
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 0;
    std::string toString() const;
};
using Vector2 = Point2;
using Vector3 = Point3;
using Vector4 = Point4;

struct Vector4I {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    std::int32_t w = 0;
    std::string toString() const;
};

struct AABB {
    Point3 low;
    Point3 high;
    std::string toString() const;
};

// Extents run from the position to each face: the box is twice as wide.
struct ExtendedBox {
    Point3 position;
    double extentX = 1;
    double extentY = 1;
    double extentZ = 1;
    std::string toString() const;
};

struct OBB {
    Point3 corner;
    Vector3 xAxis;
    Vector3 yAxis;
    Vector3 zAxis;
    std::string toString() const;
};
using MBB = OBB;

struct Affine {
    Point3 origin;
    Vector3 xAxis{1, 0, 0};
    Vector3 yAxis{0, 1, 0};
    Vector3 zAxis{0, 0, 1};
    std::string toString() const;
};

struct Ray {
    Point3 origin;
    Vector3 direction;
    std::string toString() const;
};

struct Curvatures {
    double k1 = 0;
    double k2 = 0;
    Vector3 v1;
    Vector3 v2;
    std::string toString() const;
};

// Four rows of four doubles.
using Array4 = std::array<double, 4>;
using Matrix4 = std::array<Array4, 4>;

// "geom.Plane.YZ", "geom.Plane.ZX", "geom.Plane.XY" for 0, 1, 2; any other
// value throws "invalid value %d for enum type Geom.Plane".
std::string planeToString(std::int32_t value);

using Point2List = CoreI::List<Point2>;
using Point3List = CoreI::List<Point3>;
using Point4List = CoreI::List<Point4>;
using Vector3List = CoreI::List<Vector3>;
using Vector4List = CoreI::List<Vector4>;
using Vector4IList = CoreI::List<Vector4I>;
using CurvaturesList = CoreI::List<Curvatures>;
using Matrix4List = CoreI::List<Matrix4>;
using Point2ListList = CoreI::List<Point2List>;
using Point3ListList = CoreI::List<Point3List>;

} // namespace Ormel::GeomI
