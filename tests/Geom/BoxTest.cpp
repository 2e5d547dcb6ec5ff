#include "Geom/AABB.h"
#include "Geom/AABR.h"
#include "Geom/ExceptionGeom.h"
#include "Geom/Matrix4.h"
#include "Geom/OBB.h"
#include "Geom/Sphere.h"
#include "GeomTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <vector>

namespace Ormel::Geom {
namespace {

using Testing::near;
using std::numbers::pi;

const AABB unitBox({0, 0, 0}, {1, 1, 1});

TEST(AABBTest, EmptyStateAndGrowth) {
    const AABB empty = AABB::fromPoints({});
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(empty.longestAxis(), -1);
    EXPECT_DOUBLE_EQ(empty.volume(), -8e36);
    EXPECT_FALSE(AABB({1, 0, 0}, {0, 1, 1}).isValid());
    EXPECT_TRUE(AABB({0, 1, 0}, {1, 0, 1}).isValid());

    AABB box;
    box.addPoint({3, 4, 5});
    EXPECT_EQ(box.low, Point3(3, 4, 5));
    EXPECT_EQ(box.high, Point3(3, 4, 5));
    AABB grown = unitBox;
    grown.addPoint({2, -1, 0.5});
    EXPECT_EQ(grown.low, Point3(0, -1, 0));
    EXPECT_EQ(grown.high, Point3(2, 1, 1));
    AABB merged = unitBox;
    merged.add(AABB());
    EXPECT_EQ(merged.high, unitBox.high);
    merged = AABB().united(AABB({2, 2, 2}, {3, 3, 3})).united(unitBox);
    EXPECT_EQ(merged.low, Point3(0, 0, 0));
    EXPECT_EQ(merged.high, Point3(3, 3, 3));
    EXPECT_EQ(merged.longestAxis(), 0);
    EXPECT_EQ(AABB({0, 0, 0}, {1, 2, 2}).longestAxis(), 1);
}

TEST(AABBTest, InflateAndWidening) {
    AABB box = unitBox;
    box.inflate(0.5, 2 | 16);
    EXPECT_EQ(box.low, Point3(0, 0, -0.5));
    EXPECT_EQ(box.high, Point3(1.5, 1, 1));

    AABB flat({0, 0, 3}, {10, 10, 3});
    flat.ensureMinimumExtent(0.1);
    EXPECT_DOUBLE_EQ(flat.low.z, 2.5);
    EXPECT_DOUBLE_EQ(flat.high.z, 3.5);
    EXPECT_EQ(flat.extent(0), 10);

    AABB far({0, 0, -1e6}, {1, 1, -1e6});
    far.makeNonDegenerate();
    EXPECT_LT(far.low.z, far.high.z);
    EXPECT_EQ(far.low.x, 0);
}

TEST(AABBTest, MovingByMatrices) {
    const Matrix4 m = Matrix4::translation({1, 2, 3}) * Matrix4::rotation(pi / 4, {0, 0, 1});
    const AABB moved = unitBox.transformed(m);
    AABB expected;
    for (int k = 0; k < 8; ++k)
        expected.addPoint(m.transformPoint(unitBox.corner(k)));
    EXPECT_TRUE(near(moved.low, expected.low));
    EXPECT_TRUE(near(moved.high, expected.high));
    EXPECT_FALSE(AABB().transformed(m).isValid());
    EXPECT_EQ(unitBox.transformed(Matrix4()).high, unitBox.high);

    const OBB obb = unitBox.toOBB(m);
    EXPECT_TRUE(near(obb.corner, m.transformPoint({0, 0, 0})));
    EXPECT_TRUE(near(obb.xAxis, m.transformVector({1, 0, 0})));
}

TEST(AABBTest, CornersFacesAndEdges) {
    EXPECT_EQ(unitBox.corner(0), Point3(1, 1, 1));
    EXPECT_EQ(unitBox.corner(7), Point3(0, 0, 0));
    EXPECT_EQ(unitBox.corner(1), Point3(0, 1, 1));
    // Every face's corners lie on the face and run counter-clockwise seen
    // from outside.
    for (int axis = 0; axis < 3; ++axis) {
        for (bool highSide : {false, true}) {
            Point3 c[4];
            for (int i = 0; i < 4; ++i) {
                c[i] = unitBox.corner(AABB::faceCorner(axis, highSide, i));
                EXPECT_EQ(c[i][axis], highSide ? 1 : 0);
            }
            Point3 outward;
            outward[axis] = highSide ? 1 : -1;
            EXPECT_GT((c[1] - c[0]).cross(c[2] - c[1]).dot(outward), 0) << axis << highSide;
        }
    }
    for (int i = 0; i < 12; ++i) {
        const auto [a, b] = unitBox.edge(i);
        EXPECT_DOUBLE_EQ(a.distance(b), 1) << i;
        EXPECT_NE(a[i / 4], b[i / 4]) << i;
    }
    try {
        unitBox.edge(12);
        ADD_FAILURE();
    } catch (const ExceptionGeom& e) {
        EXPECT_EQ(e.getMessage(), "invalid edge index 12");
    }
    const Sphere sphere = AABB({0, 0, 0}, {2, 2, 2}).boundingSphere();
    EXPECT_EQ(sphere.center, Point3(1, 1, 1));
    EXPECT_DOUBLE_EQ(sphere.radius, std::sqrt(3.0));
}

TEST(AABBTest, ContainmentAndDistances) {
    EXPECT_TRUE(unitBox.contains(Point3(1 + 1e-13, 0.5, 0.5)));
    EXPECT_FALSE(unitBox.contains(Point3(1 + 1e-11, 0.5, 0.5)));
    EXPECT_FALSE(AABB().contains(Point3(0, 0, 0)));
    EXPECT_TRUE(AABB({-1, -1, -1}, {2, 2, 2}).contains(unitBox));
    EXPECT_FALSE(unitBox.contains(AABB()));
    Point3 closest;
    EXPECT_DOUBLE_EQ(unitBox.distance({2, 0.5, -1}, &closest), std::sqrt(2.0));
    EXPECT_EQ(closest, Point3(1, 0.5, 0));
    EXPECT_EQ(unitBox.squaredDistance(Point3(0.5, 0.5, 0.5)), 0);
    EXPECT_EQ(unitBox.squaredDistance(AABB({3, 0, 2}, {4, 1, 3})), 5);
    EXPECT_EQ(unitBox.squaredDistance(AABB({0.5, 0.5, 0.5}, {4, 1, 3})), 0);
}

TEST(AABBTest, TextForm) {
    const AABB box({0, 0, 0}, {1, 2, 3});
    EXPECT_EQ(box.toString(), "[[0.000000, 0.000000, 0.000000],[1.000000, 2.000000, 3.000000]]");
    AABB parsed;
    ASSERT_TRUE(parsed.fromString(box.toString()));
    EXPECT_EQ(parsed.high, Point3(1, 2, 3));
    EXPECT_FALSE(parsed.fromString("[[0,0,0],[1,1,1],[2,2,2]]"));
    EXPECT_EQ(parsed.high, Point3(1, 2, 3));
    box.drawDebug({1, 0, 0}); // the default debug tools draw nothing
}

TEST(AABBTest, BoxBoxAndBoxOrientedBox) {
    EXPECT_TRUE(unitBox.intersects(AABB({1, 0, 0}, {2, 1, 1})));
    EXPECT_FALSE(unitBox.intersects(AABB({1.001, 0, 0}, {2, 1, 1})));
    EXPECT_FALSE(unitBox.intersects(AABB()));

    const Matrix4 turn45 = Matrix4::translation({2.2, 0.5, 0.5}) * Matrix4::rotation(pi / 4, {0, 0, 1});
    const OBB diamond = AABB({-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}).toOBB(turn45);
    EXPECT_FALSE(diamond.isAxisAligned());
    EXPECT_FALSE(unitBox.intersectsOBB(diamond)); // reaches to x = 2.2 - 0.707
    const OBB closer = AABB({-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5})
                           .toOBB(Matrix4::translation({1.6, 0.5, 0.5}) * Matrix4::rotation(pi / 4, {0, 0, 1}));
    EXPECT_TRUE(unitBox.intersectsOBB(closer));
    const OBB quarter = AABB({0, 0, 0}, {1, 2, 1}).toOBB(Matrix4::translation({3, 0.5, 0}) *
                                                        Matrix4::rotation(pi / 2, {0, 0, 1}));
    EXPECT_TRUE(quarter.isAxisAligned());
    EXPECT_TRUE(unitBox.intersectsOBB(quarter)); // spans x from 1 to 3
    // Oblique boxes against sampled membership.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> u(-1, 1);
    int agreements = 0;
    for (int i = 0; i < 300; ++i) {
        const Matrix4 m = Matrix4::translation({u(random) * 2 + 0.5, u(random) * 2 + 0.5, u(random) * 2 + 0.5}) *
                          Matrix4::rotation(u(random) * pi, {u(random), u(random), u(random) + 1.5});
        const OBB obb = AABB({0, 0, 0}, {0.8, 0.5, 0.3}).toOBB(m);
        bool sampledHit = false;
        for (int a = 0; a <= 10 && !sampledHit; ++a)
            for (int b = 0; b <= 10 && !sampledHit; ++b)
                for (int c = 0; c <= 10 && !sampledHit; ++c)
                    sampledHit = unitBox.contains(obb.corner + obb.xAxis * (a / 10.0) + obb.yAxis * (b / 10.0) +
                                                  obb.zAxis * (c / 10.0));
        // Sampling only proves a hit; a sampled hit must be confirmed.
        if (sampledHit) {
            EXPECT_TRUE(unitBox.intersectsOBB(obb)) << i;
            ++agreements;
        }
        if (!unitBox.intersectsOBB(obb)) {
            EXPECT_FALSE(sampledHit) << i;
        }
    }
    EXPECT_GT(agreements, 10);
}

TEST(AABBTest, LinesRaysAndSegments) {
    double t = 9;
    EXPECT_TRUE(unitBox.intersectRay({0.5, 0.5, 0.5}, {1, 0, 0}, 1e-12, &t));
    EXPECT_EQ(t, 0);
    EXPECT_TRUE(unitBox.intersectRay({-2, 0.5, 0.5}, {2, 0, 0}, 1e-12, &t));
    EXPECT_DOUBLE_EQ(t, 1);
    EXPECT_FALSE(unitBox.intersectRay({-2, 0.5, 0.5}, {-1, 0, 0}, 1e-12, &t));
    EXPECT_FALSE(unitBox.intersectRay({-2, 2, 0.5}, {1, 0, 0}, 1e-12, &t));
    EXPECT_TRUE(unitBox.intersectRay({-1, -1, 0.5}, {1, 1, 0}, 1e-12, &t));
    EXPECT_DOUBLE_EQ(t, 1);

    EXPECT_TRUE(unitBox.intersectLine({-2, 0.5, 0.5}, {-1, 0, 0}, &t));
    EXPECT_DOUBLE_EQ(t, -2);
    EXPECT_TRUE(unitBox.intersectLine({0.5, 0.5, 0.5}, {-1, 0, 0}, &t));
    EXPECT_EQ(t, 0);
    EXPECT_FALSE(unitBox.intersectLine({-2, 2, 0.5}, {1, 0, 0}, &t));
    EXPECT_TRUE(unitBox.intersectLine({-2, 0.5, 0.5}, {1, 0, 0}));
    std::vector<double> crossings;
    EXPECT_TRUE(unitBox.collectLineCrossings({-2, 0.5, 0.5}, {1, 0, 0}, &crossings, 1e-12));
    EXPECT_EQ(crossings, std::vector<double>{2});

    EXPECT_TRUE(unitBox.intersectSegment({-1, 0.5, 0.5}, {0, 0.5, 0.5}, &t));
    EXPECT_DOUBLE_EQ(t, 1);
    EXPECT_FALSE(unitBox.intersectSegment({-2, 0.5, 0.5}, {-0.5, 0.5, 0.5}, &t));
    EXPECT_TRUE(unitBox.intersectSegment({0.2, 0.5, 0.5}, {3, 0.5, 0.5}, &t));
    EXPECT_EQ(t, 0);
    crossings.clear();
    EXPECT_TRUE(unitBox.collectSegmentCrossings({-1, 0.5, 0.5}, {3, 0.5, 0.5}, &crossings));
    ASSERT_EQ(crossings.size(), 2u);
    EXPECT_DOUBLE_EQ(crossings[0], 0.25);
    EXPECT_DOUBLE_EQ(crossings[1], 0.5);
}

TEST(AABBTest, PlaneQuadrangleAndTriangleCrossings) {
    std::vector<Point3> section;
    EXPECT_TRUE(unitBox.planeSection({0, 0, 0.5}, {0, 0, 2}, &section));
    EXPECT_EQ(section.size(), 4u);
    for (const Point3& p : section)
        EXPECT_DOUBLE_EQ(p.z, 0.5);
    EXPECT_FALSE(unitBox.planeSection({0, 0, 2}, {0, 0, 1}, nullptr));

    std::vector<Point2> uv;
    EXPECT_TRUE(unitBox.quadCrossings({-1, -1, 0.5}, {2, -1, 0.5}, {2, 2, 0.5}, {-1, 2, 0.5}, &uv));
    EXPECT_EQ(uv.size(), 4u);
    for (const Point2& c : uv) {
        EXPECT_GT(c.x, 0);
        EXPECT_LT(c.x, 1);
    }
    uv.clear();
    // A big triangle through the middle: the vertical edges cross it.
    EXPECT_TRUE(unitBox.intersectTriangle({-5, -5, 0.5}, {10, -5, 0.5}, {-5, 10, 0.5}, &uv));
    EXPECT_EQ(uv.size(), 4u);
    // A small triangle wholly inside: no box edge meets it, its own edges do
    // not leave the box... they start inside, which collectLineCrossings
    // reports as n reaching 0 with no crossing parameter.
    uv.clear();
    EXPECT_FALSE(unitBox.intersectTriangle({0.2, 0.2, 0.5}, {0.4, 0.2, 0.5}, {0.2, 0.4, 0.5}, &uv));
    // A thin triangle passing through the box: no box edge meets it, but its
    // edges enter the box through the face z = 0.
    uv.clear();
    EXPECT_TRUE(unitBox.intersectTriangle({0.5, 0.5, -1}, {0.5, 0.5, 2}, {0.6, 0.5, 2}, &uv));
    ASSERT_EQ(uv.size(), 2u);
    EXPECT_TRUE(near(uv[0], {1.0 / 3, 0}));
    EXPECT_FALSE(unitBox.intersectTriangle({3, 3, 3}, {4, 3, 3}, {3, 4, 3}, nullptr));
}

TEST(AABRTest, EmptinessGrowthAndTests) {
    AABR r;
    EXPECT_FALSE(r.isValid());
    AABR emptyInY({0, 1}, {1, 0});
    emptyInY.addPoint({5, 5});
    EXPECT_EQ(emptyInY.low, Point2(5, 5));
    EXPECT_EQ(emptyInY.high, Point2(5, 5));
    r = AABR::fromPoints({{0, 0}, {2, 1}, {1, -1}});
    EXPECT_EQ(r.low, Point2(0, -1));
    EXPECT_EQ(r.high, Point2(2, 1));
    EXPECT_EQ(r.area(), 4);
    r.add(AABR());
    EXPECT_EQ(r.area(), 4);
    r.add(AABR({-1, 0}, {0, 0}));
    EXPECT_EQ(r.low.x, -1);
    EXPECT_EQ(r.corner(3), Point2(-1, -1));
    const AABR unit({0, 0}, {1, 1});
    EXPECT_TRUE(unit.contains({1 + 0.5e-12, 0.5}));
    EXPECT_FALSE(unit.contains({1 + 1e-12, 0.5}));
    AABR inflated = unit;
    inflated.inflate(1);
    EXPECT_EQ(inflated.low, Point2(-1, -1));
    EXPECT_TRUE(unit.intersectsSegment({0.5, -1}, {0.5, 2}));
    EXPECT_TRUE(unit.intersectsSegment({-1, 0.5}, {2, 0.5}));
    EXPECT_TRUE(unit.intersectsSegment({-0.5, 0.2}, {0.5, 1.5}));
    EXPECT_FALSE(unit.intersectsSegment({-0.5, 0.8}, {0.2, 1.5}));
    EXPECT_TRUE(unit.intersectsTriangle({-10, -10}, {10, -10}, {0, 10}));
    EXPECT_FALSE(unit.intersectsTriangle({2, 2}, {3, 2}, {2, 3}));
}

TEST(OBBTest, CentreFormFramesAndTransforms) {
    const OBB box{{1, 1, 1}, {2, 0, 0}, {0, 3, 0}, {0, 0, 4}};
    EXPECT_TRUE(box.isAxisAligned());
    EXPECT_FALSE((OBB{{0, 0, 0}, {1, 1, 0}, {0, 0, 1}, {0, 0, 1}}).isAxisAligned());
    const OBBCenterForm form = box.toCenterForm();
    EXPECT_EQ(form.center, Point3(2, 2.5, 3));
    EXPECT_EQ(form.halfExtents, Point3(1, 1.5, 2));
    EXPECT_EQ(form.yAxis, Point3(0, 1, 0));
    EXPECT_EQ(box.sizes(), Point3(2, 3, 4));
    EXPECT_TRUE(box.isOnPositiveSide({1, 1, 1}));
    EXPECT_TRUE(box.isOnPositiveSide({9, 9, 9}));
    EXPECT_FALSE(box.isOnPositiveSide({0.9, 2, 2}));

    const Matrix4 rotation = Matrix4::rotation(pi / 6, {0, 0, 1});
    const OBB rotated = AABB({0, 0, 0}, {2, 3, 4}).toOBB(Matrix4::translation({5, 0, 0}) * rotation);
    AABB local;
    Matrix4 matrix;
    rotated.toLocalAABB(local, matrix);
    EXPECT_TRUE(near(local.size(), {2, 3, 4}));
    EXPECT_TRUE(near(matrix, rotation));
    for (double a : {0.0, 1.0})
        for (double b : {0.0, 1.0})
            EXPECT_TRUE(local.contains(
                matrix.inverse().transformPoint(rotated.corner + rotated.xAxis * a + rotated.yAxis * b)));

    const OBB cube{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    const OBB cylinder = cube.boundingCylinderFrame();
    EXPECT_TRUE(near(cylinder.corner, {0, 1, 1}));
    EXPECT_NEAR(cylinder.xAxis.length(), std::sqrt(2.0), 1e-12);
    EXPECT_TRUE(near(cylinder.zAxis, {2, 0, 0}));
    const OBB sphere = cube.boundingSphereFrame();
    EXPECT_TRUE(near(sphere.corner, {1, 1, 1}));
    EXPECT_NEAR(sphere.xAxis.length(), std::sqrt(3.0), 1e-12);
    EXPECT_TRUE(near(sphere.zAxis.normalized(), {1, 0, 0}));

    const OBB moved = box.transformed(Matrix4::translation({1, 0, 0}) * Matrix4::scaling3(2, 2, 2));
    EXPECT_EQ(moved.corner, Point3(3, 2, 2));
    EXPECT_EQ(moved.xAxis, Point3(4, 0, 0));
    OBB parsed;
    ASSERT_TRUE(parsed.fromString(box.toString()));
    EXPECT_EQ(parsed.zAxis, Point3(0, 0, 4));
}

} // namespace
} // namespace Ormel::Geom
