#include "Geom/GeomI/GeomConversions.h"

#include "Geom/AABB.h"
#include "Geom/Curvature.h"
#include "Geom/Matrix4.h"
#include "Geom/OBB.h"
#include "Geom/Point2.h"
#include "Geom/Point4.h"
#include "Geom/Ray.h"
#include "Geom/Vector4F.h"
#include "Geom/Vector4I.h"

namespace Ormel::GeomI {

namespace {

// One engine value per list element, in order.
template <typename Out, typename List, typename Convert> Out mapList(const List& list, Convert&& convert) {
    Out out;
    for (const auto& element : list)
        out.push_back(convert(element));
    return out;
}

// An interface list of the converted elements, in order.
template <typename T, typename Range, typename Convert>
CoreI::List<T> makeList(const Range& range, Convert&& convert) {
    std::vector<T> values;
    values.reserve(range.size());
    for (const auto& element : range)
        values.push_back(convert(element));
    return CoreI::List<T>(values);
}

Geom::Point2 point2(const Point2& p) {
    return {p.x, p.y};
}
Geom::Point4 point4(const Point4& p) {
    return {p.x, p.y, p.z, p.w};
}
Point4 point4(const Geom::Point4& p) {
    return {p.x, p.y, p.z, p.w};
}

} // namespace

Geom::AABB toEngine(const AABB& box) {
    return {toEngine(box.low), toEngine(box.high)};
}

Geom::AABB toEngine(const ExtendedBox& box) {
    const Geom::Point3 extents(box.extentX, box.extentY, box.extentZ);
    const Geom::Point3 position = toEngine(box.position);
    return {position - extents, position + extents};
}

Geom::OBB toEngine(const OBB& box) {
    return {toEngine(box.corner), toEngine(box.xAxis), toEngine(box.yAxis), toEngine(box.zAxis)};
}

Geom::Ray toEngine(const Ray& ray) {
    return {toEngine(ray.origin), toEngine(ray.direction)};
}

Geom::Matrix4 toEngine(const Matrix4& matrix) {
    Geom::Matrix4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out(r, c) = matrix[r][c];
    return out;
}

Geom::Point2 toEngine(const Point2& point) {
    return point2(point);
}

Geom::Point3 toEngine(const Point3& point) {
    return {point.x, point.y, point.z};
}

AABB toInterface(const Geom::AABB& box) {
    return {toInterface(box.low), toInterface(box.high)};
}

OBB toInterface(const Geom::OBB& box) {
    return {toInterface(box.corner), toInterface(box.xAxis), toInterface(box.yAxis), toInterface(box.zAxis)};
}

Ray toInterface(const Geom::Ray& ray) {
    return {toInterface(ray.origin), toInterface(ray.direction)};
}

Matrix4 toInterface(const Geom::Matrix4& matrix) {
    Matrix4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r][c] = matrix(r, c);
    return out;
}

Point3 toInterface(const Geom::Point3& point) {
    return {point.x, point.y, point.z};
}

Curvatures toInterface(const Geom::Curvatures& curvatures) {
    return {curvatures.k1, curvatures.k2, toInterface(curvatures.v1), toInterface(curvatures.v2)};
}

std::vector<Geom::Matrix4> toMatrixVector(const Matrix4List& list) {
    return mapList<std::vector<Geom::Matrix4>>(list, [](const Matrix4& m) { return toEngine(m); });
}

std::list<Geom::Matrix4> toMatrixLinkedList(const Matrix4List& list) {
    return mapList<std::list<Geom::Matrix4>>(list, [](const Matrix4& m) { return toEngine(m); });
}

std::vector<Geom::Point2> toPointVector(const Point2List& list) {
    return mapList<std::vector<Geom::Point2>>(list, point2);
}

std::vector<Geom::Point3> toPointVector(const Point3List& list) {
    return mapList<std::vector<Geom::Point3>>(list, [](const Point3& p) { return toEngine(p); });
}

std::vector<Geom::Point4> toPointVector(const Point4List& list) {
    return mapList<std::vector<Geom::Point4>>(list, [](const Point4& p) { return point4(p); });
}

std::vector<Geom::Vector4F> toFloatVector(const Point4List& list) {
    return mapList<std::vector<Geom::Vector4F>>(list, [](const Point4& p) {
        return Geom::Vector4F(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z),
                              static_cast<float>(p.w));
    });
}

std::vector<Geom::Vector4I> toVector4IVector(const Vector4IList& list) {
    return mapList<std::vector<Geom::Vector4I>>(list, [](const Vector4I& v) {
        return Geom::Vector4I{v.x, v.y, v.z, v.w};
    });
}

Point3List toPoint3List(const std::vector<Geom::Point3>& points) {
    return makeList<Point3>(points, [](const Geom::Point3& p) { return toInterface(p); });
}

Point4List toPoint4List(const std::vector<Geom::Point4>& points) {
    return makeList<Point4>(points, [](const Geom::Point4& p) { return point4(p); });
}

Point4List toPoint4List(const std::vector<Geom::Vector4F>& vectors) {
    return makeList<Point4>(vectors, [](const Geom::Vector4F& v) {
        return Point4{static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z),
                      static_cast<double>(v.w)};
    });
}

Vector4IList toVector4IList(const std::vector<Geom::Vector4I>& vectors) {
    return makeList<Vector4I>(vectors, [](const Geom::Vector4I& v) { return Vector4I{v.x, v.y, v.z, v.w}; });
}

CurvaturesList toCurvaturesList(const std::vector<Geom::Curvatures>& curvatures) {
    return makeList<Curvatures>(curvatures, [](const Geom::Curvatures& c) { return toInterface(c); });
}

Matrix4List toMatrix4List(const std::vector<Geom::Matrix4>& matrices) {
    return makeList<Matrix4>(matrices, [](const Geom::Matrix4& m) { return toInterface(m); });
}

Matrix4List toMatrix4List(const std::list<Geom::Matrix4>& matrices) {
    return makeList<Matrix4>(matrices, [](const Geom::Matrix4& m) { return toInterface(m); });
}

Point2ListList toPoint2ListList(const std::vector<std::vector<Geom::Point2>>& points) {
    return makeList<Point2List>(points, [](const std::vector<Geom::Point2>& inner) {
        return makeList<Point2>(inner, [](const Geom::Point2& p) { return Point2{p.x, p.y}; });
    });
}

Point3ListList toPoint3ListList(const std::vector<std::vector<Geom::Point3>>& points) {
    return makeList<Point3List>(points,
                                [](const std::vector<Geom::Point3>& inner) { return toPoint3List(inner); });
}

} // namespace Ormel::GeomI
