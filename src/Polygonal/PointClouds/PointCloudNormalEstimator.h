#pragma once
// Normals of a point cloud (the points of a compact mesh without polygons):
// each point's normal is the normal of the mean plane of its eight nearest
// neighbours, turned towards the origin of the cloud's frame.

#include <memory>

namespace Ormel::Geom {
class PointNeighbourIndex;
}

namespace Ormel::Polygonal {

class StaticMesh;

class PointCloudNormalEstimator {
public:
    static constexpr int neighbourCount = 8;

    // Indexes the mesh's points.
    explicit PointCloudNormalEstimator(StaticMesh& mesh);
    ~PointCloudNormalEstimator();
    PointCloudNormalEstimator(const PointCloudNormalEstimator&) = delete;
    PointCloudNormalEstimator& operator=(const PointCloudNormalEstimator&) = delete;

    // The point normals become one unit normal per point (earlier normals
    // are replaced, so a second run gives the same count). Where no plane
    // is defined (fewer than two neighbours, or all on one line) the normal
    // points from the point to the origin, or along +z at the origin.
    void computeNormals();

private:
    StaticMesh& mesh_;
    std::unique_ptr<Geom::PointNeighbourIndex> index_;
};

} // namespace Ormel::Polygonal
