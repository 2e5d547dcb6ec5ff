#include "Geom/AABB.h"
#include "Geom/Intersections.h"
#include "Geom/Matrix4.h"
#include "Geom/Plane.h"
#include "Geom/PolygonMeasures.h"
#include "Geom/Ray.h"
#include "GeomTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace Ormel::Geom {
namespace {

using Testing::near;
using std::numbers::pi;

TEST(LineIntersectionTest, TrianglesQuadranglesAndPlanes) {
    const Point3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    double t = 0;
    Point2 uv;
    EXPECT_TRUE(intersectLineTriangle({-1e-13, 0.5, 1}, {0, 0, -1}, a, b, c, &t, &uv));
    EXPECT_NEAR(uv.y, 0.5, 1e-12);
    EXPECT_FALSE(intersectLineTriangle({0.2, 0.2, 1}, {1, 0, 0}, a, b, c, &t));
    EXPECT_TRUE(intersectLineTriangle({0.2, 0.2, 1}, {0, 0, 1}, a, b, c, &t));
    EXPECT_DOUBLE_EQ(t, -1);
    EXPECT_FALSE(intersectLineTriangle({0.8, 0.8, 1}, {0, 0, 1}, a, b, c));

    const Point3 q0(0, 0, 0), q1(1, 0, 0), q2(1, 1, 0), q3(0, 1, 0);
    EXPECT_TRUE(intersectLineQuadrangle({0.25, 0.75, 2}, {0, 0, -1}, q0, q1, q2, q3, &t, &uv));
    EXPECT_TRUE(near(uv, {0.25, 0.75}));
    EXPECT_TRUE(intersectLineQuadrangle({0.5, 0.5, 2}, {0, 0, -1}, q0, q1, q2, q3, &t, &uv));
    EXPECT_TRUE(near(uv, {0.5, 0.5}));
    EXPECT_TRUE(intersectLineQuadrangle({0.9, 0.8, 2}, {0, 0, -1}, q0, q1, q2, q3, &t, &uv));
    EXPECT_TRUE(near(uv, {0.9, 0.8}));
    EXPECT_FALSE(intersectLineQuadrangle({1.5, 0.5, 2}, {0, 0, -1}, q0, q1, q2, q3));

    EXPECT_TRUE(intersectLinePlane({0, 0, 5}, {0, 0, 2}, {0, 0, 1}, {0, 0, 3}, &t));
    EXPECT_DOUBLE_EQ(t, -2);
    EXPECT_FALSE(intersectLinePlane({0, 0, 5}, {1, 0, 0}, {0, 0, 1}, {0, 0, 3}));
    EXPECT_TRUE(intersectSegmentPlane({0, 0, 0}, {0, 0, 2}, {0, 0, 2}, {0, 0, 1}, &t));
    EXPECT_DOUBLE_EQ(t, 1);
    EXPECT_FALSE(intersectSegmentPlane({0, 0, 0}, {0, 0, 2}, {0, 0, 2 + 2e-9}, {0, 0, 1}, &t));
}

TEST(PlaneTest, SidesMirrorAndIntersection) {
    const Plane plane{{0, 0, 1}, {0, 0, 1}};
    EXPECT_EQ(plane.side({0, 0, 2}, 1e-9), 1);
    EXPECT_EQ(plane.side({0, 0, 0}, 1e-9), 2);
    EXPECT_EQ(plane.side({5, 5, 1 + 1e-10}, 1e-9), 0);
    EXPECT_EQ((Plane{{0, 0, 0}, {0, 0, 0}}).side({1, 2, 3}, 0), 0);
    EXPECT_EQ(plane.classifyBox(AABB({0, 0, 2}, {1, 1, 3})), 1);
    EXPECT_EQ(plane.classifyBox(AABB({0, 0, -2}, {1, 1, 0})), 2);
    EXPECT_EQ(plane.classifyBox(AABB({0, 0, 0}, {1, 1, 3})), 0);
    EXPECT_EQ(plane.classifyBox(AABB({0, 0, 1}, {1, 1, 3})), 0);
    Point3 out;
    plane.mirror(out, {1, 2, 3});
    EXPECT_EQ(out, Point3(1, 2, -1));
    plane.project(out, {1, 2, 3});
    EXPECT_EQ(out, Point3(1, 2, 1));

    Ray line;
    ASSERT_TRUE((Plane{{0, 0, 0}, {0, 0, 1}}).intersect(Plane{{0, 0, 0}, {1, 0, 0}}, &line));
    EXPECT_NEAR(std::fabs(line.direction.y), 1, 1e-15);
    EXPECT_EQ(line.origin.y, 0);
    ASSERT_TRUE((Plane{{0, 0, 2}, {0, 0, 1}}).intersect(Plane{{3, 0, 0}, {1, 1, 0}}, &line));
    EXPECT_NEAR(line.origin.z, 2, 1e-12);
    EXPECT_NEAR(line.origin.x + line.origin.y, 3, 1e-12);
    EXPECT_FALSE(plane.intersect(Plane{{0, 0, 7}, {0, 0, -2}}, &line));
}

TEST(PlaneTest, CrossingParametersOfAPolyline) {
    const Plane plane{{0, 0, 0}, {0, 1, 0}};
    // A circle around the plane's origin crosses it twice, at parameters 0.25
    // and 0.75 (angular interpolation is exact on circles).
    std::vector<Point3> points;
    std::vector<double> params;
    for (int i = 0; i <= 8; ++i) {
        const double angle = pi / 2 - i * pi / 4 + 0.3;
        points.emplace_back(std::cos(angle), std::sin(angle), 0);
        params.push_back(i / 8.0);
    }
    std::vector<double> crossings;
    ASSERT_TRUE(plane.crossingParameters(points, params, crossings, 1e-9));
    ASSERT_EQ(crossings.size(), 2u);
    EXPECT_NEAR(crossings[0], (pi / 2 + 0.3) / (2 * pi), 1e-12);
    EXPECT_NEAR(crossings[1], (3 * pi / 2 + 0.3) / (2 * pi), 1e-12);
    std::vector<double> none;
    EXPECT_FALSE(plane.crossingParameters({{1, 0, 0}, {2, 0, 0}}, {0, 1}, none, 1e-9));
    EXPECT_FALSE(plane.crossingParameters({{1, 1, 0}, {2, 1, 0}}, {0, 1}, none, 1e-9));
    EXPECT_TRUE(none.empty());
    // A vertex lying on the plane between two sides reports its parameter.
    ASSERT_TRUE(plane.crossingParameters({{0, 1, 0}, {1, 0, 0}, {0, -1, 0}}, {0, 0.4, 1}, none, 1e-9));
    EXPECT_EQ(none, std::vector<double>{0.4});
}

TEST(RayTest, PointsProjectionsAndTransform) {
    const Ray ray{{1, 0, 0}, {2, 0, 0}};
    EXPECT_EQ(ray.pointAt(1.5), Point3(4, 0, 0));
    EXPECT_DOUBLE_EQ(ray.project({5, 3, 0}), 2);
    EXPECT_DOUBLE_EQ(ray.project({-1, 3, 0}), -1);
    EXPECT_EQ(ray.projectPositive({-1, 3, 0}), 0);
    const Ray moved = ray.transformed(Matrix4::translation({0, 1, 0}) * Matrix4::scaling3(3, 1, 1));
    EXPECT_EQ(moved.origin, Point3(3, 1, 0));
    EXPECT_TRUE(near(moved.direction, {1, 0, 0}));
}

TEST(Intersection2DTest, SegmentsAndRectangles) {
    double s = 0, t = 0;
    EXPECT_EQ(intersectSegments2D({0, 0}, {2, 0}, {1, -1}, {1, 1}, &s, &t, 1e-12), 0);
    EXPECT_DOUBLE_EQ(s, 0.5);
    EXPECT_DOUBLE_EQ(t, 0.5);
    EXPECT_EQ(intersectSegments2D({0, 0}, {2, 0}, {3, 0}, {5, 0}, &s, &t, 1e-12), 2);
    EXPECT_EQ(intersectSegments2D({0, 0}, {2, 0}, {0, 1}, {2, 1}, &s, &t, 1e-12), 1);
    EXPECT_EQ(intersectSegments2D({0, 0}, {2, 0}, {3, -1}, {3, 1}, &s, &t, 1e-12), 1);
    EXPECT_DOUBLE_EQ(s, 1.5);

    const Point2 low(0, 0), high(1, 1);
    EXPECT_TRUE(segmentIntersectsRectangle({0.5, -1}, {0.5, 2}, low, high));
    EXPECT_TRUE(segmentIntersectsRectangle({-1, 0.5}, {2, 0.5}, low, high));
    EXPECT_FALSE(segmentIntersectsRectangle({-1, 2}, {2, 2}, low, high));
    EXPECT_TRUE(segmentIntersectsRectangle({-1, 0}, {1, 2}, low, high));
    EXPECT_FALSE(segmentIntersectsRectangle({-1, 1}, {0, 3}, low, high));

    // A rectangle wholly inside a large triangle meets it.
    EXPECT_TRUE(triangleIntersectsRectangle({-10, -10}, {10, -10}, {0, 10}, low, high));
    EXPECT_TRUE(triangleIntersectsRectangle({0, 10}, {10, -10}, {-10, -10}, low, high));
    EXPECT_TRUE(triangleIntersectsRectangle({0.5, 0.5}, {5, 5}, {5, 6}, low, high));
    EXPECT_TRUE(triangleIntersectsRectangle({-1, 0.5}, {2, 0.5}, {0.5, 3}, low, high));
    EXPECT_FALSE(triangleIntersectsRectangle({2, 2}, {3, 2}, {2, 3}, low, high));
    EXPECT_FALSE(triangleIntersectsRectangle({-5, 3}, {5, 3}, {0, 10}, low, high));
}

TEST(TriangleTriangleTest, MeetingAndSeparatedTriangles) {
    const Point3 p1(0, 0, 0), q1(4, 0, 0), r1(0, 4, 0);
    EXPECT_EQ(triangleEdgesIntersect(p1, q1 - p1, r1 - p1, {1, 1, -1}, Point3(0, 0, 2), Point3(2, -2, 1)), 12);
    EXPECT_TRUE(trianglesIntersect(p1, q1, r1, {1, 1, -1}, {1, 1, 1}, {3, -1, 0}));
    EXPECT_FALSE(trianglesIntersect(p1, q1, r1, {11, 1, -1}, {11, 1, 1}, {13, -1, 0}));
    // Coplanar overlap, and parallel planes 1e-6 apart.
    EXPECT_TRUE(trianglesIntersect(p1, q1, r1, {1, 1, 0}, {5, 1, 0}, {1, 5, 0}));
    EXPECT_FALSE(trianglesIntersect({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1e-6}, {1, 0, 1e-6}, {0, 1, 1e-6}));
    EXPECT_FALSE(trianglesIntersect(p1, q1, r1, {5, 5, 0}, {6, 5, 0}, {5, 6, 0}));
    // One triangle contained in the other in their common plane.
    EXPECT_TRUE(trianglesIntersect(p1, q1, r1, {0.5, 0.5, 0}, {1, 0.5, 0}, {0.5, 1, 0}));
    // The first triangle standing upright (perpendicular to xy).
    const Point3 u1(0, 0, 0), u2(4, 0, 0), u3(0, 0, 4);
    EXPECT_TRUE(trianglesIntersect(u1, u2, u3, {1, -1, 0.5}, {1, 1, 0.5}, {1.5, 1, 1.5}));
    EXPECT_FALSE(trianglesIntersect(u1, u2, u3, {5, -1, 5}, {5, 1, 5}, {6, 1, 6}));
    EXPECT_TRUE(coplanarTrianglesIntersect({0, 0, 1}, p1, q1, r1, {1, 1, 0}, {2, 1, 0}, {1, 2, 0}));
}

TEST(PolygonMeasuresTest, AreasAndNormals) {
    const Point3 o(0, 0, 0), x(1, 0, 0), y(0, 1, 0);
    EXPECT_DOUBLE_EQ(triangleArea(o, x, y), 0.5);
    Point3 n;
    triangleNormal(n, o, x, y);
    EXPECT_TRUE(near(n, {0, 0, 1}));
    triangleNormal(n, o, y, x);
    EXPECT_TRUE(near(n, {0, 0, -1}));
    triangleNormal(n, o, x, {2, 0, 0});
    EXPECT_EQ(n, Point3());
    const std::vector<Point3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    quadrangleNormal(n, square[0], square[1], square[2], square[3]);
    EXPECT_TRUE(near(n, {0, 0, 1}));
    polygonNormal(n, square);
    EXPECT_TRUE(near(n, {0, 0, -1}));
    EXPECT_DOUBLE_EQ(quadrangleArea(square[0], square[1], square[2], square[3]), 1);
    EXPECT_DOUBLE_EQ(polygonArea(square), 1);
    EXPECT_EQ(polygonArea({}), -1);
    EXPECT_EQ(polygonArea({o, x}), 0);
    const std::vector<Point3> lShape = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    EXPECT_DOUBLE_EQ(polygonArea(lShape), 3);
    // A concave quadrangle: the split along the diagonal through its reflex
    // corner gives its area, the other split counts a triangle twice.
    EXPECT_DOUBLE_EQ(polygonArea({{0, 0, 0}, {2, 1, 0}, {0, 2, 0}, {1, 1, 0}}), 1);
    EXPECT_DOUBLE_EQ(polygonArea2D({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 1);
    EXPECT_EQ(polygonArea2D({{0, 0}, {1, 0}}), 0);

    circumcenter(n, {0, 0, 0}, {2, 0, 0}, {0, 2, 0});
    EXPECT_TRUE(near(n, {1, 1, 0}));
    EXPECT_NEAR(circumradius({0, 0, 0}, {2, 0, 0}, {0, 2, 0}), std::sqrt(2.0), 1e-12);
    EXPECT_EQ(circumradius({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), 1e12);
}

TEST(PolygonMeasuresTest, AngleDeviationsAndDiagonals) {
    const std::vector<Point3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    double min = 0, max = 0;
    EXPECT_NEAR(polygonAngleDeviation(square, &min, &max), 0, 1e-12);
    EXPECT_NEAR(min, pi / 2, 1e-12);
    EXPECT_NEAR(max, pi / 2, 1e-12);
    EXPECT_EQ(polygonAngleDeviation({}, &min, &max), 0);
    EXPECT_EQ(min, 2 * pi);
    EXPECT_EQ(max, 0);
    // Arrow-heads: the corner at the notch is straight, then reflex.
    polygonSignedAngleDeviation({0, 0, -1}, {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 2, 0}}, &min, &max);
    EXPECT_NEAR(max, pi, 1e-12);
    polygonSignedAngleDeviation({0, 0, -1}, {{0, 0, 0}, {2, 0, 0}, {0.5, 0.5, 0}, {0, 2, 0}}, &min, &max);
    EXPECT_NEAR(max, 2 * pi - std::acos(-0.6), 1e-12);
    // Unsigned, the same reflex corner reads as its supplement.
    polygonAngleDeviation({{0, 0, 0}, {2, 0, 0}, {0.5, 0.5, 0}, {0, 2, 0}}, &min, &max);
    EXPECT_NEAR(max, std::acos(-0.6), 1e-12);

    const Point3 up(0, 0, 1);
    EXPECT_FALSE(preferredQuadrangleDiagonal(square[0], square[1], square[2], square[3], up, up, up, up));
    // A quadrangle folded along p0-p2 whose vertex normals follow the fold.
    const Point3 p0(0, 0, 0), p1(1, 0, 0.5), p2(1, 1, 0), p3(0, 1, 0.5);
    Point3 n1, n3;
    triangleNormal(n1, p0, p1, p2);
    triangleNormal(n3, p0, p2, p3);
    const Point3 mid = (n1 + n3).normalized();
    EXPECT_TRUE(preferredQuadrangleDiagonal(p0, p1, p2, p3, mid, n1, mid, n3));
}

} // namespace
} // namespace Ormel::Geom
