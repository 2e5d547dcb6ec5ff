#pragma once
// The spatial index over localizables. It keeps them ordered by their boxes,
// prunes queries by boxes and hands the surviving candidates to the
// localizables' own queries. Every change is announced to the attached
// receivers (no message object); a re-entrant reader/writer lock is held for
// reading by every query and for writing by every change.
//
// A negative maximum count means no limit; 1e12 stands for an unlimited
// distance. A null filter accepts everything.

#include "Core/Events/Emitter.h"
#include "Core/Threads/RWMutex.h"
#include "Geom/Localizable.h"

#include <vector>

namespace Ormel::Geom {

class SpacePartitioning : public Core::Emitter {
public:
    SpacePartitioning() = default;
    ~SpacePartitioning() override;

    virtual bool isCleared() const { return false; }
    // Builds, in parallel on the worker pool, the indexes of the composites
    // stored here, and theirs in turn.
    virtual void buildNestedPartitionings();
    // Empties the index, destroying the localizables when asked.
    virtual void clear(bool deleteLocalizables);
    virtual AABB getRootBox() const = 0;
    // 0 for the octree.
    virtual int getPartitioningType() const = 0;
    // Appends every stored localizable.
    virtual void collectAll(std::vector<Localizable*>& localizables) const;
    // Inserts each in order with notifications muted; sends none.
    virtual void insertAll(const std::vector<Localizable*>& localizables);
    virtual void insert(Localizable* localizable) = 0;
    // Takes the localizable out of every container of this index that holds
    // it; sends no notification.
    virtual void remove(Localizable* localizable);

    // The localizable nearest to the point within *maxDistance (in/out; none
    // or negative: unlimited); closest point and parameters are copied out.
    virtual LocalizableHit findNearest(const Point3& point, LocalizableFilter* filter, double* maxDistance,
                                       Point3* closestPoint, Point3* params) = 0;
    // First hit within *maxDistance (in/out: lowered to the hit's distance).
    virtual LocalizableHit findFirstAlongRay(const Ray& ray, double* maxDistance, LocalizableFilter* filter,
                                             double tolerance, Point3* params) = 0;
    // Unlimited; the final distance (1e12 when nothing) goes to *distance.
    virtual LocalizableHit findFirstAlongRay(const Ray& ray, LocalizableFilter* filter, double* distance,
                                             double tolerance, Point3* params) = 0;
    virtual LocalizableHit findFirstAlongLine(const Ray& line, double* maxDistance, LocalizableFilter* filter,
                                              double tolerance, Point3* params) = 0;
    virtual LocalizableHit findFirstAlongLine(const Ray& line, LocalizableFilter* filter, double* distance,
                                              double tolerance, Point3* params) = 0;
    virtual void collectAlongSegment(const Segment& segment, LocalizableHits& hits, LocalizableFilter* filter,
                                     std::vector<double>* parameters, int maxCount) = 0;
    // A hit beyond a non-negative maximum distance is dropped with its values.
    virtual void collectAlongRay(const Ray& ray, LocalizableHits& hits, LocalizableFilter* filter,
                                 std::vector<double>* distances, int maxCount, double maxDistance, double tolerance,
                                 std::vector<Point3>* params) = 0;
    virtual void collectAlongLine(const Ray& line, LocalizableHits& hits, LocalizableFilter* filter,
                                  std::vector<double>* distances, int maxCount, double maxDistance, double tolerance,
                                  std::vector<Point3>* params) = 0;
    virtual void collectInSphere(const Sphere& sphere, LocalizableHits& hits, LocalizableFilter* filter,
                                 std::vector<double>* distances, std::vector<Point3>* points,
                                 std::vector<Point3>* params, int maxCount) = 0;
    virtual void collectInBox(const AABB& box, LocalizableHits& hits, LocalizableFilter* filter, int maxCount) = 0;
    virtual void collectInOrientedBox(const OBB& box, LocalizableHits& hits, LocalizableFilter* filter,
                                      int maxCount) = 0;
    // Candidates are pruned by both spheres; hits of a tested localizable
    // inside the inner sphere are still reported.
    virtual void collectInSphericalShell(const Sphere& inner, const Sphere& outer, LocalizableHits& hits,
                                         LocalizableFilter* filter, std::vector<double>* distances,
                                         std::vector<Point3>* points, std::vector<Point3>* params,
                                         int maxCount) = 0;
    virtual void drawDebug() {}

    // Nearest by spheres of doubling radius, for any kind of index.
    LocalizableHit findNearestBySphere(const Point3& point, LocalizableFilter* filter, double* distance,
                                       Point3* closestPoint, Point3* params);

    Core::RWMutex& getLock() const { return lock_; }
    // The change notification (dropped while muted).
    void notifyChange() { sendMessage(nullptr); }

private:
    mutable Core::RWMutex lock_;
};

} // namespace Ormel::Geom
