// Point-cloud normals: planes fitted to the neighbours, turned towards the
// origin, one normal per point however often they are computed, and finite
// answers where no plane exists.

#include "../PolygonalTestSupport.h"

#include "Polygonal/PointClouds/PointCloudNormalEstimator.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Ormel::Polygonal {
namespace {

class PointCloudNormalEstimatorTest : public Testing::MeshSession {};

void expectFiniteCloudNormal(const Geom::Point3& n) {
    EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
    EXPECT_NEAR(n.length(), 1, 1e-9);
}

TEST_F(PointCloudNormalEstimatorTest, FlatCloudsFaceTheOriginAndRerunsReplace) {
    struct PlaneCase {
        const char* name;
        Geom::Point3 (*place)(double, double);
        Geom::Point3 expected;
    };
    const PlaneCase cases[] = {
        {"z = 5", [](double a, double b) { return Geom::Point3{a, b, 5}; }, {0, 0, -1}},
        {"z = -5", [](double a, double b) { return Geom::Point3{a, b, -5}; }, {0, 0, 1}},
        {"x = 3", [](double a, double b) { return Geom::Point3{3, a, b}; }, {-1, 0, 0}},
    };
    for (const PlaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* mesh = new StaticMesh();
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 5; ++j)
                mesh->editPoints().push_back(c.place(i * 0.7 - 1, j * 1.1 - 2));
        PointCloudNormalEstimator estimator(*mesh);
        for (int run = 0; run < 2; ++run) {
            estimator.computeNormals();
            ASSERT_EQ(mesh->getPointsNormals().size(), mesh->getPoints().size());
            for (const Geom::Point3& n : mesh->getPointsNormals()) {
                EXPECT_NEAR(n.x, c.expected.x, 1e-9);
                EXPECT_NEAR(n.y, c.expected.y, 1e-9);
                EXPECT_NEAR(n.z, c.expected.z, 1e-9);
            }
        }
    }
}

TEST_F(PointCloudNormalEstimatorTest, TinyAndDegenerateCloudsGetFiniteUnitNormals) {
    const std::vector<std::vector<Geom::Point3>> clouds{
        {{1, 2, 3}},
        {{0, 0, 0}},
        {{1, 0, 0}, {2, 0, 0}},
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
        {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}},
    };
    for (const std::vector<Geom::Point3>& cloud : clouds) {
        SCOPED_TRACE(cloud.size());
        auto* mesh = new StaticMesh();
        mesh->editPoints() = cloud;
        PointCloudNormalEstimator(*mesh).computeNormals();
        ASSERT_EQ(mesh->getPointsNormals().size(), cloud.size());
        for (const Geom::Point3& n : mesh->getPointsNormals())
            expectFiniteCloudNormal(n);
    }
}

TEST_F(PointCloudNormalEstimatorTest, EmptyCloudIsLeftUntouched) {
    auto* mesh = new StaticMesh();
    mesh->editPointsNormals().push_back({0, 1, 0});
    PointCloudNormalEstimator(*mesh).computeNormals();
    EXPECT_EQ(mesh->getPointsNormals().size(), 1u);
}

} // namespace
} // namespace Ormel::Polygonal
