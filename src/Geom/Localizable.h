#pragma once
// Objects that occupy space and answer spatial questions about themselves:
// their bounding box, closest points, and whether a line, ray, segment, box,
// oriented box or sphere meets them. Spatial indexes narrow candidates by
// boxes and hand each one to the localizable's own query of the same kind.
//
// A localizable keeps, in a record created on first need, the list of index
// containers that hold it (so that it can be re-filed when it moves) and,
// when it caches its box, that box.

#include "Geom/Point3.h"

#include <atomic>
#include <vector>

namespace Ormel::Core {
class Entity;
}

namespace Ormel::Geom {

struct AABB;
class GeomEntity;
class ITransformable;
class Localizable;
class Matrix4;
class MatrixCache;
struct OBB;
struct Ray;
struct Segment;
struct Sphere;
class SpacePartitioning;
class SpacePartitioningContainer;

// One result of a query: the composites through which the hit was reached,
// outermost first, and the localizable hit (null when nothing was found).
struct LocalizableHit {
    std::vector<Localizable*> path;
    Localizable* localizable = nullptr;
};

// Queries append to the end of the caller's list.
using LocalizableHits = std::vector<LocalizableHit>;
// Interference pairs: the side of the asked object first.
using LocalizablePairs = std::vector<std::pair<LocalizableHit, LocalizableHit>>;

// Decides which localizables a query may look at and report.
class LocalizableFilter {
public:
    LocalizableFilter() = default;
    LocalizableFilter(const LocalizableFilter&) = delete;
    LocalizableFilter& operator=(const LocalizableFilter&) = delete;
    virtual ~LocalizableFilter() = default;

    // May the localizable itself be reported?
    virtual bool accept(Localizable* localizable);
    // May the query examine the localizable at all?
    virtual bool enter(Localizable* localizable);
    // Called after each enter that answered true.
    virtual void leave(Localizable* localizable);
};

// Accepts everything while keeping the wrapped filter's enter and leave: used
// when an index has accepted a stored localizable as a whole.
class AcceptOverrideLocalizableFilter : public LocalizableFilter {
public:
    explicit AcceptOverrideLocalizableFilter(LocalizableFilter* filter) : filter(filter) {}
    bool accept(Localizable*) override { return true; }
    bool enter(Localizable* localizable) override { return filter->enter(localizable); }
    void leave(Localizable* localizable) override { filter->leave(localizable); }

    LocalizableFilter* filter;
};

// A filter that accepts everything, for callers that pass none.
LocalizableFilter& acceptAllFilter();

class Localizable {
public:
    Localizable() = default;
    Localizable(const Localizable&) = delete;
    Localizable& operator=(const Localizable&) = delete;
    // Takes itself out of every index that holds it, then frees its record.
    virtual ~Localizable();

    // The box in the localizable's own frame.
    virtual AABB computeAABB() const = 0;
    virtual bool acceptsObservers() const { return true; }
    virtual bool cachesAABB() const { return false; }
    // The localizable's own lock; leaves have none.
    virtual void lock() {}
    virtual void unlock() {}

    // These two default to each other: a concrete class overrides at least one.
    virtual Point3 getClosestPoint(const Point3& point);
    virtual Point3 getClosestPointParams(const Point3& point, Point3& params);

    // Exact tests; the defaults report no hit (the sphere test measures the
    // closest point).
    virtual bool intersectLine(const Ray& line, double* t, double tolerance, Point3* params);
    // Parameters below -1e-12 are no hit.
    virtual bool intersectRay(const Ray& ray, double* t, double tolerance, Point3* params);
    virtual bool intersectSegment(const Segment& segment, double* t);
    virtual bool intersectsAABB(const AABB& box);
    virtual bool intersectsOBB(const OBB& box);
    virtual bool intersectsSphere(const Sphere& sphere, double* distance, Point3* point, Point3* params);

    // Filtered queries; a leaf answers for itself with an empty path, a
    // composite through its parts. Value lists are filled in step with the
    // hits added. A negative maximum distance means no bound.
    virtual Point3 findClosestPoint(const Point3& point, LocalizableHit& hit, LocalizableFilter* filter,
                                    double maxDistance, Point3* params);
    virtual bool collectLineHits(const Ray& line, LocalizableHits& hits, LocalizableFilter* filter,
                                 std::vector<double>* distances, double tolerance,
                                 std::vector<Point3>* params);
    virtual bool collectRayHits(const Ray& ray, LocalizableHits& hits, LocalizableFilter* filter,
                                std::vector<double>* distances, double tolerance, std::vector<Point3>* params,
                                int maxCount);
    // Reports a hit only when it is not beyond `best`, which it then lowers.
    virtual LocalizableHit findNearestRayHit(const Ray& ray, double& best, LocalizableFilter* filter,
                                             double tolerance, Point3* params);
    // As the ray form, along both directions, comparing absolute values.
    virtual LocalizableHit findNearestLineHit(const Ray& line, double& best, LocalizableFilter* filter,
                                              double tolerance, Point3* params);
    virtual bool collectSegmentHits(const Segment& segment, LocalizableHits& hits, LocalizableFilter* filter,
                                    std::vector<double>* parameters);
    virtual bool collectInAABB(const AABB& box, LocalizableHits& hits, LocalizableFilter* filter);
    virtual bool collectInOBB(const OBB& box, LocalizableHits& hits, LocalizableFilter* filter);
    virtual bool collectInSphere(const Sphere& sphere, LocalizableHits& hits, LocalizableFilter* filter,
                                 std::vector<double>* distances, std::vector<Point3>* points,
                                 std::vector<Point3>* params, int maxCount);
    // Appends itself when accepted and a non-negative maximum count is not
    // reached yet; no enter or leave.
    virtual void collectAll(LocalizableHits& hits, LocalizableFilter* filter, int maxCount);

    // Localizables whose boxes are computed from this one's (its owners).
    virtual std::vector<Localizable*> getDependents() const { return {}; }

    // Composites are not judged by accept in their own queries.
    virtual bool isComposite() const { return false; }
    // The placement, for changing it; null when there is none.
    virtual ITransformable* getTransformable() { return nullptr; }
    // The placement through which the outer forms below and getAABB carry
    // queries between frames; null when the localizable's own queries
    // already answer in its outer frame.
    virtual const ITransformable* getTransformable() const { return nullptr; }
    virtual GeomEntity* asGeomEntity() const { return nullptr; }
    // The localizable that answers for the object in queries.
    virtual Localizable* getLocalizable() { return this; }
    // True for composites that keep an index of their own over their parts.
    virtual bool hasPartitioning() const { return false; }
    virtual SpacePartitioning* getPartitioning() const { return nullptr; }
    // Builds the composite's own index when it has none yet, under its lock.
    virtual void buildPartitioning() {}
    virtual Core::Entity* asEntity() const { return nullptr; }

    // Box interference with another localizable placed by `transform` (null:
    // identity); `inverse` caches the transform's inverse; `otherBox`, when
    // given, replaces the other's box. Appends (this, other) to `pairs`.
    virtual bool intersects(Localizable* other, const Matrix4* transform, MatrixCache* inverse,
                            LocalizablePairs* pairs, const AABB* otherBox);

    // The box in the outer frame, cached when cachesAABB is true.
    AABB getAABB();
    // Drops the cached box here and in the dependents, upwards; the observer
    // lists stay.
    void dropCachedAABB();
    // Distance from a point of the outer frame to the localizable.
    double distanceTo(const Point3& point);

    // Frame conversions through the placement (identity without one).
    Point3 toLocalPoint(const Point3& point) const;
    Point3 toLocalVector(const Point3& vector) const;
    Point3 toOuterPoint(const Point3& point) const;
    AABB toOuterAABB(const AABB& box) const;

    // The queries asked in the outer frame: arguments carried into the local
    // frame, the virtual query run, its geometric results carried back.
    Point3 getClosestPointOuter(const Point3& point);
    Point3 findClosestPointOuter(const Point3& point, LocalizableHit& hit, LocalizableFilter* filter,
                                 double maxDistance, Point3* params);
    // A failing exact test is logged and counts as a miss.
    bool intersectRayOuter(const Ray& ray, double* t, double tolerance, Point3* params);
    bool collectLineHitsOuter(const Ray& line, LocalizableHits& hits, LocalizableFilter* filter,
                              std::vector<double>* distances, double tolerance, std::vector<Point3>* params);
    bool collectRayHitsOuter(const Ray& ray, LocalizableHits& hits, LocalizableFilter* filter,
                             std::vector<double>* distances, double tolerance, std::vector<Point3>* params,
                             int maxCount);
    LocalizableHit findNearestRayHitOuter(const Ray& ray, double& best, LocalizableFilter* filter,
                                          double tolerance, Point3* params);
    LocalizableHit findNearestLineHitOuter(const Ray& line, double& best, LocalizableFilter* filter,
                                           double tolerance, Point3* params);
    bool collectSegmentHitsOuter(const Segment& segment, LocalizableHits& hits, LocalizableFilter* filter,
                                 std::vector<double>* parameters);
    bool collectInAABBOuter(const AABB& box, LocalizableHits& hits, LocalizableFilter* filter);
    bool collectInOBBOuter(const OBB& box, LocalizableHits& hits, LocalizableFilter* filter);
    bool collectInSphereOuter(const Sphere& sphere, LocalizableHits& hits, LocalizableFilter* filter,
                              std::vector<double>* distances, std::vector<Point3>* points,
                              std::vector<Point3>* params, int maxCount);
    // The geometry changed: drops cached data and re-files the localizable in
    // every index that holds it. Does nothing while the session is cleared.
    void invalidate();
    // Every container that holds the localizable removes it.
    void notifyObservers();
    // Frees the record (observers and cached box).
    void clearCache();

    // Bookkeeping of the index containers; only the containers call these.
    void addObserver(SpacePartitioningContainer* container);
    void removeObserver(SpacePartitioningContainer* container);
    std::vector<SpacePartitioningContainer*> getObserversOf(const SpacePartitioning* partitioning);

private:
    struct Record;
    Record* createRecord();

    // Made on first need, possibly by readers on several threads at once
    // (a mesh whose lock does nothing): the first one stored wins.
    std::atomic<Record*> record_{nullptr};
};

// Runs the filter's enter on construction and its leave on destruction (also
// on unwinding) when enter admitted the localizable.
class FilterScope {
public:
    FilterScope(LocalizableFilter* filter, Localizable* localizable);
    FilterScope(const FilterScope&) = delete;
    FilterScope& operator=(const FilterScope&) = delete;
    ~FilterScope();

    // Entered and, for a leaf, accepted.
    bool proceeds() const { return proceeds_; }

private:
    LocalizableFilter* filter_;
    Localizable* localizable_;
    bool entered_;
    bool proceeds_;
};

} // namespace Ormel::Geom
