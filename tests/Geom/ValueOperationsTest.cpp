#include "GeomTestSupport.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/Exception.h"
#include "Core/Persistence/Serializer.h"
#include "Geom/AABB.h"
#include "Geom/Constraint.h"
#include "Geom/Ray.h"
#include "Geom/OBBFit.h"
#include "Geom/Segment.h"
#include "Geom/Sphere.h"
#include "Geom/Vector4I.h"

#include <gtest/gtest.h>

#include <numbers>

namespace Ormel::Geom {
namespace {

using Testing::near;

TEST(Matrix3Operations, InverseTransformsAndSingularCase) {
    Matrix3 m{{2, 1, 3, 0, 1, -2, 0.5, 0, 1}};
    Matrix3 twice = Matrix3::inverted(Matrix3::inverted(m));
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(twice.m[i], m.m[i], 1e-12);
    const Point2 p(1.5, -2);
    EXPECT_TRUE(near(Matrix3::inverted(m).transformPoint(m.transformPoint(p)), p));

    Matrix3 singular;
    singular.invert();
    EXPECT_EQ(singular.transformPoint(p), p);

    const Matrix3 translation{{1, 0, 5, 0, 1, 7, 0, 0, 1}};
    EXPECT_EQ(translation.transformVector(p), p);
    EXPECT_EQ(translation.transformPoint(p), Point2(6.5, 5));
}

TEST(SphereOperations, BoxTests) {
    const Sphere sphere{Point3(0, 0, 0), 1};
    // Low and high corners inside, corner (0.6, 0.6, -0.6) outside: not inside.
    const AABB box(Point3(-0.1, -0.1, -0.6), Point3(0.6, 0.6, 0.1));
    EXPECT_FALSE(sphere.containsCorners(box));
    EXPECT_TRUE(sphere.containsCorners(AABB(Point3(-0.5, -0.5, -0.5), Point3(0.5, 0.5, 0.5))));
    EXPECT_FALSE(sphere.containsCorners(AABB()));
    EXPECT_TRUE(sphere.intersectsBox(box));

    double distance = 0;
    Point3 closest;
    EXPECT_FALSE(sphere.intersectsBox(AABB(Point3(2, 0, 0), Point3(3, 1, 1)), &distance, &closest));
    EXPECT_DOUBLE_EQ(distance, 2);
    EXPECT_EQ(closest, Point3(2, 0, 0));
    EXPECT_FALSE(sphere.intersectsBox(AABB(Point3(1, 0, 0), Point3(3, 1, 1))));
}

TEST(SphereOperations, ViewpointLattice) {
    const Sphere sphere{Point3(1, 2, 3), 2};
    const auto around = sphere.viewpointsAround(4);
    ASSERT_EQ(around.size(), 22u);
    EXPECT_TRUE(near(around[0].position, Point3(1, 2, 1)));
    EXPECT_TRUE(near(around[0].direction, Point3(0, 0, 1)));
    EXPECT_TRUE(near(around[0].side, Point3(0, 1, 0))); // (-1, 0, 0) x (0, 0, 1)
    for (const Viewpoint& v : around) {
        EXPECT_NEAR(v.position.distance(sphere.center), 2, 1e-12);
        EXPECT_NEAR(v.up.dot(v.direction), 0, 1e-12);
    }
    const auto inside = sphere.viewpointsFromCenter(3);
    ASSERT_EQ(inside.size(), 14u);
    EXPECT_EQ(inside[5].position, sphere.center);
}

TEST(RaySegmentAndVectorOperations, Cases) {
    const Ray ray{Point3(1, 0, 0), Point3(2, 0, 0)};
    EXPECT_DOUBLE_EQ(ray.project(Point3(-3, 1, 0)), -2);
    EXPECT_DOUBLE_EQ(ray.projectPositive(Point3(-3, 1, 0)), 0);
    EXPECT_EQ(ray.pointAt(1.5), Point3(4, 0, 0));

    const Segment a{Point3(0, 0, 0), Point3(1, 0, 0)};
    EXPECT_TRUE(a.isOnSameLine({Point3(100, 0, 0), Point3(50, 0, 0)}));
    EXPECT_FALSE(a.isOnSameLine({Point3(0, 1, 0), Point3(1, 1, 0)}));

    EXPECT_EQ((Vector4I{1, 2, 3, 4}), (Vector4I{1, 2, 3, 4}));
    EXPECT_FALSE((Vector4I{1, 2, 3, 4}) == (Vector4I{1, 2, 3, 5}));
}

TEST(OBBFit, PointsOnALineAndAFlatBox) {
    FlippedOBB fit;
    OBB::fitToPoints(fit, {{3, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}});
    EXPECT_NEAR(fit.box.xAxis.length(), 4, 1e-12);
    EXPECT_TRUE(fit.box.yAxis.isNull());
    EXPECT_TRUE(fit.box.zAxis.isNull());

    std::vector<Point3> grid;
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 2; ++j)
            grid.push_back({2.0 + i, 5.0 + j, 1.0});
    OBB::fitToPoints(fit, grid);
    // The second axis is built from cross products with the first, so for a
    // flat set it is the set's normal; every point lies in the box.
    const Point3 sizes = fit.box.sizes();
    EXPECT_GE(sizes.x, 10 - 1e-9);
    EXPECT_NEAR(sizes.y, 0, 1e-9);
    EXPECT_GE(sizes.z, 2 - 1e-9);
    for (const Point3& p : grid) {
        const Point3 d = p - fit.box.corner;
        EXPECT_NEAR(d.dot(fit.box.yAxis), 0, 1e-9);
        for (const Point3* axis : {&fit.box.xAxis, &fit.box.zAxis}) {
            const double t = d.dot(*axis) / axis->squaredLength();
            EXPECT_GE(t, -1e-9);
            EXPECT_LE(t, 1 + 1e-9);
        }
    }
    OBB::fitToPoints(fit, {});
    EXPECT_TRUE(fit.box.xAxis.isNull());
}

TEST(ConstraintValue, TextForms) {
    Constraint c;
    EXPECT_EQ(c.toString(), "[True,True,[True,True,True,True,True,True],[0.000000,0.000000,0.000000,0.000000,"
                            "0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000]]");
    ASSERT_TRUE(c.fromString("[True, False, [1, 0, true, FALSE, 1, 1], [0,0,0,0,0,0,90,0,0,0,0,0]]"));
    EXPECT_EQ(c.state, 0);
    EXPECT_FALSE(c.flag);
    EXPECT_FALSE(c.axes[1]);
    EXPECT_DOUBLE_EQ(c.angles[0], std::numbers::pi / 2);
    EXPECT_EQ(c.toString().substr(0, 48), "[True,False,[True,False,True,False,True,True],[0");
    EXPECT_NE(c.toString().find(",90.000000,"), std::string::npos);

    for (const char* bad : {"[True, False, [1,1,1,1,1,1]]", "[True, False, [1,1,1,1,1], [0,0,0,0,0,0,0,0,0,0,0,0]]",
                            "[True, False, [1,1,1,1,1,1], [0,0,0,0,0,0,0,0,0,0,0]]", "[maybe, 1, [1,1,1,1,1,1], []]",
                            "not a list"})
        EXPECT_FALSE(Constraint().fromString(bad)) << bad;
}

TEST(ConstraintValue, BinaryFormRoundTrip) {
    Constraint c;
    c.distances[2] = 12.5;
    c.angles[5] = 0.25;
    c.axes[3] = false;
    c.state = 1;
    c.flag = false;
    Core::Testing::MemoryStream stream;
    Core::Serializer serializer(&stream);
    c.serialize(serializer);
    ASSERT_EQ(stream.bytes.size(), 12 * 8 + 6 + 4 + 1u);
    Constraint back;
    back.deserialize(serializer);
    EXPECT_EQ(back.toString(), c.toString());
    EXPECT_EQ(back.state, 1);
    EXPECT_THROW(back.deserialize(serializer), Ormel::ExceptionCore);
}

} // namespace
} // namespace Ormel::Geom
