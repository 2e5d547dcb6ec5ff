#pragma once
// The placement of a voxel grid in space, shared by grids of every cell type:
// cell counts along x, y and z, the cell size on each axis and the low corner.
// Voxel (i, j, k) spans origin + (i, j, k) * cellSize to origin + (i + 1,
// j + 1, k + 1) * cellSize.

#include "Geom/AABB.h"
#include "Geom/Point3.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Ormel::Geom {

struct VoxelIndex {
    int32_t i = 0;
    int32_t j = 0;
    int32_t k = 0;

    bool operator==(const VoxelIndex& o) const = default;
    VoxelIndex operator+(const VoxelIndex& o) const { return {i + o.i, j + o.j, k + o.k}; }
};

// The six face neighbours in the order every voxel algorithm visits them:
// -x, +x, -y, +y, -z, +z. Neighbour n lies across the face of bit (1 << n).
inline constexpr std::array<VoxelIndex, 6> VoxelNeighbourOffsets = {
    VoxelIndex{-1, 0, 0}, VoxelIndex{1, 0, 0},  VoxelIndex{0, -1, 0},
    VoxelIndex{0, 1, 0},  VoxelIndex{0, 0, -1}, VoxelIndex{0, 0, 1}};

class VoxelGridGeometry {
public:
    // An empty grid: no cells, zero cell size, origin at zero.
    VoxelGridGeometry() = default;
    // ExceptionGeom for a negative cell count or a cell size that is not
    // positive on every axis.
    VoxelGridGeometry(int32_t sizeX, int32_t sizeY, int32_t sizeZ, const Point3& cellSize,
                      const Point3& origin);

    int32_t getSizeX() const { return sizeX_; }
    int32_t getSizeY() const { return sizeY_; }
    int32_t getSizeZ() const { return sizeZ_; }
    const Point3& getCellSize() const { return cellSize_; }
    const Point3& getOrigin() const { return origin_; }

    bool contains(const VoxelIndex& v) const {
        return v.i >= 0 && v.j >= 0 && v.k >= 0 && v.i < sizeX_ && v.j < sizeY_ && v.k < sizeZ_;
    }
    // ExceptionGeom "Voxel (%d, %d, %d) is outside of the grid" unless the
    // grid contains the voxel.
    void requireInside(const VoxelIndex& v) const {
        if (!contains(v))
            throwOutside(v);
    }
    // The voxel of a point, per axis (coordinate - origin) / cell size
    // truncated; a value within 1e-12 of the cell count falls into the last
    // voxel and one below -1e-12 is lowered by one first, so that points
    // outside the box get indices outside the grid.
    VoxelIndex indexOf(const Point3& p) const;
    AABB voxelBox(const VoxelIndex& v) const;
    Point3 voxelCenter(const VoxelIndex& v) const;
    // The voxels of the grid met by the triangle, x outer, then y, then z,
    // within the index ranges spanned by the corners' voxels. A voxel holding
    // a corner is always met, so that triangles smaller than a voxel are kept.
    std::vector<VoxelIndex> voxelsOfTriangle(const Point3& a, const Point3& b, const Point3& c) const;
    // Sets sizes, cell size and origin to zero.
    void clear() { *this = VoxelGridGeometry(); }

private:
    [[noreturn]] static void throwOutside(const VoxelIndex& v);

    int32_t sizeX_ = 0;
    int32_t sizeY_ = 0;
    int32_t sizeZ_ = 0;
    Point3 cellSize_;
    Point3 origin_;
};

} // namespace Ormel::Geom
