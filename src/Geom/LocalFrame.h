#pragma once
// Carries queries between a localizable's outer frame (where its holder
// asks) and its local frame (where its geometry lives), through its
// placement. Each outer query converts its arguments, runs the given local
// query and converts what it found back. Without a placement, or with the
// identity, nothing is converted.

#include "Geom/AABB.h"
#include "Geom/Localizable.h"
#include "Geom/Matrix4.h"
#include "Geom/OBB.h"
#include "Geom/Ray.h"
#include "Geom/Segment.h"
#include "Geom/Sphere.h"

#include <cstddef>
#include <vector>

namespace Ormel::Geom {

class ITransformable;

class LocalFrame {
public:
    // ExceptionGeom "matrix is not invertible" for a singular placement.
    explicit LocalFrame(const ITransformable* transformable);

    bool isConverting() const { return converting_; }
    const Matrix4& getMatrix() const { return matrix_; }
    const Matrix4& getInverse() const { return inverse_; }

    Point3 toLocalPoint(const Point3& p) const { return converting_ ? inverse_.transformPoint(p) : p; }
    Point3 toLocalVector(const Point3& v) const { return converting_ ? inverse_.transformVector(v) : v; }
    Point3 toOuterPoint(const Point3& p) const { return converting_ ? matrix_.transformPoint(p) : p; }
    // The box of the eight mapped corners; an empty box stays empty.
    AABB toOuterAABB(const AABB& box) const { return converting_ ? box.transformed(matrix_) : box; }
    // Distances grow by the largest scale of the inverse going in and by the
    // smallest scale of the placement coming back.
    double toLocalDistance(double d) const { return converting_ ? d * inverse_.getMaxScale() : d; }
    double toOuterDistance(double d) const { return converting_ ? d * matrix_.getMinScale() : d; }
    // Lines keep their parameters (the direction is mapped, not normalised).
    Ray toLocalLine(const Ray& line) const {
        return {toLocalPoint(line.origin), toLocalVector(line.direction)};
    }
    // Rays get a unit direction; their parameters are carried by projection.
    Ray toLocalRay(const Ray& ray) const {
        return converting_ ? Ray{toLocalPoint(ray.origin), toLocalVector(ray.direction).normalized()} : ray;
    }

    template <typename Query>
    Point3 findClosestPoint(const Point3& point, LocalizableHit& hit, double maxDistance,
                            Query&& local) const {
        if (!converting_)
            return local(point, maxDistance);
        const Point3 found =
            local(toLocalPoint(point), maxDistance < 0 ? maxDistance : toLocalDistance(maxDistance));
        return hit.localizable != nullptr ? toOuterPoint(found) : found;
    }

    template <typename Query>
    bool collectRayHits(const Ray& ray, std::vector<double>* distances, Query&& local) const {
        if (!converting_)
            return local(ray);
        const Ray inner = toLocalRay(ray);
        const std::size_t before = distances != nullptr ? distances->size() : 0;
        const bool found = local(inner);
        if (distances != nullptr)
            for (std::size_t i = before; i < distances->size(); ++i)
                (*distances)[i] = ray.projectPositive(toOuterPoint(inner.pointAt((*distances)[i])));
        return found;
    }

    template <typename Query>
    LocalizableHit findNearestRayHit(const Ray& ray, double& best, Query&& local) const {
        if (!converting_)
            return local(ray, best);
        const Ray inner = toLocalRay(ray);
        double innerBest = inner.projectPositive(toLocalPoint(ray.pointAt(best)));
        LocalizableHit hit = local(inner, innerBest);
        if (hit.localizable != nullptr)
            best = ray.projectPositive(toOuterPoint(inner.pointAt(innerBest)));
        return hit;
    }

    template <typename Query>
    LocalizableHit findNearestLineHit(const Ray& line, double& best, Query&& local) const {
        if (!converting_)
            return local(line, best);
        const Ray inner = toLocalLine(line);
        double innerBest = inner.project(toLocalPoint(line.pointAt(best)));
        LocalizableHit hit = local(inner, innerBest);
        if (hit.localizable != nullptr)
            best = line.project(toOuterPoint(inner.pointAt(innerBest)));
        return hit;
    }

    // `inBox` answers a box, `inOriented` an oriented box, both local. A
    // placement that only permutes, mirrors or scales the axes maps the box
    // exactly; any other needs the oriented box.
    template <typename BoxQuery, typename OrientedQuery>
    bool collectInAABB(const AABB& box, BoxQuery&& inBox, OrientedQuery&& inOriented) const {
        if (!converting_)
            return inBox(box);
        if (inverse_.isAxisAligned())
            return inBox(box.transformed(inverse_));
        return inOriented(box.toOBB(inverse_));
    }

    OBB toLocalOBB(const OBB& box) const { return converting_ ? box.transformed(inverse_) : box; }
    Segment toLocalSegment(const Segment& s) const { return {toLocalPoint(s.start), toLocalPoint(s.end)}; }

    // `local(sphere, distances, points)` fills local lists; the paths are
    // cut back to a positive maximum count and the values carried back.
    template <typename Query>
    bool collectInSphere(const Sphere& sphere, LocalizableHits& hits, std::vector<double>* distances,
                         std::vector<Point3>* points, int maxCount, Query&& local) const {
        if (!converting_)
            return local(sphere, distances, points);
        Sphere inner = sphere;
        inner.center = toLocalPoint(sphere.center);
        inner.radius = toLocalDistance(sphere.radius);
        std::vector<double> localDistances;
        std::vector<Point3> localPoints;
        const bool found = local(inner, distances != nullptr ? &localDistances : nullptr,
                                 points != nullptr ? &localPoints : nullptr);
        const auto limit = static_cast<std::size_t>(maxCount);
        if (maxCount > 0 && hits.size() > limit)
            hits.resize(limit);
        if (distances != nullptr)
            for (const double d : localDistances) {
                if (maxCount > 0 && distances->size() >= limit)
                    break;
                distances->push_back(toOuterDistance(d));
            }
        if (points != nullptr)
            for (const Point3& p : localPoints) {
                if (maxCount > 0 && points->size() >= limit)
                    break;
                points->push_back(toOuterPoint(p));
            }
        return found;
    }

private:
    Matrix4 matrix_;
    Matrix4 inverse_;
    bool converting_ = false;
};

} // namespace Ormel::Geom
