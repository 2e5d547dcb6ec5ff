#include "Geom/AABR.h"
#include "Geom/RectangleFitting.h"
#include "Geom/Sampling.h"
#include "GeomTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace Ormel::Geom {
namespace {

using Testing::near;
using std::numbers::pi;

TEST(HemisphereSamplingTest, SamplePointsAndDensity) {
    double pdf = 0;
    EXPECT_TRUE(near(sampleCosineHemisphere({0.5, 0.5}, pdf), {0, 0, 1}, 1e-15));
    EXPECT_NEAR(pdf, 1 / pi, 1e-15);
    EXPECT_TRUE(near(sampleCosineHemisphere({1, 0.5}, pdf), {1, 0, 0}, 1e-15));
    EXPECT_NEAR(pdf, 0, 1e-15);
    EXPECT_TRUE(near(sampleCosineHemisphere({0.5, 0}, pdf), {0, -1, 0}, 1e-15));

    // One sample per quarter of the square reaches each quadrant of the disk.
    const Point2 quarters[] = {{0.9, 0.6}, {0.4, 0.9}, {0.1, 0.4}, {0.6, 0.1}};
    const int signs[][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int q = 0; q < 4; ++q) {
        const Point3 d = sampleCosineHemisphere(quarters[q], pdf);
        EXPECT_GT(d.x * signs[q][0], 0) << q;
        EXPECT_GT(d.y * signs[q][1], 0) << q;
    }
}

TEST(HemisphereSamplingTest, GridIsCosineWeighted) {
    // Unit directions with z >= 0 and pdf = z / pi; the mapping keeps areas,
    // so a uniform grid has the cosine density's mean z of 2 / 3.
    const int n = 200;
    double sumZ = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double pdf = -1;
            const Point3 d = sampleCosineHemisphere({(i + 0.5) / n, (j + 0.5) / n}, pdf);
            ASSERT_NEAR(d.length(), 1, 1e-12);
            ASSERT_GE(d.z, 0);
            ASSERT_NEAR(pdf, d.z / pi, 1e-15);
            sumZ += d.z;
        }
    }
    EXPECT_NEAR(sumZ / (n * n), 2.0 / 3, 1e-3);
}

double rectArea(const OrientedRect& r) {
    return std::fabs(r.axisU.cross(r.axisV));
}

// The rectangle holds p (1e-9 tolerance).
bool holds(const OrientedRect& r, const Point2& p) {
    const Point2 d = p - r.origin;
    const double s = d.dot(r.axisU) / r.axisU.dot(r.axisU);
    const double t = d.dot(r.axisV) / r.axisV.dot(r.axisV);
    return s >= -1e-9 && s <= 1 + 1e-9 && t >= -1e-9 && t <= 1 + 1e-9;
}

TEST(RectangleFittingTest, MinimumAreaRectangles) {
    struct Case {
        const char* name;
        std::vector<Point2> polygon;
        double area;
    };
    const double c = std::cos(0.5), s = std::sin(0.5);
    const auto turned = [c, s](double x, double y) { return Point2(c * x - s * y + 3, s * x + c * y - 1); };
    const Case cases[] = {
        {"axis-aligned 2 x 1", {{0, 0}, {2, 0}, {2, 1}, {0, 1}}, 2},
        {"turned 3 x 1", {turned(0, 0), turned(3, 0), turned(3, 1), turned(0, 1)}, 3},
        // Best along the edge from (5, 1) back to (0, 0): twice the triangle.
        {"obtuse triangle", {{0, 0}, {4, 0}, {5, 1}}, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const OrientedRect r = minimumAreaRect(k.polygon);
        EXPECT_NEAR(rectArea(r), k.area, 1e-9);
        EXPECT_NEAR(r.axisU.dot(r.axisV), 0, 1e-9);
        for (const Point2& p : k.polygon)
            EXPECT_TRUE(holds(r, p)) << p.x << ", " << p.y;
    }
    // The triangle's rectangle has its second side along the winning edge.
    const OrientedRect t = minimumAreaRect({{0, 0}, {4, 0}, {5, 1}});
    EXPECT_NEAR(std::fabs(t.axisV.cross(Point2(5, 1))), 0, 1e-9);
    // Every edge of a square gives the same area: the first edge wins.
    const OrientedRect square = minimumAreaRect({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    EXPECT_NEAR(square.axisV.cross(Point2(1, 0)), 0, 1e-12);
    EXPECT_NEAR(square.axisV.length(), 1, 1e-12);

    const OrientedRect none = minimumAreaRect({});
    EXPECT_EQ(none.origin, Point2(0, 0));
    EXPECT_EQ(none.axisU, Point2(1, 0));
    EXPECT_EQ(none.axisV, Point2(0, 1));
}

TEST(RectangleFittingTest, AlignTransformTurnsAboutTheOrigin) {
    // Already upright: no rotation, and the origin stays put.
    OrientedRect upright;
    upright.origin = {3, 4};
    upright.axisU = {2, 0};
    upright.axisV = {0, 1};
    AABR box;
    const Matrix3 same = alignTransform(upright, &box);
    EXPECT_TRUE(near(same.transformPoint({7, -2}), {7, -2}, 1e-12));
    EXPECT_TRUE(near(box.low, {3, 4}, 1e-12));
    EXPECT_TRUE(near(box.high, {5, 5}, 1e-12));

    // axisV along -x: a quarter turn about the origin brings it onto +y.
    OrientedRect lying;
    lying.origin = {3, 1};
    lying.axisU = {0, 2};
    lying.axisV = {-1.5, 0};
    const Matrix3 turn = alignTransform(lying, &box);
    EXPECT_TRUE(near(turn.transformPoint(lying.origin), lying.origin, 1e-12));
    EXPECT_TRUE(near(turn.transformPoint(lying.origin + lying.axisV), lying.origin + Point2(0, 1.5), 1e-12));
    EXPECT_TRUE(near(turn.transformPoint(lying.origin + lying.axisU), lying.origin + Point2(2, 0), 1e-12));
    EXPECT_TRUE(near(box.low, {3, 1}, 1e-12));
    EXPECT_TRUE(near(box.high, {5, 2.5}, 1e-12));
    // Without a box the transform is the same.
    const Matrix3 again = alignTransform(lying);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(again.m[i], turn.m[i]);

    // The rectangle fitted to a turned polygon comes out axis-aligned.
    const std::vector<Point2> polygon = {{1, 1}, {3, 3}, {2, 4}, {0, 2}};
    const OrientedRect fitted = minimumAreaRect(polygon);
    const Matrix3 align = alignTransform(fitted, &box);
    EXPECT_NEAR(box.area(), rectArea(fitted), 1e-9);
    EXPECT_NEAR(align.transformVector(fitted.axisV).x, 0, 1e-9);
    EXPECT_GT(align.transformVector(fitted.axisV).y, 0);
}

} // namespace
} // namespace Ormel::Geom
