#pragma once
// Conversions between the geometry interface values and the engine's own,
// one function per kind; lists are copied element by element, in order.

#include "Geom/GeomI/GeomTypes.h"

#include <list>
#include <vector>

namespace Ormel::Geom {
struct AABB;
struct Curvatures;
class Matrix4;
struct OBB;
struct Point2;
struct Point3;
struct Point4;
struct Ray;
struct Vector4F;
struct Vector4I;
} // namespace Ormel::Geom

namespace Ormel::GeomI {

Geom::AABB toEngine(const AABB& box);
// low = position - extents, high = position + extents.
Geom::AABB toEngine(const ExtendedBox& box);
Geom::OBB toEngine(const OBB& box);
Geom::Ray toEngine(const Ray& ray);
// Starts from the identity, then copies the four rows.
Geom::Matrix4 toEngine(const Matrix4& matrix);
Geom::Point2 toEngine(const Point2& point);
Geom::Point3 toEngine(const Point3& point);

AABB toInterface(const Geom::AABB& box);
OBB toInterface(const Geom::OBB& box);
Ray toInterface(const Geom::Ray& ray);
Matrix4 toInterface(const Geom::Matrix4& matrix);
Point3 toInterface(const Geom::Point3& point);
Curvatures toInterface(const Geom::Curvatures& curvatures);

std::vector<Geom::Matrix4> toMatrixVector(const Matrix4List& list);
std::list<Geom::Matrix4> toMatrixLinkedList(const Matrix4List& list);
std::vector<Geom::Point2> toPointVector(const Point2List& list);
std::vector<Geom::Point3> toPointVector(const Point3List& list);
std::vector<Geom::Point4> toPointVector(const Point4List& list);
// Each double narrowed to float.
std::vector<Geom::Vector4F> toFloatVector(const Point4List& list);
std::vector<Geom::Vector4I> toVector4IVector(const Vector4IList& list);

Point3List toPoint3List(const std::vector<Geom::Point3>& points);
Point4List toPoint4List(const std::vector<Geom::Point4>& points);
// Each float widened to double.
Point4List toPoint4List(const std::vector<Geom::Vector4F>& vectors);
Vector4IList toVector4IList(const std::vector<Geom::Vector4I>& vectors);
CurvaturesList toCurvaturesList(const std::vector<Geom::Curvatures>& curvatures);
Matrix4List toMatrix4List(const std::vector<Geom::Matrix4>& matrices);
Matrix4List toMatrix4List(const std::list<Geom::Matrix4>& matrices);
// Element i holds a copy of inner vector i.
Point2ListList toPoint2ListList(const std::vector<std::vector<Geom::Point2>>& points);
Point3ListList toPoint3ListList(const std::vector<std::vector<Geom::Point3>>& points);

} // namespace Ormel::GeomI
