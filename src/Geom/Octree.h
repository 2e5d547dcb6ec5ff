#pragma once
// The octree index. A localizable sits in the deepest node whose cell holds
// its whole box, so large objects stay high and small ones sink. The root
// grows upward (doubling) when something is inserted outside it; a node splits
// when it holds more than `capacity` localizables and its level is above 0.
// Localizables with an empty or non-finite box go to a separate overflow node
// that no query visits.

#include "Geom/SpacePartitioning.h"

namespace Ormel::Geom {

class OctreeNode;

class Octree : public SpacePartitioning {
public:
    Octree(const std::vector<Localizable*>& localizables, int capacity, int depth);
    ~Octree() override;

    bool isCleared() const override { return root_ == nullptr; }
    void clear(bool deleteLocalizables) override;
    AABB getRootBox() const override;
    int getPartitioningType() const override { return 0; }
    // The root's subtree (a node's entries newest first, then its children
    // in octant order), then the overflow node.
    void collectAll(std::vector<Localizable*>& localizables) const override;
    void insertAll(const std::vector<Localizable*>& localizables) override;
    // ExceptionGeom "localizable is null" for null.
    void insert(Localizable* localizable) override;
    void drawDebug() override;

    LocalizableHit findNearest(const Point3& point, LocalizableFilter* filter, double* maxDistance,
                               Point3* closestPoint, Point3* params) override;
    LocalizableHit findFirstAlongRay(const Ray& ray, double* maxDistance, LocalizableFilter* filter, double tolerance,
                                     Point3* params) override;
    LocalizableHit findFirstAlongRay(const Ray& ray, LocalizableFilter* filter, double* distance, double tolerance,
                                     Point3* params) override;
    LocalizableHit findFirstAlongLine(const Ray& line, double* maxDistance, LocalizableFilter* filter,
                                      double tolerance, Point3* params) override;
    LocalizableHit findFirstAlongLine(const Ray& line, LocalizableFilter* filter, double* distance, double tolerance,
                                      Point3* params) override;
    void collectAlongSegment(const Segment& segment, LocalizableHits& hits, LocalizableFilter* filter,
                             std::vector<double>* parameters, int maxCount) override;
    void collectAlongRay(const Ray& ray, LocalizableHits& hits, LocalizableFilter* filter,
                         std::vector<double>* distances, int maxCount, double maxDistance, double tolerance,
                         std::vector<Point3>* params) override;
    void collectAlongLine(const Ray& line, LocalizableHits& hits, LocalizableFilter* filter,
                          std::vector<double>* distances, int maxCount, double maxDistance, double tolerance,
                          std::vector<Point3>* params) override;
    void collectInSphere(const Sphere& sphere, LocalizableHits& hits, LocalizableFilter* filter,
                         std::vector<double>* distances, std::vector<Point3>* points, std::vector<Point3>* params,
                         int maxCount) override;
    void collectInBox(const AABB& box, LocalizableHits& hits, LocalizableFilter* filter, int maxCount) override;
    void collectInOrientedBox(const OBB& box, LocalizableHits& hits, LocalizableFilter* filter,
                              int maxCount) override;
    void collectInSphericalShell(const Sphere& inner, const Sphere& outer, LocalizableHits& hits,
                                 LocalizableFilter* filter, std::vector<double>* distances,
                                 std::vector<Point3>* points, std::vector<Point3>* params, int maxCount) override;

    // Interference with another index placed by `transform` (null: identity).
    bool intersects(Octree* other, const Matrix4* transform, MatrixCache* inverse, LocalizablePairs* pairs);
    // Interference with a localizable placed by `transform`; `box` replaces
    // its own box when given.
    bool intersects(Localizable* localizable, const Matrix4* transform, MatrixCache* inverse,
                    LocalizablePairs* pairs, const AABB* box);

    int getCapacity() const { return capacity_; }
    int getDepth() const { return depth_; }
    OctreeNode* getRoot() const { return root_; }
    OctreeNode* getOverflow() const { return overflow_; }

private:
    // Makes the root hold the box: replaces a degenerate root cell (moving its
    // content along) and doubles the root until both corners are inside.
    void grow(const AABB& box);
    void insertUnlocked(Localizable* localizable);

    OctreeNode* root_ = nullptr;
    OctreeNode* overflow_ = nullptr;
    int depth_;
    int capacity_;
};

} // namespace Ormel::Geom
