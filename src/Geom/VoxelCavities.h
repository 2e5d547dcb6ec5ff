#pragma once
// Sparse voxel model of geometry and the connected regions of empty space
// around and inside it. Triangles and points set voxels of an occupancy grid;
// the filled shell can be thickened by dilation steps; every face between a
// filled and an empty voxel is recorded on both; the empty space is then split
// into 6-connected regions. A region that reaches the grid's border is the
// outside, the others are closed cavities. On request each voxel also keeps
// the elements that fell into it, for closest-element lookups.
//
// Usage: construct with the grid placement, add triangles and points (they
// must lie inside the grid's box), call findCavities once, then query.

#include "Geom/SparseVoxelGrid.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Ormel::Geom {

class VoxelCavities {
public:
    // Whatever the caller attaches to an element.
    using Payload = std::array<double, 4>;

    struct VoxelBoundary {
        // Faces separating this voxel from one of the other kind: bit n is
        // the face towards VoxelNeighbourOffsets[n] (-x, +x, -y, +y, -z, +z).
        uint32_t faces = 0;
        // Touches a voxel of the other kind.
        uint8_t onBoundary = 0;
        // Region growing enters only passable voxels: all but the filled
        // voxels that touch empty space.
        uint8_t passable = 1;

        bool operator==(const VoxelBoundary&) const = default;
    };

    // One connected region of empty voxels.
    struct Cavity {
        // Some voxel of the region has a neighbour index outside the grid.
        bool touchesBorder = false;
        // The region's voxels next to the filled shell, the seed first.
        std::vector<VoxelIndex> voxels;
        // Every voxel of the region, skin or not.
        int32_t voxelCount = 0;
    };

    struct StoredTriangle {
        Point3 a, b, c;
        Payload payload{};
        bool operator==(const StoredTriangle&) const = default;
    };
    struct StoredPoint {
        Point3 point;
        Payload payload{};
        bool operator==(const StoredPoint&) const = default;
    };

    struct ClosestElement {
        Point3 point;
        // The unit normal of the triangle the point lies on; zero for a
        // stored point.
        Point3 normal;
        Payload payload{};
    };

    struct ElementList {
        std::vector<StoredTriangle> triangles;
        std::vector<StoredPoint> points;

        bool operator==(const ElementList&) const = default;
        // The nearest triangle, first in order on equal distances; only when
        // the voxel holds no triangle, the nearest point. False when the list
        // is empty.
        bool findClosest(const Point3& p, ClosestElement& closest) const;
    };

    VoxelCavities(int32_t sizeX, int32_t sizeY, int32_t sizeZ, const Point3& cellSize, const Point3& origin,
                  bool storeTriangles);
    // A grid around the box enlarged by one voxel on every face, with cubic
    // voxels of the given size and two spare cells per axis, so that every
    // point of the box falls inside. ExceptionGeom for an empty box, a voxel
    // size that is not positive or a grid too large to index.
    static std::unique_ptr<VoxelCavities> enclosing(const AABB& box, double voxelSize, bool storeTriangles);

    VoxelCavities(const VoxelCavities&) = delete;
    VoxelCavities& operator=(const VoxelCavities&) = delete;
    ~VoxelCavities();

    // Both throw ExceptionGeom, changing nothing, when an element lies
    // outside the grid.
    void addPoint(const Point3& point, const Payload& payload);
    void addTriangle(const Point3& a, const Point3& b, const Point3& c, const Payload& payload);

    // One dilation step: every neighbour of a filled voxel whose value
    // satisfies the predicate is filled. Grows the shell by exactly one layer.
    void dilate(const std::function<bool(char)>& accept);
    // `steps` dilation steps over empty neighbours, then the boundary marking.
    void markBoundaries(int steps);
    // markBoundaries(steps), then the region search. Repeated calls start
    // the boundaries and regions afresh.
    void findCavities(int steps);

    const std::vector<std::unique_ptr<Cavity>>& getCavities() const { return cavities_; }
    // The regions that touch the border (the outside of the shape), in the
    // order they were found.
    std::vector<const Cavity*> getOpenCavities() const;
    // The unit normals of the voxel's boundary faces in bit order.
    std::vector<Point3> getBoundaryNormals(const VoxelIndex& v) const;
    Point3 getVoxelCenter(const VoxelIndex& v) const;
    bool isFilled(const VoxelIndex& v) const;
    const VoxelBoundary& getBoundary(const VoxelIndex& v) const { return boundaries_.read(v); }
    // The region an empty voxel belongs to; null before the region search and
    // for filled voxels.
    const Cavity* getCavityOf(const VoxelIndex& v) const {
        const int32_t number = cavityOf_.read(v);
        return number > 0 ? cavities_[static_cast<std::size_t>(number - 1)].get() : nullptr;
    }
    // ExceptionGeom "VoxelCavities has not been initialized with
    // storeTriangles=true" without stored elements.
    const ElementList& getElements(const VoxelIndex& v) const;
    const SparseVoxelGrid<char>& getOccupancy() const { return occupancy_; }
    bool storesTriangles() const { return storeTriangles_; }

    // A grid of the same placement in which every voxel reachable from the
    // shell around the cavity without entering it is 1: for the outside, the
    // shape with its inner voids filled; for a closed cavity, all but it.
    SparseVoxelGrid<char> fillOutsideOf(const Cavity& cavity) const;

private:
    void growRegion(const VoxelIndex& seed, Cavity& cavity, int32_t number);

    SparseVoxelGrid<char> occupancy_;
    SparseVoxelGrid<ElementList> elements_;
    SparseVoxelGrid<VoxelBoundary> boundaries_;
    // The region of each voxel as its position in cavities_ plus one, 0 for
    // none: half the memory of a pointer over grids that regions fill.
    SparseVoxelGrid<int32_t> cavityOf_;
    bool storeTriangles_;
    std::vector<std::unique_ptr<Cavity>> cavities_;
};

} // namespace Ormel::Geom
