#include "Geom/Angles.h"
#include "Geom/Distances.h"
#include "Geom/ExceptionGeom.h"
#include "Geom/Matrix4.h"
#include "Geom/Projections.h"
#include "Geom/SmallFormulas.h"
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
using std::numbers::pi;

// Reference distance: the orthogonal projection when it falls inside the
// triangle, otherwise the nearest of the three edges.
double bruteForceTriangleDistance(const Point3& p, const Point3& a, const Point3& b, const Point3& c) {
    double best = std::min({distanceToSegment(p, a, b), distanceToSegment(p, b, c), distanceToSegment(p, c, a)});
    const Point3 n = (b - a).cross(c - a);
    if (n.squaredLength() > 1e-12) {
        const Point3 q = p - n * ((p - a).dot(n) / n.squaredLength());
        const bool inside = (b - a).cross(q - a).dot(n) >= 0 && (c - b).cross(q - b).dot(n) >= 0 &&
                            (a - c).cross(q - c).dot(n) >= 0;
        if (inside)
            best = std::min(best, p.distance(q));
    }
    return best;
}

TEST(TriangleDistanceTest, ObtuseCornerRegionUsesTheNearestEdgePoint) {
    const Point3 a(0, 0, 0), b(-4, -1, 0), c(4, 4, 0), p(-3, -4, 0);
    const double expected = bruteForceTriangleDistance(p, a, b, c);
    EXPECT_NEAR(expected, 3.1529, 1e-4);
    EXPECT_NEAR(distanceToTriangle(p, a, b, c), expected, 1e-12);
    Point3 closest;
    double s = -1, t = -1;
    closestPointOnTriangle(closest, p, a, b, c, &s, &t);
    EXPECT_NEAR(p.distance(closest), expected, 1e-12);
    EXPECT_TRUE(near(closest, a + (b - a) * s + (c - a) * t));
}

TEST(TriangleDistanceTest, AgreesWithBruteForceOnRandomTriangles) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-10, 10);
    const auto point = [&] { return Point3(coordinate(random), coordinate(random), coordinate(random)); };
    for (int i = 0; i < 10000; ++i) {
        const Point3 a = point(), b = point(), c = point(), p = point() * 2;
        const double expected = bruteForceTriangleDistance(p, a, b, c);
        ASSERT_NEAR(distanceToTriangle(p, a, b, c), expected, 1e-9) << i;
        Point3 closest;
        double s = -1, t = -1;
        closestPointOnTriangle(closest, p, a, b, c, &s, &t);
        ASSERT_NEAR(p.distance(closest), expected, 1e-9) << i;
        ASSERT_GE(s, -1e-12);
        ASSERT_GE(t, -1e-12);
        ASSERT_LE(s + t, 1 + 1e-12);
    }
}

TEST(TriangleDistanceTest, SpecialCases) {
    const Point3 a(0, 0, 0), b(3, 0, 0), c(0, 3, 0);
    EXPECT_NEAR(distanceToTriangle(Point3(1, 1, 1), a, b, c), 1, 1e-12);
    EXPECT_NEAR(distanceToTriangle(Point3(-1, -1, 0), a, b, c), std::sqrt(2.0), 1e-12);
    EXPECT_EQ(distanceToTriangle(Point3(1, 1, 1e-7), a, b, c), 0);
    // Collinear triangle with b between a and c: measured to the segment ac.
    EXPECT_NEAR(distanceToTriangle({5, 1, 0}, {0, 0, 0}, {1, 0, 0}, {4, 0, 0}), std::sqrt(2.0), 1e-12);
    // Two equal vertices: the remaining edge still counts.
    EXPECT_NEAR(distanceToTriangle({-5, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}), 5, 1e-12);
    Point3 closest;
    double s = -1, t = -1;
    closestPointOnTriangle(closest, {-5, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, &s, &t);
    EXPECT_TRUE(near(closest, {0, 0, 0}));
    closestPointOnTriangle(closest, {1, 1, 5}, a, b, c, &s, &t);
    EXPECT_TRUE(near(closest, {1, 1, 0}));
    EXPECT_NEAR(s, 1.0 / 3, 1e-12);
    EXPECT_NEAR(t, 1.0 / 3, 1e-12);
}

TEST(QuadrangleDistanceTest, CoordinatesAndTies) {
    const Point3 q0(0, 0, 0), q1(1, 0, 0), q2(1, 1, 0), q3(0, 1, 0);
    Point3 out;
    double s = -1, t = -1;
    closestPointOnQuadrangle(out, {0.25, 0.25, 1}, q0, q1, q2, q3, &s, &t);
    EXPECT_TRUE(near(out, {0.25, 0.25, 0}));
    EXPECT_NEAR(s, 0.25, 1e-12);
    EXPECT_NEAR(t, 0.25, 1e-12);
    closestPointOnQuadrangle(out, {0.8, 0.9, 1}, q0, q1, q2, q3, &s, &t);
    EXPECT_NEAR(s, 0.8, 1e-12);
    EXPECT_NEAR(t, 0.9, 1e-12);
    // On the diagonal both candidates are equally close: the second wins and
    // its converted coordinates name the same point.
    closestPointOnQuadrangle(out, {0.5, 0.5, 2}, q0, q1, q2, q3, &s, &t);
    EXPECT_NEAR(s, 0.5, 1e-12);
    EXPECT_NEAR(t, 0.5, 1e-12);
}

TEST(SegmentTriangleDistanceTest, PiercingCrossingAndParallelSegments) {
    const Point3 a(0, 0, 0), b(4, 0, 0), c(0, 4, 0);
    EXPECT_NEAR(segmentTriangleDistance({1, 1, -1}, {1, 1, 1}, a, b, c), 0, 1e-12);
    EXPECT_NEAR(segmentTriangleDistance({1, 1, 2}, {1, 1, 5}, a, b, c), 2, 1e-12);
    EXPECT_NEAR(segmentTriangleDistance({1, 1, -5}, {1, 1, -3}, a, b, c), 3, 1e-12);
    // Parallel to the plane above it, and parallel beside the triangle.
    EXPECT_NEAR(segmentTriangleDistance({1, 1, 2}, {2, 1, 2}, a, b, c), 2, 1e-12);
    EXPECT_NEAR(segmentTriangleDistance({-2, -1, 0}, {-2, 5, 0}, a, b, c), 2, 1e-12);
    EXPECT_NEAR(segmentTriangleDistance({-1, -3, 3}, {5, -3, 3}, a, b, c), std::hypot(3.0, 3.0), 1e-12);
    EXPECT_NEAR(segmentQuadrangleDistance({0.5, 0.5, 1}, {0.5, 0.5, 3}, a, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}), 1,
                1e-12);
}

TEST(LineDistanceTest, LinesSegmentsAndProjections) {
    EXPECT_NEAR(distanceToLine({0, 3, 0}, {5, 0, 0}, {2, 0, 0}), 3, 1e-12);
    EXPECT_NEAR(distanceToLine({0, 3, 4}, {0, 0, 0}, {1e-7, 0, 0}), 5, 1e-12);
    Point3 out;
    double t = -1;
    projectOnLine(out, {3, 3, 0}, {1, 0, 0}, {1, 0, 0}, &t);
    EXPECT_EQ(out, Point3(1, 0, 0));
    EXPECT_EQ(t, 0);
    projectOnLine(out, {3, 3, 0}, {0, 0, 0}, {2, 0, 0}, &t);
    EXPECT_TRUE(near(out, {3, 0, 0}));
    EXPECT_NEAR(t, 1.5, 1e-15);
    projectOnSegment(out, {3, 3, 0}, {0, 0, 0}, {2, 0, 0}, &t);
    EXPECT_EQ(out, Point3(2, 0, 0));
    EXPECT_EQ(t, 1);
    projectOnSegment(out, {3, 3, 0}, {1, 1, 1}, {1, 1, 1}, &t);
    EXPECT_EQ(out, Point3(1, 1, 1));
    EXPECT_EQ(t, 0);
    double d = 0;
    projectOnPlane(out, {1, 2, 3}, {0, 0, 1}, {0, 0, 5}, &d);
    EXPECT_TRUE(near(out, {1, 2, 1}));
    EXPECT_NEAR(d, 2, 1e-15);

    double s = 0;
    projectOnTrianglePlane(out, {1, 2, 7}, {0, 0, 0}, {2, 0, 0}, {0, 4, 0}, &s, &t);
    EXPECT_TRUE(near(out, {1, 2, 0}));
    EXPECT_NEAR(s, 0.5, 1e-15);
    EXPECT_NEAR(t, 0.5, 1e-15);
    try {
        projectOnTrianglePlane(out, {1, 2, 7}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0});
        ADD_FAILURE() << "aligned points accepted";
    } catch (const ExceptionGeom& e) {
        EXPECT_EQ(e.getMessage(), "cannot project a point on triangle composed with 3 aligned points");
    }
}

TEST(LineDistanceTest, ClosestPointsOfLines) {
    double sa = 9, sb = 9, dist = 9;
    EXPECT_FALSE(closestPointsOfLines({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-2, 0, 0}, &sa, &sb, &dist));
    EXPECT_EQ(sa, 9);
    EXPECT_EQ(dist, 9);
    ASSERT_TRUE(closestPointsOfLines({0, 0, 0}, {2, 0, 0}, {3, -1, 5}, {0, 4, 0}, &sa, &sb, &dist));
    EXPECT_NEAR(sa, 1.5, 1e-12);
    EXPECT_NEAR(sb, 0.25, 1e-12);
    EXPECT_NEAR(dist, 5, 1e-12);
    double s = 0, t = 0;
    EXPECT_TRUE(closestPointsOfLineAndSegment({0, 0, 0}, {1, 0, 0}, {2, -1, 1}, {2, 1, 1}, &s, &t, &dist));
    EXPECT_NEAR(s, 2, 1e-12);
    EXPECT_NEAR(t, 0.5, 1e-12);
    EXPECT_NEAR(dist, 1, 1e-12);
    EXPECT_FALSE(closestPointsOfLineAndSegment({0, 0, 0}, {1, 0, 0}, {2, 1, 1}, {2, 3, 1}, &s, &t, &dist));
    EXPECT_NEAR(t, -0.5, 1e-12);
}

TEST(AngleFunctionsTest, UnitsAndVertexAngles) {
    EXPECT_DOUBLE_EQ(degreesToRadians(180), pi);
    EXPECT_DOUBLE_EQ(gradiansToRadians(100), pi / 2);
    EXPECT_DOUBLE_EQ(radiansToDegrees(pi / 4), 45);
    EXPECT_DOUBLE_EQ(positiveAngle(-pi / 2), 3 * pi / 2);
    EXPECT_DOUBLE_EQ(positiveAngle(1), 1);
    EXPECT_DOUBLE_EQ(regularPolygonAngle(4), pi / 2);
    EXPECT_DOUBLE_EQ(regularPolygonAngle(3), pi / 3);
    EXPECT_NEAR(angleAtVertex({1, 0, 0}, {0, 0, 0}, {0, 1, 0}), pi / 2, 1e-15);
    EXPECT_EQ(angleAtVertex({1, 0, 0}, {0, 0, 0}, {2, 1e-9, 0}), 0);
    EXPECT_EQ(angleAtVertex({1, 1, 1}, {0, 0, 0}, {-1, -1, -1}), pi);
    EXPECT_NEAR(signedAngleAtVertex({1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}), pi / 2, 1e-15);
    EXPECT_NEAR(signedAngleAtVertex({1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, -1}), -pi / 2, 1e-15);
    EXPECT_NEAR(cotangentAtVertex({1, 0, 0}, {0, 0, 0}, {1, 1, 0}), 1, 1e-15);
    EXPECT_EQ(cotangentAtVertex({1, 0, 0}, {0, 0, 0}, {2, 0, 0}), 1e12);

    EXPECT_DOUBLE_EQ(angleBetweenLines({}, {}), pi / 2);
    EXPECT_DOUBLE_EQ(angleBetweenLines({3}, {-2}), 0);
    EXPECT_NEAR(angleBetweenLines({1, 2, 3, 4}, {-1, -2, -3, -4}), 0, 1e-7);
    EXPECT_NEAR(angleBetweenLines({1, 0}, {0, 1}), pi / 2, 1e-15);
    EXPECT_NEAR(angleBetweenLines({1, 0}, {-1, 1}), pi / 4, 1e-15);
    EXPECT_THROW(angleBetweenLines({1, 0}, {1}), ExceptionGeom);

    EXPECT_DOUBLE_EQ(signedAngle2D({1, 0}, {0, 1}), pi / 2);
    EXPECT_DOUBLE_EQ(signedAngle2D({0, 1}, {1, 0}), -pi / 2);
    EXPECT_DOUBLE_EQ(angleBetween2D({1, 0}, {0, 0}), pi / 2);
    EXPECT_DOUBLE_EQ(angleBetween2D({2, 0}, {-1, 0}), pi);
    EXPECT_NEAR(signedAngleAtVertex2D({1, 0}, {0, 0}, {0, 1}), pi / 2, 1e-15);
}

TEST(SmallFormulasTest, HermiteEulerAndInterpolation) {
    for (double t : {0.0, 0.3, 1.0}) {
        double w[4], d1[4], d2[4];
        hermiteBasis(t, w, d1, d2);
        EXPECT_NEAR(w[0] + w[3], 1, 1e-15) << t;
        const double h = 1e-6;
        double wp[4], wm[4];
        hermiteBasis(t + h, wp);
        hermiteBasis(t - h, wm);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(d1[i], (wp[i] - wm[i]) / (2 * h), 1e-6) << t << " " << i;
    }
    double w[4], d2[4];
    hermiteBasis(0, w, nullptr, d2);
    EXPECT_EQ(w[0], 1);
    EXPECT_EQ(w[1], 0);
    EXPECT_EQ(d2[0], -6);
    EXPECT_EQ(d2[3], 6);
    EXPECT_EQ(tripleProduct({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 1);
    EXPECT_EQ(eulerCharacteristic(6, 8, 12), 2);
    EXPECT_EQ(eulerCharacteristicOfSurface(1, 0), 1);
    EXPECT_EQ(eulerCharacteristicOfSurface(0, 1), 0);

    double out = 0;
    EXPECT_TRUE(interpolateOnPolyline2D({{0, 0}, {2, 4}}, 0, 1, &out));
    EXPECT_DOUBLE_EQ(out, 2);
    EXPECT_FALSE(interpolateOnPolyline2D({{0, 0}, {2, 4}}, 0, 3, &out));
    EXPECT_TRUE(interpolateOnPolyline2D({{0, 0}, {2, 4}}, 1, 1, &out));
    EXPECT_DOUBLE_EQ(out, 0.5);
    EXPECT_TRUE(interpolateOnPolyline2D({{0, 0}, {0, 5}, {2, 4}}, 0, 1, &out));
    EXPECT_DOUBLE_EQ(out, 4.5);
    EXPECT_FALSE(interpolateOnPolyline2D({{0, 0}}, 0, 0, &out));
}

TEST(UnprojectTest, InvertsTheViewProjection) {
    const Matrix4 view = Matrix4::translation({0, 0, -5});
    const Matrix4 projection = Matrix4::orthographic(-2, 2, -1, 1, 1, 11);
    Point3 out;
    unproject(out, {200, 50, 0}, 400, 100, view, projection);
    EXPECT_TRUE(near(out, {0, 0, 4}));
    unproject(out, {400, 100, 1}, 400, 100, view, projection);
    EXPECT_TRUE(near(out, {2, 1, -6}));
}

} // namespace
} // namespace Ormel::Geom
