// Voxel descriptors of compact meshes and meshes of cubes from voxel
// values: shells and fills counted by hand, scaling, degenerate objects and
// refused resolutions.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"

#include "Geom/AABB.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Voxels/MeshDataAttributesExtractor.h"
#include "Polygonal/Voxels/VoxelTessellationBuilder.h"

#include <gtest/gtest.h>

#include <numeric>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace Ormel::Polygonal {
namespace {

class VoxelFeaturesTest : public Testing::MeshSession {
protected:
    // The cube [0, a] x [0, b] x [0, c] as twelve triangles.
    StaticMesh* boxMesh(double a, double b, double c) {
        auto* mesh = new StaticMesh();
        for (int i = 0; i < 8; ++i)
            mesh->editVertices().push_back({a * (i & 1), b * ((i >> 1) & 1), c * ((i >> 2) & 1)});
        const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& f : faces) {
            mesh->editTriangles().push_back({f[0], f[1], f[2]});
            mesh->editTriangles().push_back({f[0], f[2], f[3]});
        }
        return mesh;
    }
    static double sum(const std::vector<double>& values) { return std::accumulate(values.begin(), values.end(), 0.0); }
};

TEST_F(VoxelFeaturesTest, CubeGivesItsShellOrAFullGrid) {
    const StaticMesh* cube = boxMesh(3, 3, 3);
    MeshDataAttributesExtractor extractor({cube}, {Geom::Matrix4()});
    const auto shell = extractor.extract(4, true, true, false, 1.0, Geom::Matrix4());
    ASSERT_EQ(shell.voxels.size(), 64u);
    EXPECT_EQ(sum(shell.voxels), 56.0) << "every voxel but the 2 x 2 x 2 core";
    for (int i : {1, 2})
        for (int j : {1, 2})
            for (int k : {1, 2})
                EXPECT_EQ(shell.voxels[static_cast<std::size_t>(i * 16 + j * 4 + k)], 0.0);
    EXPECT_NEAR(shell.area, 54, 1e-9);
    ASSERT_EQ(shell.dimensions.size(), 3u);
    for (double d : shell.dimensions)
        EXPECT_NEAR(d, 3, 1e-9);

    const auto filled = extractor.extract(4, false, false, true, 1.0, Geom::Matrix4());
    EXPECT_EQ(sum(filled.voxels), 64.0);
    EXPECT_TRUE(filled.dimensions.empty());
    EXPECT_EQ(filled.area, 0.0);

    const auto doubled = extractor.extract(4, true, true, false, 2.0, Geom::Matrix4());
    EXPECT_EQ(doubled.voxels, shell.voxels);
    EXPECT_NEAR(doubled.area, 4 * 54, 1e-9);
    for (double d : doubled.dimensions)
        EXPECT_NEAR(d, 6, 1e-9);
}

TEST_F(VoxelFeaturesTest, OpenMeshFloodReachesEveryEmptyVoxel) {
    auto* triangle = new StaticMesh();
    triangle->editVertices() = {{0, 0, 0}, {4, 0, 0}, {0, 3, 1}};
    triangle->editTriangles().push_back({0, 1, 2});
    MeshDataAttributesExtractor extractor({triangle}, {Geom::Matrix4()});
    const auto open = extractor.extract(5, true, true, false, 1.0, Geom::Matrix4());
    const auto flooded = extractor.extract(5, true, true, true, 1.0, Geom::Matrix4());
    EXPECT_GT(sum(open.voxels), 0.0);
    EXPECT_EQ(flooded.voxels, open.voxels);
    EXPECT_NEAR(open.area, 0.5 * Geom::Point3(4, 0, 0).cross(Geom::Point3(0, 3, 1)).length(), 1e-9);
}

TEST_F(VoxelFeaturesTest, CopiesAtTwoPlacesBothCount) {
    const StaticMesh* cube = boxMesh(1, 1, 1);
    MeshDataAttributesExtractor extractor({cube, cube},
                                          {Geom::Matrix4(), Geom::Matrix4::translation({3, 0, 0})});
    const auto result = extractor.extract(4, true, true, false, 1.0, Geom::Matrix4());
    EXPECT_NEAR(result.area, 12, 1e-9);
    ASSERT_EQ(result.dimensions.size(), 3u);
    std::multiset<long> extents;
    for (double d : result.dimensions)
        extents.insert(std::lround(d * 1000));
    EXPECT_EQ(extents, (std::multiset<long>{1000, 1000, 4000}));
}

TEST_F(VoxelFeaturesTest, ObjectsWithoutExtentGiveZeros) {
    auto* point = new StaticMesh();
    point->editVertices().push_back({5, 5, 5});
    for (const std::vector<const StaticMesh*>& meshes : {std::vector<const StaticMesh*>{}, {point}}) {
        MeshDataAttributesExtractor extractor(meshes, std::vector<Geom::Matrix4>(meshes.size()));
        const auto result = extractor.extract(3, true, true, true, 1.0, Geom::Matrix4());
        EXPECT_EQ(result.voxels, std::vector<double>(27, 0.0));
        EXPECT_EQ(result.dimensions, std::vector<double>(3, 0.0));
        EXPECT_EQ(result.area, 0.0);
    }
}

TEST_F(VoxelFeaturesTest, ResolutionsOutsideTheRangeAreRefused) {
    const StaticMesh* cube = boxMesh(1, 1, 1);
    MeshDataAttributesExtractor extractor({cube}, {Geom::Matrix4()});
    for (int n : {0, -4, 257, 1000})
        EXPECT_EQ(Testing::errorOf([&] { extractor.extract(n, true, true, false, 1.0, Geom::Matrix4()); }),
                  "Incorrect voxel resolution")
            << n;
    EXPECT_EQ(extractor.extract(1, true, true, true, 1.0, Geom::Matrix4()).voxels, std::vector<double>{1.0});
}

TEST_F(VoxelFeaturesTest, VoxelValuesBecomeCubes) {
    Tessellation* cubes = VoxelTessellationBuilder({1, 0, 0, 0, 0, 0, 0, 1}, 2).build(0.99);
    EXPECT_EQ(Testing::checkTessellation(*cubes), "");
    // Six faces around each cube centre, none elsewhere.
    std::map<std::array<long, 3>, int> facesAround;
    for (Polygon* p = cubes->getPolygons().first(); p != nullptr; p = p->getNext()) {
        const Geom::Point3 c = p->centroid();
        for (const Geom::Point3& centre : {Geom::Point3{0, 0, 0}, Geom::Point3{10, 10, 10}})
            if (std::abs(c.distance(centre) - 5) < 1e-9)
                ++facesAround[{std::lround(centre.x / 10), std::lround(centre.y / 10), std::lround(centre.z / 10)}];
    }
    EXPECT_EQ(facesAround[(std::array<long, 3>{0, 0, 0})], 6);
    EXPECT_EQ(facesAround[(std::array<long, 3>{1, 1, 1})], 6);
    EXPECT_EQ(cubes->quadrangleCount() + cubes->triangleCount() / 2, 12);
    const Geom::AABB box = cubes->computeAABB();
    EXPECT_NEAR(box.low.x, -5, 1e-9);
    EXPECT_NEAR(box.high.z, 15, 1e-9);
    EXPECT_TRUE(cubes->hasNormals());
    EXPECT_TRUE(cubes->hasUVs());

    // A value exactly at the threshold stays empty.
    Tessellation* none = VoxelTessellationBuilder({0.99}, 1).build(0.99);
    EXPECT_EQ(none->getPolygons().first(), nullptr);
}

TEST_F(VoxelFeaturesTest, VoxelValueListsOfTheWrongSizeAreRefused) {
    EXPECT_EQ(Testing::errorOf([] { VoxelTessellationBuilder(std::vector<double>(9, 1.0), 2).build(0.5); }),
              "Incorrect voxel resolution");
    EXPECT_EQ(Testing::errorOf([] { VoxelTessellationBuilder({}, 0).build(0.5); }), "empty values");
    EXPECT_EQ(Testing::errorOf([] { VoxelTessellationBuilder(std::vector<double>(8, 1.0), -2).build(0.5); }),
              "Incorrect voxel resolution");
}

} // namespace
} // namespace Ormel::Polygonal
