#include "Geom/AABB.h"
#include "Geom/Jacobi.h"
#include "Geom/Matrix4.h"
#include "Geom/OBB.h"
#include "Geom/Plane.h"
#include "Geom/PrincipalAxes.h"
#include "GeomTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace Ormel::Geom {
namespace {

using Testing::near;

double handedness(const OBB& box) {
    return box.xAxis.dot(box.yAxis.cross(box.zAxis));
}

TEST(JacobiTest, DecomposesSymmetricMatrices) {
    const std::vector<std::vector<double>> m = {{4, 1, 0.5}, {1, 3, 0.2}, {0.5, 0.2, 1}};
    std::vector<double> values;
    std::vector<std::vector<double>> vectors;
    int rotations = 0;
    jacobi(m, 3, values, vectors, &rotations);
    EXPECT_GT(rotations, 0);
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 3; ++i) {
            double mv = 0;
            for (int j = 0; j < 3; ++j)
                mv += m[i][j] * vectors[j][k];
            EXPECT_NEAR(mv, values[k] * vectors[i][k], 1e-10);
        }
    }
    // Large magnitudes still converge: the absolute threshold alone would be
    // below their rounding noise.
    const std::vector<std::vector<double>> big = {{4e12, 1e12, 0}, {1e12, 3e12, 2e11}, {0, 2e11, 1e12}};
    EXPECT_NO_THROW(jacobi(big, 3, values, vectors));
    const double nan = std::nan("");
    EXPECT_THROW(jacobi({{1, nan}, {nan, 1}}, 2, values, vectors), ExceptionNumerical);
}

TEST(PrincipalAxesTest, BoxCornersGiveTheBox) {
    std::vector<Point3> corners;
    for (double x : {0.0, 4.0})
        for (double y : {0.0, 2.0})
            for (double z : {0.0, 1.0})
                corners.emplace_back(x + 10, y - 3, z + 1);
    OBB box;
    computePrincipalAxes(box, corners);
    std::vector<double> lengths = {box.xAxis.length(), box.yAxis.length(), box.zAxis.length()};
    std::sort(lengths.begin(), lengths.end());
    EXPECT_NEAR(lengths[0], 1, 1e-9);
    EXPECT_NEAR(lengths[1], 2, 1e-9);
    EXPECT_NEAR(lengths[2], 4, 1e-9);
    EXPECT_TRUE(near(box.toCenterForm().center, {12, -2, 1.5}));
    EXPECT_GT(handedness(box), 0);
    for (const Point3& axis : {box.xAxis, box.yAxis, box.zAxis})
        EXPECT_TRUE(axis.hasSingleComponent());
}

TEST(PrincipalAxesTest, LopsidedCloudFacesItsMassAndKeepsEveryPoint) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> u(0, 1);
    const Matrix4 placement = Matrix4::translation({3, -1, 2}) * Matrix4::rotation(0.7, {1, 2, 3});
    std::vector<Point3> points;
    for (int i = 0; i < 2000; ++i) {
        // Dense near x = 0, sparse towards x = 6.
        const double x = 6 * u(random) * u(random);
        points.push_back(placement.transformPoint({x, 2 * u(random), 0.5 * u(random)}));
    }
    OBB box;
    computePrincipalAxes(box, points);
    EXPECT_GT(handedness(box), 0);
    Point3 centroid;
    for (const Point3& p : points)
        centroid += p;
    centroid = centroid / static_cast<double>(points.size());
    const Point3 v = box.toCenterForm().center - centroid;
    for (const Point3& axis : {box.xAxis, box.yAxis, box.zAxis})
        EXPECT_GE(axis.dot(v), 0);
    EXPECT_GE(box.zAxis.dot(v), box.xAxis.dot(v));
    EXPECT_GE(box.zAxis.dot(v), box.yAxis.dot(v));
    AABB local;
    Matrix4 frame;
    box.toLocalAABB(local, frame);
    const Matrix4 toLocal = frame.inverse();
    local.inflate(1e-9, 63);
    for (const Point3& p : points)
        ASSERT_TRUE(local.contains(toLocal.transformPoint(p)));
}

TEST(PrincipalAxesTest, MeanPlaneAndLargestIndices) {
    std::vector<Point3> grid;
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 2; ++j)
            grid.emplace_back(i, j, 5);
    Plane plane;
    computeMeanPlane(plane, grid);
    EXPECT_NEAR(plane.origin.z, 5, 1e-12);
    EXPECT_NEAR(std::fabs(plane.normal.z), 1, 1e-12);
    EXPECT_EQ(largestValueIndices({1, 1, 1}, 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(largestValueIndices({3, 1, 2}, 2), (std::vector<int>{2, 0}));
    EXPECT_EQ(largestValueIndices({3, 1}, 5), (std::vector<int>{1, 0}));
}

} // namespace
} // namespace Ormel::Geom
