#pragma once
// What the normal computation of a point cloud works on: the compact mesh
// and an octree over a copy of its points, one item per point carrying the
// point's index.

#include "Geom/AABB.h"
#include "Geom/Localizable.h"
#include "Geom/Point3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Ormel::Geom {
class Octree;
}

namespace Ormel::Polygonal {

class StaticMesh;

class PointCloudNormalContext {
public:
    // One point of the copy, found by the octree's queries.
    class PointItem : public Geom::Localizable {
    public:
        PointItem(const Geom::Point3& point, std::int32_t index) : point(point), index(index) {}
        Geom::AABB computeAABB() const override { return {point, point}; }
        Geom::Point3 getClosestPoint(const Geom::Point3&) override { return point; }

        Geom::Point3 point;
        std::int32_t index;
    };

    explicit PointCloudNormalContext(StaticMesh& mesh);
    ~PointCloudNormalContext();
    PointCloudNormalContext(const PointCloudNormalContext&) = delete;
    PointCloudNormalContext& operator=(const PointCloudNormalContext&) = delete;

    Geom::Octree& getOctree() const { return *octree_; }
    StaticMesh& getMesh() const { return mesh_; }
    const std::vector<Geom::Point3>& getPoints() const { return points_; }

private:
    std::vector<Geom::Point3> points_;
    std::vector<std::unique_ptr<PointItem>> items_;
    std::unique_ptr<Geom::Octree> octree_;
    StaticMesh& mesh_;
};

} // namespace Ormel::Polygonal
