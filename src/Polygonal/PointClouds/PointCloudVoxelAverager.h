#pragma once
// Thins the point cloud of a compact mesh: the points of every occupied
// voxel of a regular grid are replaced by their mean (colours and point
// normals averaged alike).

namespace Ormel::Polygonal {

class StaticMesh;

class PointCloudVoxelAverager {
public:
    // ExceptionPolygonal "invalid voxel size: %g" for a size that is not a
    // finite number above 0.
    PointCloudVoxelAverager(double voxelSize, StaticMesh& mesh);

    void run();

private:
    double voxelSize_;
    StaticMesh& mesh_;
};

} // namespace Ormel::Polygonal
