// Point-cloud averaging by voxels: the cube-corner cases worked out by hand,
// flat clouds, colours and point normals kept one per point.

#include "../PolygonalTestSupport.h"

#include "Polygonal/PointClouds/PointCloudVoxelAverager.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Ormel::Polygonal {
namespace {

class PointCloudVoxelAveragerTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new StaticMesh();
    }
    void cubeCorners(double side) {
        for (int i = 0; i < 8; ++i)
            mesh->editPoints().push_back({side * (i & 1), side * ((i >> 1) & 1), side * ((i >> 2) & 1)});
    }
    StaticMesh* mesh = nullptr;
};

TEST_F(PointCloudVoxelAveragerTest, CubeCornersByTolerance) {
    cubeCorners(1000);
    PointCloudVoxelAverager(500, *mesh).run();
    EXPECT_EQ(mesh->getPoints().size(), 8u);

    PointCloudVoxelAverager(2000, *mesh).run();
    ASSERT_EQ(mesh->getPoints().size(), 1u);
    EXPECT_NEAR(mesh->getPoints()[0].x, 500, 1e-9);
    EXPECT_NEAR(mesh->getPoints()[0].y, 500, 1e-9);
    EXPECT_NEAR(mesh->getPoints()[0].z, 500, 1e-9);
}

TEST_F(PointCloudVoxelAveragerTest, ColoursAndNormalsStayOnePerPoint) {
    // Two clusters 100 apart, voxels of 10.
    mesh->editPoints() = {{0, 0, 0}, {1, 0, 0}, {100, 100, 100}, {2, 1, 0}};
    mesh->editPointsColors() = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0.5, 0}};
    mesh->editPointsNormals() = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}};
    PointCloudVoxelAverager(10, *mesh).run();
    ASSERT_EQ(mesh->getPoints().size(), 2u);
    ASSERT_EQ(mesh->getPointsColors().size(), 2u);
    ASSERT_EQ(mesh->getPointsNormals().size(), 2u);
    EXPECT_NEAR(mesh->getPoints()[0].x, 1, 1e-12);
    EXPECT_NEAR(mesh->getPoints()[0].y, 1.0 / 3, 1e-12);
    EXPECT_NEAR(mesh->getPointsColors()[0].r, 1.0 / 3, 1e-12);
    EXPECT_NEAR(mesh->getPointsColors()[0].g, 0.5, 1e-12);
    EXPECT_NEAR(mesh->getPointsColors()[0].b, 0, 1e-12);
    // (0, 2, 1) / 3 renormalised.
    EXPECT_NEAR(mesh->getPointsNormals()[0].y, 2 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(mesh->getPointsNormals()[0].z, 1 / std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(mesh->getPoints()[1].x, 100, 1e-12);
    EXPECT_NEAR(mesh->getPointsColors()[1].b, 1, 1e-12);

    // Normals that do not match the points are dropped, not left longer
    // than the points.
    mesh->editPointsColors().clear();
    mesh->editPointsNormals() = {{0, 0, 1}};
    PointCloudVoxelAverager(1000, *mesh).run();
    EXPECT_EQ(mesh->getPoints().size(), 1u);
    EXPECT_TRUE(mesh->getPointsColors().empty());
    EXPECT_TRUE(mesh->getPointsNormals().empty());
}

TEST_F(PointCloudVoxelAveragerTest, FlatCloudIsAveragedInOneLayer) {
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            mesh->editPoints().push_back({double(i), double(j), 3});
    PointCloudVoxelAverager(5, *mesh).run();
    // 9 / 5 rounds up to 2 voxels per axis in the plane.
    ASSERT_EQ(mesh->getPoints().size(), 4u);
    for (const Geom::Point3& p : mesh->getPoints())
        EXPECT_EQ(p.z, 3);
    EXPECT_NEAR(mesh->getPoints()[0].x, 2, 1e-12);
    EXPECT_NEAR(mesh->getPoints()[3].x, 7, 1e-12);

    // A single point, and no point at all.
    mesh->editPoints() = {{1, 2, 3}};
    PointCloudVoxelAverager(5, *mesh).run();
    EXPECT_EQ(mesh->getPoints().size(), 1u);
    mesh->editPoints().clear();
    PointCloudVoxelAverager(5, *mesh).run();
    EXPECT_TRUE(mesh->getPoints().empty());
}

TEST_F(PointCloudVoxelAveragerTest, BadTolerancesAreRefused) {
    cubeCorners(1);
    for (double bad : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        const std::string error = Testing::errorOf([&] { PointCloudVoxelAverager(bad, *mesh).run(); });
        EXPECT_EQ(error.rfind("invalid voxel size", 0), 0u) << error;
    }
    EXPECT_EQ(mesh->getPoints().size(), 8u);
}

} // namespace
} // namespace Ormel::Polygonal
