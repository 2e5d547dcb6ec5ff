#pragma once
// A localizable made of other localizables, its parts. Its box is the union
// of theirs (cached); every query is answered by an octree of the parts,
// built on first use and kept while the parts stay put, and every path it
// reports starts with the composite. Changes of the part list are reported
// through partAdded/partsAdded/partRemoved or by dropping the octree.
//
// The read/write lock guards the octree's existence: queries hold it for
// reading, building and dropping hold it for writing. The parts are not
// owned.

#include "Core/Threads/Mutex.h"
#include "Core/Events/Receiver.h"
#include "Geom/Localizable.h"

#include <atomic>
#include <vector>

namespace Ormel::Core {
class RWMutex;
}

namespace Ormel::Geom {

class MetaLocalizable : public Localizable, public Core::SynchronousReceiver {
public:
    MetaLocalizable() = default;
    // Leaves every index, then drops its octree without deleting the parts.
    ~MetaLocalizable() override;

    // Appends the parts.
    virtual void getParts(std::vector<Localizable*>& parts) const = 0;

    AABB computeAABB() const override;
    bool acceptsObservers() const override { return true; }
    bool cachesAABB() const override { return true; }
    void lock() override { mutex_.lock(); }
    void unlock() override { mutex_.unlock(); }

    Point3 getClosestPoint(const Point3& point) override;
    Point3 getClosestPointParams(const Point3& point, Point3& params) override;
    bool intersectLine(const Ray& line, double* t, double tolerance, Point3* params) override;
    bool intersectRay(const Ray& ray, double* t, double tolerance, Point3* params) override;
    // ExceptionCore "empty values" when hits come without parameters.
    bool intersectSegment(const Segment& segment, double* t) override;
    bool intersectsAABB(const AABB& box) override;
    // Oriented boxes are answered only by collectInOBB.
    bool intersectsOBB(const OBB&) override { return false; }
    bool intersectsSphere(const Sphere& sphere, double* distance, Point3* point, Point3* params) override;

    Point3 findClosestPoint(const Point3& point, LocalizableHit& hit, LocalizableFilter* filter,
                            double maxDistance, Point3* params) override;
    // At most one path.
    bool collectLineHits(const Ray& line, LocalizableHits& hits, LocalizableFilter* filter,
                         std::vector<double>* distances, double tolerance,
                         std::vector<Point3>* params) override;
    bool collectRayHits(const Ray& ray, LocalizableHits& hits, LocalizableFilter* filter,
                        std::vector<double>* distances, double tolerance, std::vector<Point3>* params,
                        int maxCount) override;
    LocalizableHit findNearestRayHit(const Ray& ray, double& best, LocalizableFilter* filter,
                                     double tolerance, Point3* params) override;
    LocalizableHit findNearestLineHit(const Ray& line, double& best, LocalizableFilter* filter,
                                      double tolerance, Point3* params) override;
    bool collectSegmentHits(const Segment& segment, LocalizableHits& hits, LocalizableFilter* filter,
                            std::vector<double>* parameters) override;
    bool collectInAABB(const AABB& box, LocalizableHits& hits, LocalizableFilter* filter) override;
    bool collectInOBB(const OBB& box, LocalizableHits& hits, LocalizableFilter* filter) override;
    bool collectInSphere(const Sphere& sphere, LocalizableHits& hits, LocalizableFilter* filter,
                         std::vector<double>* distances, std::vector<Point3>* points,
                         std::vector<Point3>* params, int maxCount) override;
    // The composite alone when the filter accepts it, else its parts' own.
    void collectAll(LocalizableHits& hits, LocalizableFilter* filter, int maxCount) override;
    bool intersects(Localizable* other, const Matrix4* transform, MatrixCache* inverse,
                    LocalizablePairs* pairs, const AABB* otherBox) override;

    bool hasPartitioning() const override { return true; }
    SpacePartitioning* getPartitioning() const override { return partitioning_.load(); }
    // Takes the write lock and builds the octree when missing.
    void buildPartitioning() override;
    // The same, then the octrees of the composites among the parts, in
    // parallel on the worker pool.
    void buildPartitioningDeep();
    // Forgets the octree (deleting the parts it holds when asked, for parts
    // made only for it) and invalidates the composite.
    void dropPartitioning(bool deleteParts);
    void partAdded(Localizable* part);
    void partsAdded(const std::vector<Localizable*>& parts);
    void partRemoved(Localizable* part);

    Core::RWMutex* getRWMutex();
    // Holds the read lock with the octree built; every query takes one.
    class ReadGuard;
    int getLeafCapacity() const { return leafCapacity_; }
    void setLeafCapacity(int capacity) { leafCapacity_ = capacity; }

    // The octree reports changes of its contents.
    void handleMessage(Core::Emitter* emitter, Core::Emitter::IMessage* message) override;

protected:
    // The placement of the octree's frame inside the frame the composite's
    // own queries answer in (none for a plain composite).
    virtual const ITransformable* getPartitioningPlacement() const { return getTransformable(); }

private:
    // The caller holds the write lock or owns the composite alone.
    void buildPartitioningUnlocked();

    std::atomic<SpacePartitioning*> partitioning_{nullptr};
    int leafCapacity_ = 8;
    Core::Mutex creationMutex_;
    std::atomic<Core::RWMutex*> rwMutex_{nullptr};
    Core::Mutex mutex_;
};

} // namespace Ormel::Geom
