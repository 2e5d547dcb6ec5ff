#include "Geom/SparseVoxelGrid.h"
#include "Geom/Distances.h"
#include "Geom/ExceptionGeom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace Ormel::Geom {
namespace {

::testing::AssertionResult sameIndex(const VoxelIndex& actual, const VoxelIndex& expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.i << ", " << actual.j << ", " << actual.k << ") instead of (" << expected.i
           << ", " << expected.j << ", " << expected.k << ")";
}

const VoxelGridGeometry fourCubed(4, 4, 4, {1, 1, 1}, {0, 0, 0});

TEST(SparseVoxelGridTest, IndexOfPoints) {
    const VoxelGridGeometry geometry(4, 5, 6, {0.5, 1, 2}, {-1, 0, 10});
    struct Case {
        Point3 point;
        VoxelIndex expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{-1, 0, 10}, {0, 0, 0}},
        {{-0.74, 2.5, 13.9}, {0, 2, 1}},
        // The far faces belong to the last voxels.
        {{1, 5, 22}, {3, 4, 5}},
        // Within 1e-12 below the origin is still voxel 0, beyond it -1.
        {{-1 - 1e-13, -1e-13, 10}, {0, 0, 0}},
        {{-1.1, -0.5, 9}, {-1, -1, -1}},
        {{-2.2, -1.5, 5}, {-3, -2, -3}},
        // Beyond the far face lies outside.
        {{1.6, 6, 23}, {5, 6, 6}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(sameIndex(geometry.indexOf(c.point), c.expected)) << c.point.toString();
    EXPECT_FALSE(geometry.contains(geometry.indexOf({nan, 0, 10})));
    EXPECT_FALSE(geometry.contains(geometry.indexOf({1e300, 0, 10})));
    EXPECT_FALSE(geometry.contains(geometry.indexOf({-1e300, 0, 10})));
    // A cleared grid has no cells; mapping a point must not fail.
    SparseVoxelGrid<int> cleared(geometry, 0);
    cleared.clear();
    EXPECT_FALSE(cleared.contains(cleared.indexOf({0, 0, 0})));
    EXPECT_EQ(cleared.getGeometry().getSizeX(), 0);
    EXPECT_EQ(cleared.getGeometry().getCellSize(), Point3());
}

TEST(SparseVoxelGridTest, InvalidGeometryIsRefused) {
    EXPECT_THROW(VoxelGridGeometry(-1, 2, 2, {1, 1, 1}, {}), ExceptionGeom);
    EXPECT_THROW(VoxelGridGeometry(2, 2, 2, {1, 0, 1}, {}), ExceptionGeom);
    EXPECT_THROW(VoxelGridGeometry(2, 2, 2, {1, 1, std::nan("")}, {}), ExceptionGeom);
}

TEST(SparseVoxelGridTest, CellsAreStoredOnlyWhereWrittenAndListedInSliceOrder) {
    SparseVoxelGrid<int> grid(fourCubed, 7);
    EXPECT_EQ(grid.read(1, 2, 3), 7);
    EXPECT_TRUE(grid.listSetCells().empty());
    // Reaching a cell creates its row, which is not a change.
    EXPECT_EQ(grid.getOrCreate(0, 0, 0), 7);
    EXPECT_TRUE(grid.listSetCells().empty());

    grid.getOrCreate(3, 0, 1) = 1;
    grid.getOrCreate({0, 3, 1}) = 2;
    grid.getOrCreate(0, 1, 1) = 3;
    grid.getOrCreate(2, 2, 0) = 4;
    const std::vector<VoxelIndex> expected = {{2, 2, 0}, {0, 1, 1}, {0, 3, 1}, {3, 0, 1}};
    const std::vector<VoxelIndex> listed = grid.listSetCells();
    ASSERT_EQ(listed.size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n)
        EXPECT_TRUE(sameIndex(listed[n], expected[n])) << n;
    EXPECT_EQ(grid.read({0, 3, 1}), 2);
    // Untouched cells of a written row, and cells outside, read the default.
    EXPECT_EQ(grid.read(0, 2, 1), 7);
    EXPECT_EQ(grid.read(-1, 0, 0), 7);
    EXPECT_EQ(grid.read(0, 0, 4), 7);
    try {
        grid.getOrCreate(0, 4, 0);
        FAIL() << "write outside the grid";
    } catch (const ExceptionGeom& e) {
        EXPECT_EQ(e.getMessage(), "Voxel (0, 4, 0) is outside of the grid");
    }
}

TEST(SparseVoxelGridTest, CopiesAreIndependent) {
    SparseVoxelGrid<std::vector<int>> grid(fourCubed);
    grid.getOrCreate(1, 1, 1).push_back(5);
    SparseVoxelGrid<std::vector<int>> copy(grid);
    copy.getOrCreate(1, 1, 1).push_back(6);
    copy.getOrCreate(2, 2, 2).push_back(7);
    EXPECT_EQ(grid.read(1, 1, 1), std::vector<int>{5});
    EXPECT_TRUE(grid.read(2, 2, 2).empty());
    EXPECT_EQ(copy.read(1, 1, 1), (std::vector<int>{5, 6}));
    SparseVoxelGrid<std::vector<int>> assigned;
    assigned = copy;
    copy.clear();
    EXPECT_EQ(assigned.listSetCells().size(), 2u);
    EXPECT_EQ(assigned.getGeometry().getSizeZ(), 4);
}

TEST(SparseVoxelGridTest, TriangleInsideOneVoxelKeepsThatVoxel) {
    const std::vector<VoxelIndex> voxels =
        fourCubed.voxelsOfTriangle({1.2, 2.2, 3.2}, {1.6, 2.3, 3.4}, {1.3, 2.7, 3.5});
    ASSERT_EQ(voxels.size(), 1u);
    EXPECT_TRUE(sameIndex(voxels[0], {1, 2, 3}));
}

TEST(SparseVoxelGridTest, FlatTriangleVoxelsInWalkOrder) {
    // In the plane z = 1.5: x >= 0.5, y >= 0.5, x + y <= 2.9.
    const std::vector<VoxelIndex> voxels =
        fourCubed.voxelsOfTriangle({0.5, 0.5, 1.5}, {2.4, 0.5, 1.5}, {0.5, 2.4, 1.5});
    const std::vector<VoxelIndex> expected = {{0, 0, 1}, {0, 1, 1}, {0, 2, 1},
                                              {1, 0, 1}, {1, 1, 1}, {2, 0, 1}};
    ASSERT_EQ(voxels.size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n)
        EXPECT_TRUE(sameIndex(voxels[n], expected[n])) << n;
}

// Every voxel that a dense sampling of the triangle reaches is listed, and
// every listed voxel lies next to the triangle.
TEST(SparseVoxelGridTest, RandomTrianglesCoverTheirVoxels) {
    const VoxelGridGeometry geometry(12, 12, 12, {0.5, 0.5, 0.5}, {-3, -3, -3});
    std::mt19937 random(17);
    std::uniform_real_distribution<double> coordinate(-2.9, 2.9);
    for (int n = 0; n < 20; ++n) {
        const Point3 a(coordinate(random), coordinate(random), coordinate(random));
        const Point3 b(coordinate(random), coordinate(random), coordinate(random));
        const Point3 c =
            a + (b - a) * 0.3 + Point3(coordinate(random), coordinate(random), coordinate(random)) * 0.2;
        const std::vector<VoxelIndex> voxels = geometry.voxelsOfTriangle(a, b, c);
        auto listed = [&voxels](const VoxelIndex& v) {
            return std::find(voxels.begin(), voxels.end(), v) != voxels.end();
        };
        const int steps = 60;
        for (int s = 0; s <= steps; ++s)
            for (int t = 0; s + t <= steps; ++t) {
                const Point3 p = a + (b - a) * (double(s) / steps) + (c - a) * (double(t) / steps);
                const VoxelIndex v = geometry.indexOf(p);
                if (!geometry.contains(v))
                    continue;
                // Samples on a voxel face may map to either side.
                const Point3 local = (p - geometry.getOrigin()) * 2.0;
                if (std::fabs(local.x - std::round(local.x)) < 1e-9 ||
                    std::fabs(local.y - std::round(local.y)) < 1e-9 ||
                    std::fabs(local.z - std::round(local.z)) < 1e-9)
                    continue;
                ASSERT_TRUE(listed(v))
                    << "triangle " << n << " misses voxel " << v.i << " " << v.j << " " << v.k;
            }
        const double halfDiagonal = std::sqrt(3.0) * 0.25;
        for (const VoxelIndex& v : voxels)
            EXPECT_LE(distanceToTriangle(geometry.voxelCenter(v), a, b, c), halfDiagonal + 1e-9);
    }
}

} // namespace
} // namespace Ormel::Geom
