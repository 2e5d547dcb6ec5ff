#include "Polygonal/StaticMesh/StaticMeshSpatial.h"

#include "Core/Exception.h"
#include "Geom/AABB.h"
#include "Geom/Distances.h"
#include "Geom/Intersections.h"
#include "Geom/Matrix4.h"
#include "Geom/OBB.h"
#include "Geom/Ray.h"

#include <cmath>

namespace Ormel::Polygonal {

namespace {

// Inside the oriented box: the point's coordinates along each edge of the
// box lie between 0 and that edge's length.
bool obbContains(const Geom::OBB& box, const Geom::Point3& p) {
    const Geom::Point3 d = p - box.corner;
    for (const Geom::Point3* axis : {&box.xAxis, &box.yAxis, &box.zAxis}) {
        const double along = d.dot(*axis);
        if (along < -1e-12 || along > axis->squaredLength() + 1e-12)
            return false;
    }
    return true;
}

bool boxMeetsObb(const Geom::AABB& box, const Geom::OBB& obb) {
    return box.isValid() && box.intersectsOBB(obb);
}

Geom::LocalizablePairs::value_type pairOf(Geom::Localizable* a, Geom::Localizable* b) {
    Geom::LocalizableHit first;
    first.localizable = a;
    Geom::LocalizableHit second;
    second.localizable = b;
    return {first, second};
}

// Writes a polygon hit where the caller asked for it.
bool reportHit(double* t, Geom::Point3* params, double hitT, const Geom::Point2& uv) {
    if (t != nullptr)
        *t = hitT;
    if (params != nullptr)
        *params = {uv.x, uv.y, 0};
    return true;
}

} // namespace

// ------------------------------------------------------------------ polygons

Geom::Point3 StaticMesh::LocalizableStaticPolygon::getCornerPosition(std::int32_t i) const {
    return mesh.vertices_[static_cast<std::size_t>(corner(i))];
}

Geom::Point3 StaticMesh::LocalizableStaticPolygon::getCornerNormal(std::int32_t i) const {
    return mesh.normals_.empty() ? Geom::Point3() : mesh.normals_[static_cast<std::size_t>(corner(i))];
}

Geom::Point2 StaticMesh::LocalizableStaticPolygon::getCornerUV(std::int32_t i, std::int32_t channel) const {
    if (!mesh.hasUVChannel(channel))
        return {};
    const UVArray& uvs = mesh.uvs_[static_cast<std::size_t>(mesh.getUVSlot(channel))];
    const auto v = static_cast<std::size_t>(corner(i));
    return v < uvs.size() ? uvs[v] : Geom::Point2();
}

Geom::Point4 StaticMesh::LocalizableStaticPolygon::getCornerTangent(std::int32_t i) const {
    return mesh.tangents_.empty() ? Geom::Point4() : mesh.tangents_[static_cast<std::size_t>(corner(i))];
}

CoreI::ColorAlpha StaticMesh::LocalizableStaticPolygon::getCornerColor(std::int32_t i) const {
    return mesh.vertexColors_.empty() ? CoreI::ColorAlpha(0, 0, 0, 1)
                                      : mesh.vertexColors_[static_cast<std::size_t>(corner(i))];
}

StaticMesh::LocalizableStaticPolygon::Weights StaticMesh::LocalizableStaticPolygon::weightsAt(double u,
                                                                                              double v) const {
    if (cornerCount() == 3)
        return {{0, 1, 2}, {1 - u - v, u, v}};
    if (u + v < 1)
        return {{0, 1, 3}, {1 - u - v, u, v}};
    return {{2, 3, 1}, {u + v - 1, 1 - u, 1 - v}};
}

// The weighted sum of a corner value, terms added in corner-list order.
#define ORMEL_INTERPOLATE(Type, getter, ...)                                                                   \
    const Weights w = weightsAt(u, v);                                                                         \
    Type sum = getter(w.corners[0] __VA_ARGS__) * w.weights[0];                                                \
    sum = sum + getter(w.corners[1] __VA_ARGS__) * w.weights[1];                                               \
    sum = sum + getter(w.corners[2] __VA_ARGS__) * w.weights[2];                                               \
    return sum

Geom::Point3 StaticMesh::LocalizableStaticPolygon::positionAt(double u, double v) const {
    ORMEL_INTERPOLATE(Geom::Point3, getCornerPosition);
}

Geom::Point3 StaticMesh::LocalizableStaticPolygon::normalAt(double u, double v) const {
    ORMEL_INTERPOLATE(Geom::Point3, getCornerNormal);
}

Geom::Point2 StaticMesh::LocalizableStaticPolygon::uvAt(std::int32_t channel, double u, double v) const {
    const Weights w = weightsAt(u, v);
    Geom::Point2 sum;
    for (int k = 0; k < 3; ++k) {
        const Geom::Point2 uv = getCornerUV(w.corners[k], channel);
        sum = {sum.x + uv.x * w.weights[k], sum.y + uv.y * w.weights[k]};
    }
    return sum;
}

Geom::Point4 StaticMesh::LocalizableStaticPolygon::tangentAt(double u, double v) const {
    const Weights w = weightsAt(u, v);
    Geom::Point4 sum;
    for (int k = 0; k < 3; ++k) {
        const Geom::Point4 t = getCornerTangent(w.corners[k]);
        sum.x += t.x * w.weights[k];
        sum.y += t.y * w.weights[k];
        sum.z += t.z * w.weights[k];
    }
    sum.w = getCornerTangent(0).w;
    return sum;
}

CoreI::ColorAlpha StaticMesh::LocalizableStaticPolygon::colorAt(double u, double v) const {
    // Summed component by component: the colour sum operator would set alpha
    // to 1 whatever the corners hold.
    const Weights w = weightsAt(u, v);
    CoreI::ColorAlpha sum(0, 0, 0, 0);
    for (int k = 0; k < 3; ++k) {
        const CoreI::ColorAlpha c = getCornerColor(w.corners[k]);
        sum = CoreI::ColorAlpha(sum.r + c.r * w.weights[k], sum.g + c.g * w.weights[k],
                                sum.b + c.b * w.weights[k], sum.a + c.a * w.weights[k]);
    }
    return sum;
}

#undef ORMEL_INTERPOLATE

bool StaticMesh::LocalizableStaticPolygon::intersectsAABB(const Geom::AABB& box) {
    return computeAABB().intersects(box);
}

bool StaticMesh::LocalizableStaticPolygon::intersectsOBB(const Geom::OBB& box) {
    return boxMeetsObb(computeAABB(), box);
}

bool StaticMesh::LocalizableStaticPolygon::intersectRay(const Geom::Ray& ray, double* t, double tolerance,
                                                        Geom::Point3* params) {
    double hitT = 0;
    Geom::Point3 hitParams;
    if (!intersectLine(ray, &hitT, tolerance, &hitParams) || hitT < -1e-12)
        return false;
    if (t != nullptr)
        *t = hitT;
    if (params != nullptr)
        *params = hitParams;
    return true;
}

bool StaticMesh::LocalizableStaticPolygon::intersects(Geom::Localizable* other, const Geom::Matrix4* transform,
                                                      Geom::MatrixCache* inverse, Geom::LocalizablePairs* pairs,
                                                      const Geom::AABB* otherBox) {
    auto* polygon = dynamic_cast<LocalizableStaticPolygon*>(other);
    if (other->asEntity() != nullptr || polygon == nullptr) {
        if (other->asEntity() == nullptr &&
            (dynamic_cast<LocalizableStaticLine*>(other) != nullptr ||
             dynamic_cast<LocalizableStaticPoint*>(other) != nullptr))
            return false;
        return Localizable::intersects(other, transform, inverse, pairs, otherBox);
    }
    auto triangles = [](const LocalizableStaticPolygon& p, const Geom::Matrix4* m) {
        std::vector<std::array<Geom::Point3, 3>> list;
        std::array<Geom::Point3, 4> c;
        for (std::int32_t i = 0; i < p.cornerCount(); ++i)
            c[static_cast<std::size_t>(i)] = m != nullptr ? m->transformPoint(p.getCornerPosition(i))
                                                          : p.getCornerPosition(i);
        list.push_back({c[0], c[1], c[2]});
        if (p.cornerCount() == 4)
            list.push_back({c[0], c[2], c[3]});
        return list;
    };
    const auto mine = triangles(*this, nullptr);
    const auto theirs = triangles(*polygon, transform);
    for (const auto& a : mine)
        for (const auto& b : theirs)
            if (Geom::trianglesIntersect(a[0], a[1], a[2], b[0], b[1], b[2])) {
                if (pairs != nullptr)
                    pairs->push_back(pairOf(this, other));
                return true;
            }
    return false;
}

bool StaticMesh::LocalizableStaticPolygon::AcceptFilter::accept(Geom::Localizable* localizable) {
    return localizable->asEntity() == nullptr && dynamic_cast<LocalizableStaticPolygon*>(localizable) != nullptr;
}

bool StaticMesh::LocalizableStaticPolygon::AcceptFilter::enter(Geom::Localizable* localizable) {
    const auto* mesh = dynamic_cast<const StaticMesh*>(localizable->asEntity());
    return mesh == nullptr || !mesh->triangles_.empty() || !mesh->quadrangles_.empty();
}

std::int32_t StaticMesh::LocalizableStaticTriangle::corner(std::int32_t i) const {
    return mesh.triangles_[static_cast<std::size_t>(index)][static_cast<std::size_t>(i)];
}

Geom::AABB StaticMesh::LocalizableStaticTriangle::computeAABB() const {
    Geom::AABB box;
    for (std::int32_t i = 0; i < 3; ++i)
        box.addPoint(getCornerPosition(i));
    return box;
}

Geom::Point3 StaticMesh::LocalizableStaticTriangle::getClosestPointParams(const Geom::Point3& point,
                                                                          Geom::Point3& params) {
    Geom::Point3 closest;
    Geom::closestPointOnTriangle(closest, point, getCornerPosition(0), getCornerPosition(1), getCornerPosition(2),
                                 &params.x, &params.y);
    return closest;
}

bool StaticMesh::LocalizableStaticTriangle::intersectLine(const Geom::Ray& line, double* t, double,
                                                          Geom::Point3* params) {
    Geom::Point2 uv;
    double hitT = 0;
    if (!Geom::intersectLineTriangle(line.origin, line.direction, getCornerPosition(0), getCornerPosition(1),
                                     getCornerPosition(2), &hitT, &uv))
        return false;
    return reportHit(t, params, hitT, uv);
}

bool StaticMesh::LocalizableStaticTriangle::AcceptFilter::accept(Geom::Localizable* localizable) {
    return localizable->asEntity() == nullptr && dynamic_cast<LocalizableStaticTriangle*>(localizable) != nullptr;
}

std::int32_t StaticMesh::LocalizableStaticQuadrangle::corner(std::int32_t i) const {
    return mesh.quadrangles_[static_cast<std::size_t>(index)][static_cast<std::size_t>(i)];
}

Geom::AABB StaticMesh::LocalizableStaticQuadrangle::computeAABB() const {
    Geom::AABB box;
    for (std::int32_t i = 0; i < 4; ++i)
        box.addPoint(getCornerPosition(i));
    return box;
}

Geom::Point3 StaticMesh::LocalizableStaticQuadrangle::getClosestPointParams(const Geom::Point3& point,
                                                                            Geom::Point3& params) {
    Geom::Point3 closest;
    Geom::closestPointOnQuadrangle(closest, point, getCornerPosition(0), getCornerPosition(1), getCornerPosition(2),
                                   getCornerPosition(3), &params.x, &params.y);
    return closest;
}

bool StaticMesh::LocalizableStaticQuadrangle::intersectLine(const Geom::Ray& line, double* t, double,
                                                            Geom::Point3* params) {
    Geom::Point2 uv;
    double hitT = 0;
    if (!Geom::intersectLineQuadrangle(line.origin, line.direction, getCornerPosition(0), getCornerPosition(1),
                                       getCornerPosition(2), getCornerPosition(3), &hitT, &uv))
        return false;
    return reportHit(t, params, hitT, uv);
}

bool StaticMesh::LocalizableStaticQuadrangle::AcceptFilter::accept(Geom::Localizable* localizable) {
    return localizable->asEntity() == nullptr && dynamic_cast<LocalizableStaticQuadrangle*>(localizable) != nullptr;
}

// ------------------------------------------------------------------ lines

Geom::AABB StaticMesh::LocalizableStaticLine::computeAABB() const {
    Geom::AABB box;
    for (std::int32_t v : mesh.lines_[static_cast<std::size_t>(index)])
        box.addPoint(mesh.linesVertices_[static_cast<std::size_t>(v)]);
    return box;
}

Geom::Point3 StaticMesh::LocalizableStaticLine::getClosestPointParams(const Geom::Point3& point,
                                                                      Geom::Point3& params) {
    const Polyline& line = mesh.lines_[static_cast<std::size_t>(index)];
    if (line.size() < 2)
        throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
    Geom::Point3 best;
    double bestDistance = -1;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Geom::Point3& a = mesh.linesVertices_[static_cast<std::size_t>(line[i])];
        const Geom::Point3& b = mesh.linesVertices_[static_cast<std::size_t>(line[i + 1])];
        const Geom::Point3 d = b - a;
        const double length2 = d.squaredLength();
        double s = length2 > 0 ? (point - a).dot(d) / length2 : 0;
        s = std::clamp(s, 0.0, 1.0);
        const Geom::Point3 candidate = a + d * s;
        const double distance = candidate.squaredDistance(point);
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
            params.x = static_cast<double>(i) + s;
            params.y = 0;
            params.z = 0;
        }
    }
    return best;
}

bool StaticMesh::LocalizableStaticLine::hit(const Geom::Ray& ray, double* t, double tolerance, Geom::Point3* params,
                                            bool halfLine) const {
    const Polyline& line = mesh.lines_[static_cast<std::size_t>(index)];
    bool found = false;
    double bestT = 0;
    double bestS = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Geom::Point3& a = mesh.linesVertices_[static_cast<std::size_t>(line[i])];
        const Geom::Point3& b = mesh.linesVertices_[static_cast<std::size_t>(line[i + 1])];
        double rayT = 0;
        double segmentS = 0;
        double distance = 0;
        if (!Geom::closestPointsOfLineAndSegment(ray.origin, ray.direction, a, b, &rayT, &segmentS, &distance))
            continue;
        if (distance > tolerance || (halfLine && rayT < 0))
            continue;
        const bool better = halfLine ? rayT < bestT : std::fabs(rayT) < std::fabs(bestT);
        if (!found || better) {
            found = true;
            bestT = rayT;
            bestS = static_cast<double>(i) + segmentS;
        }
    }
    if (!found)
        return false;
    if (t != nullptr)
        *t = bestT;
    if (params != nullptr)
        *params = {bestS, 0, 0};
    return true;
}

bool StaticMesh::LocalizableStaticLine::intersectLine(const Geom::Ray& line, double* t, double tolerance,
                                                      Geom::Point3* params) {
    return hit(line, t, tolerance, params, false);
}

bool StaticMesh::LocalizableStaticLine::intersectRay(const Geom::Ray& ray, double* t, double tolerance,
                                                     Geom::Point3* params) {
    return hit(ray, t, tolerance, params, true);
}

bool StaticMesh::LocalizableStaticLine::intersectsAABB(const Geom::AABB& box) {
    return computeAABB().intersects(box);
}

bool StaticMesh::LocalizableStaticLine::intersectsOBB(const Geom::OBB& box) {
    return boxMeetsObb(computeAABB(), box);
}

// ------------------------------------------------------------------ points

Geom::AABB StaticMesh::LocalizableStaticPoint::computeAABB() const {
    Geom::AABB box;
    box.addPoint(mesh.points_[static_cast<std::size_t>(index)]);
    return box;
}

Geom::Point3 StaticMesh::LocalizableStaticPoint::getClosestPointParams(const Geom::Point3&, Geom::Point3& params) {
    params = {};
    return mesh.points_[static_cast<std::size_t>(index)];
}

bool StaticMesh::LocalizableStaticPoint::intersectLine(const Geom::Ray& line, double* t, double tolerance,
                                                       Geom::Point3* params) {
    const Geom::Point3& p = mesh.points_[static_cast<std::size_t>(index)];
    const double along = line.project(p);
    if (!(p.distance(line.pointAt(along)) < tolerance))
        return false;
    if (t != nullptr)
        *t = along;
    if (params != nullptr)
        *params = {};
    return true;
}

bool StaticMesh::LocalizableStaticPoint::intersectRay(const Geom::Ray& ray, double* t, double tolerance,
                                                      Geom::Point3* params) {
    const Geom::Point3& p = mesh.points_[static_cast<std::size_t>(index)];
    const double along = std::max(0.0, ray.project(p));
    if (!(p.distance(ray.pointAt(along)) < tolerance))
        return false;
    if (t != nullptr)
        *t = along;
    if (params != nullptr)
        *params = {};
    return true;
}

bool StaticMesh::LocalizableStaticPoint::intersectsAABB(const Geom::AABB& box) {
    return box.contains(mesh.points_[static_cast<std::size_t>(index)]);
}

bool StaticMesh::LocalizableStaticPoint::intersectsOBB(const Geom::OBB& box) {
    return obbContains(box, mesh.points_[static_cast<std::size_t>(index)]);
}

CoreI::ColorAlpha StaticMesh::LocalizableStaticPoint::getColor() const {
    const auto i = static_cast<std::size_t>(index);
    if (i >= mesh.pointsColors_.size())
        return {-1, -1, -1, -1};
    const CoreI::Color& c = mesh.pointsColors_[i];
    return {c.r, c.g, c.b, 1};
}

// ------------------------------------------------------------------ the mesh

Geom::AABB StaticMesh::SpatialIndex::computeAABB() const {
    return mesh_.computeAABB();
}

void StaticMesh::listLocalizables(std::vector<Geom::Localizable*>& primitives) const {
    for (std::size_t t = 0; t < triangles_.size(); ++t)
        primitives.push_back(new LocalizableStaticTriangle(*this, static_cast<std::int32_t>(t)));
    for (std::size_t q = 0; q < quadrangles_.size(); ++q)
        primitives.push_back(new LocalizableStaticQuadrangle(*this, static_cast<std::int32_t>(q)));
    for (std::size_t l = 0; l < lines_.size(); ++l)
        if (lines_[l].size() >= 2)
            primitives.push_back(new LocalizableStaticLine(*this, static_cast<std::int32_t>(l)));
    for (std::size_t p = 0; p < points_.size(); ++p)
        primitives.push_back(new LocalizableStaticPoint(*this, static_cast<std::int32_t>(p)));
}

StaticMesh::SpatialIndex& StaticMesh::getSpatialIndex() {
    if (spatialIndex_ == nullptr)
        spatialIndex_ = std::make_unique<SpatialIndex>(*this);
    return *spatialIndex_;
}

void StaticMesh::dropSpatialIndex() {
    if (spatialIndex_ != nullptr)
        spatialIndex_->dropPartitioning(true);
}

} // namespace Ormel::Polygonal
