// The geometric answers of a polygon: normal, area, corner angles, the (u, v)
// domain with interpolation, closest points and ray hits.

#include "Geom/Distances.h"
#include "Geom/Intersections.h"
#include "Geom/Matrix4.h"
#include "Geom/PolygonMeasures.h"
#include "Geom/Ray.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"

#include <tuple>
#include <vector>

namespace Ormel::Polygonal {

namespace {

std::vector<Geom::Point3> cornerPositions(const Polygon& polygon) {
    std::vector<Geom::Point3> corners;
    for (std::int32_t i = 0; i < polygon.edgeCount(); ++i)
        corners.push_back(polygon.getVertex(i)->position);
    return corners;
}

// The (u, v) of a point given by its parameters (s, t) in the quadrangle
// triangle (C0, C1, C3) or, mirrored, in (C2, C3, C1).
Geom::Point2 quadrangleParameters(const std::vector<Geom::Point3>& c, const Geom::Point3& point, Geom::Point3* closest) {
    Geom::Point3 first;
    Geom::Point3 second;
    double a = 0;
    double b = 0;
    double cc = 0;
    double d = 0;
    Geom::closestPointOnTriangle(first, point, c[0], c[1], c[3], &a, &b);
    Geom::closestPointOnTriangle(second, point, c[2], c[3], c[1], &cc, &d);
    if (first.squaredDistance(point) < second.squaredDistance(point)) {
        if (closest != nullptr)
            *closest = first;
        return {a, b};
    }
    if (closest != nullptr)
        *closest = second;
    return {1 - cc, 1 - d};
}

} // namespace

Geom::Point3 Polygon::computeNormal() const {
    const std::vector<Geom::Point3> c = cornerPositions(*this);
    Geom::Point3 normal;
    if (c.size() == 3)
        Geom::triangleNormal(normal, c[0], c[1], c[2]);
    else
        Geom::quadrangleNormal(normal, c[0], c[1], c[2], c[3]);
    return normal;
}

double Polygon::area(const Geom::Matrix4* transform) const {
    std::vector<Geom::Point3> c = cornerPositions(*this);
    if (transform != nullptr)
        for (Geom::Point3& corner : c)
            corner = transform->transformPoint(corner);
    return Geom::polygonArea(c);
}

Geom::Point3 Polygon::centroid() const {
    Geom::Point3 sum;
    const std::vector<Geom::Point3> c = cornerPositions(*this);
    for (const Geom::Point3& corner : c)
        sum = sum + corner;
    return sum * (1.0 / static_cast<double>(c.size()));
}

double Polygon::getAngleAtVertex(const Vertex* vertex) const {
    const std::int32_t n = edgeCount();
    for (std::int32_t k = 0; k < n; ++k) {
        // Edge k ends at corner k + 1.
        const std::int32_t corner = (k + 1) % n;
        if (getVertex(corner) != vertex)
            continue;
        const Geom::Point3 toPrevious = getVertex(k)->position - vertex->position;
        const Geom::Point3 toNext = getVertex((corner + 1) % n)->position - vertex->position;
        return Geom::angleBetween(toPrevious, toNext);
    }
    throw ExceptionPolygonal("vertex not found", "", "", 0);
}

Geom::Point2 Polygon::parametersOfVertex(const Vertex* vertex) const {
    static const Geom::Point2 triangleCorners[] = {{0, 0}, {1, 0}, {0, 1}};
    static const Geom::Point2 quadrangleCorners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::int32_t i = indexOfVertex(vertex);
    return isTriangle() ? triangleCorners[i] : quadrangleCorners[i];
}

Geom::Point2 Polygon::parametersOfEdgePoint(const Edge* edge, double t) const {
    const std::int32_t i = indexOfEdge(edge);
    const double s = runsFromFirstVertex(i) ? t : 1 - t;
    if (isTriangle()) {
        switch (i) {
        case 0:
            return {s, 0};
        case 1:
            return {1 - s, s};
        default:
            return {0, 1 - s};
        }
    }
    switch (i) {
    case 0:
        return {s, 0};
    case 1:
        return {1, s};
    case 2:
        return {1 - s, 1};
    default:
        return {0, 1 - s};
    }
}

Geom::Point3 Polygon::pointAt(double u, double v) const {
    const std::vector<Geom::Point3> c = cornerPositions(*this);
    if (c.size() == 3)
        return c[0] * (1 - u - v) + c[1] * u + c[2] * v;
    if (u + v < 1)
        return c[0] * (1 - u - v) + c[1] * u + c[3] * v;
    return c[2] * (u + v - 1) + c[3] * (1 - u) + c[1] * (1 - v);
}

Geom::Point2 Polygon::getParametersOfPoint(const Geom::Point3& point) const {
    const std::vector<Geom::Point3> c = cornerPositions(*this);
    if (c.size() == 3) {
        Geom::Point3 closest;
        double u = 0;
        double v = 0;
        Geom::closestPointOnTriangle(closest, point, c[0], c[1], c[2], &u, &v);
        return {u, v};
    }
    return quadrangleParameters(c, point, nullptr);
}

Geom::Point3 Polygon::getClosestPointParams(const Geom::Point3& point, Geom::Point3& params) {
    const std::vector<Geom::Point3> c = cornerPositions(*this);
    Geom::Point3 closest;
    Geom::Point2 uv;
    if (c.size() == 3)
        Geom::closestPointOnTriangle(closest, point, c[0], c[1], c[2], &uv.x, &uv.y);
    else
        uv = quadrangleParameters(c, point, &closest);
    params = Geom::Point3(uv.x, uv.y, 0);
    return closest;
}

bool Polygon::intersectLine(const Geom::Ray& line, double* t, double, Geom::Point3* params) {
    const std::vector<Geom::Point3> c = cornerPositions(*this);
    double hit = 0;
    const bool found = c.size() == 3
                           ? Geom::intersectLineTriangle(line.origin, line.direction, c[0], c[1], c[2], &hit)
                           : Geom::intersectLineQuadrangle(line.origin, line.direction, c[0], c[1], c[2], c[3], &hit);
    if (!found)
        return false;
    if (t != nullptr)
        *t = hit;
    if (params != nullptr) {
        const Geom::Point2 uv = getParametersOfPoint(line.pointAt(hit));
        *params = Geom::Point3(uv.x, uv.y, 0);
    }
    return true;
}

bool Polygon::intersectRay(const Geom::Ray& ray, double* t, double tolerance, Geom::Point3* params) {
    double hit = 0;
    Geom::Point3 uv;
    if (!intersectLine(ray, &hit, tolerance, params != nullptr ? &uv : nullptr) || hit < -1e-12)
        return false;
    if (t != nullptr)
        *t = hit;
    if (params != nullptr)
        *params = uv;
    return true;
}

bool PolygonPoint::operator<(const PolygonPoint& other) const {
    if (polygon == nullptr || other.polygon == nullptr)
        return polygon == nullptr && other.polygon != nullptr;
    return std::make_tuple(polygon->getId(), u, v) < std::make_tuple(other.polygon->getId(), other.u, other.v);
}

} // namespace Ormel::Polygonal
