#include "Geom/SparseVoxelGridGeometry.h"

#include "Geom/ExceptionGeom.h"

#include <algorithm>
#include <cmath>

namespace Ormel::Geom {

namespace {

// Indices far outside any grid stay representable, and a NaN coordinate (or
// a cleared grid's zero cell size) cannot reach the integer conversion.
constexpr double IndexLimit = 1e9;

int32_t axisIndex(double coordinate, double origin, double cellSize, int32_t size) {
    double v = (coordinate - origin) / cellSize;
    if (!(v > -IndexLimit))
        v = -IndexLimit;
    else if (v > IndexLimit)
        v = IndexLimit;
    if (std::fabs(v - size) <= 1e-12)
        return size - 1;
    if (v < -1e-12)
        v -= 1;
    return static_cast<int32_t>(v);
}

} // namespace

VoxelGridGeometry::VoxelGridGeometry(int32_t sizeX, int32_t sizeY, int32_t sizeZ, const Point3& cellSize,
                                     const Point3& origin)
    : sizeX_(sizeX), sizeY_(sizeY), sizeZ_(sizeZ), cellSize_(cellSize), origin_(origin) {
    if (sizeX < 0 || sizeY < 0 || sizeZ < 0)
        throw ExceptionGeom("Invalid voxel grid size (%d, %d, %d)", "", "", 0, sizeX, sizeY, sizeZ);
    if (!(cellSize.x > 0) || !(cellSize.y > 0) || !(cellSize.z > 0))
        throw ExceptionGeom("Invalid voxel size %s", "", "", 0, cellSize.toString().c_str());
}

void VoxelGridGeometry::throwOutside(const VoxelIndex& v) {
    throw ExceptionGeom("Voxel (%d, %d, %d) is outside of the grid", "", "", 0, v.i, v.j, v.k);
}

VoxelIndex VoxelGridGeometry::indexOf(const Point3& p) const {
    return {axisIndex(p.x, origin_.x, cellSize_.x, sizeX_), axisIndex(p.y, origin_.y, cellSize_.y, sizeY_),
            axisIndex(p.z, origin_.z, cellSize_.z, sizeZ_)};
}

AABB VoxelGridGeometry::voxelBox(const VoxelIndex& v) const {
    const Point3 low(origin_.x + v.i * cellSize_.x, origin_.y + v.j * cellSize_.y,
                     origin_.z + v.k * cellSize_.z);
    const Point3 high(origin_.x + (v.i + 1) * cellSize_.x, origin_.y + (v.j + 1) * cellSize_.y,
                      origin_.z + (v.k + 1) * cellSize_.z);
    return AABB(low, high);
}

Point3 VoxelGridGeometry::voxelCenter(const VoxelIndex& v) const {
    return voxelBox(v).center();
}

std::vector<VoxelIndex> VoxelGridGeometry::voxelsOfTriangle(const Point3& a, const Point3& b,
                                                            const Point3& c) const {
    const VoxelIndex corners[3] = {indexOf(a), indexOf(b), indexOf(c)};
    const int32_t sizes[3] = {sizeX_, sizeY_, sizeZ_};
    int32_t low[3];
    int32_t high[3];
    for (int axis = 0; axis < 3; ++axis) {
        auto coordinate = [axis](const VoxelIndex& v) { return axis == 0 ? v.i : (axis == 1 ? v.j : v.k); };
        low[axis] =
            std::max(0, std::min({coordinate(corners[0]), coordinate(corners[1]), coordinate(corners[2])}));
        high[axis] =
            std::min(sizes[axis] - 1,
                     std::max({coordinate(corners[0]), coordinate(corners[1]), coordinate(corners[2])}));
    }
    std::vector<VoxelIndex> voxels;
    for (int32_t i = low[0]; i <= high[0]; ++i)
        for (int32_t j = low[1]; j <= high[1]; ++j)
            for (int32_t k = low[2]; k <= high[2]; ++k) {
                const VoxelIndex v{i, j, k};
                if (v == corners[0] || v == corners[1] || v == corners[2] ||
                    voxelBox(v).intersectTriangle(a, b, c, nullptr))
                    voxels.push_back(v);
            }
    return voxels;
}

} // namespace Ormel::Geom
