#include "Geom/TransformedLocalizable.h"

#include "Geom/ExceptionGeom.h"
#include "Geom/LocalFrame.h"

namespace Ormel::Geom {

TransformedLocalizable::TransformedLocalizable(const Matrix4& matrix, Localizable* localizable)
    : Transformable(matrix), wrapped_(localizable) {
    refreshInverse();
}

void TransformedLocalizable::refreshInverse() {
    try {
        inverse_ = checkedInverse(getMatrix());
        invertible_ = true;
    } catch (const ExceptionGeom&) {
        invertible_ = false;
    }
}

Matrix4 TransformedLocalizable::getInverseMatrix() const {
    if (!invertible_)
        return checkedInverse(getMatrix());
    return inverse_;
}

void TransformedLocalizable::matrixChanged() {
    refreshInverse();
    invalidate();
}

void TransformedLocalizable::getParts(std::vector<Localizable*>& parts) const {
    parts.push_back(wrapped_);
}

AABB TransformedLocalizable::computeAABB() const {
    const AABB box = MetaLocalizable::computeAABB();
    return isIdentity() ? box : box.transformed(getMatrix());
}

Point3 TransformedLocalizable::getClosestPoint(const Point3& point) {
    const LocalFrame frame(this);
    return frame.toOuterPoint(MetaLocalizable::getClosestPoint(frame.toLocalPoint(point)));
}

Point3 TransformedLocalizable::getClosestPointParams(const Point3& point, Point3& params) {
    const LocalFrame frame(this);
    return frame.toOuterPoint(MetaLocalizable::getClosestPointParams(frame.toLocalPoint(point), params));
}

bool TransformedLocalizable::intersectLine(const Ray& line, double* t, double tolerance, Point3* params) {
    return MetaLocalizable::intersectLine(LocalFrame(this).toLocalLine(line), t, tolerance, params);
}

bool TransformedLocalizable::intersectRay(const Ray& ray, double* t, double tolerance, Point3* params) {
    const LocalFrame frame(this);
    const Ray inner = frame.toLocalRay(ray);
    double local = 0;
    if (!MetaLocalizable::intersectRay(inner, &local, tolerance, params))
        return false;
    if (t != nullptr)
        *t = frame.isConverting() ? ray.projectPositive(frame.toOuterPoint(inner.pointAt(local))) : local;
    return true;
}

bool TransformedLocalizable::intersectSegment(const Segment& segment, double* t) {
    return MetaLocalizable::intersectSegment(LocalFrame(this).toLocalSegment(segment), t);
}

bool TransformedLocalizable::intersectsAABB(const AABB& box) {
    LocalizableHits hits;
    return collectInAABB(box, hits, nullptr);
}

bool TransformedLocalizable::intersectsSphere(const Sphere& sphere, double* distance, Point3* point,
                                              Point3* params) {
    const LocalFrame frame(this);
    Sphere inner = sphere;
    inner.center = frame.toLocalPoint(sphere.center);
    inner.radius = frame.toLocalDistance(sphere.radius);
    double d = 0;
    Point3 p;
    if (!MetaLocalizable::intersectsSphere(inner, distance != nullptr ? &d : nullptr,
                                           point != nullptr ? &p : nullptr, params))
        return false;
    if (distance != nullptr)
        *distance = frame.toOuterDistance(d);
    if (point != nullptr)
        *point = frame.toOuterPoint(p);
    return true;
}

Point3 TransformedLocalizable::findClosestPoint(const Point3& point, LocalizableHit& hit,
                                                LocalizableFilter* filter, double maxDistance,
                                                Point3* params) {
    return LocalFrame(this).findClosestPoint(point, hit, maxDistance, [&](const Point3& p, double d) {
        return MetaLocalizable::findClosestPoint(p, hit, filter, d, params);
    });
}

bool TransformedLocalizable::collectLineHits(const Ray& line, LocalizableHits& hits,
                                             LocalizableFilter* filter, std::vector<double>* distances,
                                             double tolerance, std::vector<Point3>* params) {
    return MetaLocalizable::collectLineHits(LocalFrame(this).toLocalLine(line), hits, filter, distances,
                                            tolerance, params);
}

bool TransformedLocalizable::collectRayHits(const Ray& ray, LocalizableHits& hits, LocalizableFilter* filter,
                                            std::vector<double>* distances, double tolerance,
                                            std::vector<Point3>* params, int maxCount) {
    return LocalFrame(this).collectRayHits(ray, distances, [&](const Ray& local) {
        return MetaLocalizable::collectRayHits(local, hits, filter, distances, tolerance, params, maxCount);
    });
}

LocalizableHit TransformedLocalizable::findNearestRayHit(const Ray& ray, double& best,
                                                         LocalizableFilter* filter, double tolerance,
                                                         Point3* params) {
    return LocalFrame(this).findNearestRayHit(ray, best, [&](const Ray& local, double& localBest) {
        return MetaLocalizable::findNearestRayHit(local, localBest, filter, tolerance, params);
    });
}

LocalizableHit TransformedLocalizable::findNearestLineHit(const Ray& line, double& best,
                                                          LocalizableFilter* filter, double tolerance,
                                                          Point3* params) {
    return LocalFrame(this).findNearestLineHit(line, best, [&](const Ray& local, double& localBest) {
        return MetaLocalizable::findNearestLineHit(local, localBest, filter, tolerance, params);
    });
}

bool TransformedLocalizable::collectSegmentHits(const Segment& segment, LocalizableHits& hits,
                                                LocalizableFilter* filter, std::vector<double>* parameters) {
    return MetaLocalizable::collectSegmentHits(LocalFrame(this).toLocalSegment(segment), hits, filter,
                                               parameters);
}

bool TransformedLocalizable::collectInAABB(const AABB& box, LocalizableHits& hits,
                                           LocalizableFilter* filter) {
    return LocalFrame(this).collectInAABB(
        box, [&](const AABB& local) { return MetaLocalizable::collectInAABB(local, hits, filter); },
        [&](const OBB& local) { return MetaLocalizable::collectInOBB(local, hits, filter); });
}

bool TransformedLocalizable::collectInOBB(const OBB& box, LocalizableHits& hits, LocalizableFilter* filter) {
    return MetaLocalizable::collectInOBB(LocalFrame(this).toLocalOBB(box), hits, filter);
}

bool TransformedLocalizable::collectInSphere(const Sphere& sphere, LocalizableHits& hits,
                                             LocalizableFilter* filter, std::vector<double>* distances,
                                             std::vector<Point3>* points, std::vector<Point3>* params,
                                             int maxCount) {
    return LocalFrame(this).collectInSphere(
        sphere, hits, distances, points, maxCount,
        [&](const Sphere& local, std::vector<double>* d, std::vector<Point3>* p) {
            return MetaLocalizable::collectInSphere(local, hits, filter, d, p, params, maxCount);
        });
}

} // namespace Ormel::Geom
