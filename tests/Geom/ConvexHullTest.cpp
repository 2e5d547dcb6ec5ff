#include "Geom/ConvexHull.h"
#include "Core/Exception.h"
#include "Geom/PolygonMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Ormel::Geom {
namespace {

using Face = ConvexHull::Face;
using Edge = std::pair<int32_t, int32_t>;

std::string computeError(const std::vector<Point3>& points) {
    ConvexHull hull(points);
    try {
        hull.compute();
    } catch (const Exception& e) {
        return e.getMessage();
    }
    return "";
}

std::map<Edge, int> directedEdges(const std::vector<Face>& faces) {
    std::map<Edge, int> edges;
    for (const Face& f : faces)
        for (int e = 0; e < 3; ++e)
            ++edges[{f[e], f[(e + 1) % 3]}];
    return edges;
}

// Every point lies on the inner side of every face plane, the faces close
// into a sphere-like surface (each directed edge once, with its reverse), and
// states and face counts agree with the faces.
void expectSolidHull(const ConvexHull& hull, double tolerance = 1e-9) {
    const std::vector<Point3>& points = hull.getPoints();
    const std::vector<Face>& faces = hull.getFaces();
    ASSERT_GE(faces.size(), 4u);
    for (const Face& f : faces) {
        Point3 normal;
        triangleNormal(normal, points[f[0]], points[f[1]], points[f[2]]);
        ASSERT_NEAR(normal.length(), 1.0, 1e-9);
        for (std::size_t p = 0; p < points.size(); ++p)
            ASSERT_LE(normal.dot(points[p] - points[f[0]]), tolerance) << "point " << p << " outside";
    }
    const std::map<Edge, int> edges = directedEdges(faces);
    for (const auto& [edge, count] : edges) {
        ASSERT_EQ(count, 1);
        ASSERT_EQ(edges.count({edge.second, edge.first}), 1u);
    }
    std::vector<int32_t> counts(points.size(), 0);
    for (const Face& f : faces)
        for (int32_t corner : f)
            ++counts[corner];
    int vertices = 0;
    for (std::size_t p = 0; p < points.size(); ++p) {
        EXPECT_EQ(hull.getFaceCounts()[p], counts[p]) << p;
        EXPECT_EQ(hull.getPointStates()[p], counts[p] > 0 ? ConvexHull::OnHull : ConvexHull::Inner) << p;
        vertices += counts[p] > 0;
    }
    EXPECT_EQ(vertices - static_cast<int>(edges.size() / 2) + static_cast<int>(faces.size()), 2);
}

// A flat hull: pairs of opposite faces in one plane, whose outline encloses
// every point of the plane.
void expectFlatHull(const ConvexHull& hull, const Point3& planeNormal, double tolerance = 1e-9) {
    const std::vector<Point3>& points = hull.getPoints();
    std::vector<Face> front;
    for (const Face& f : hull.getFaces()) {
        Point3 normal;
        triangleNormal(normal, points[f[0]], points[f[1]], points[f[2]]);
        ASSERT_NEAR(std::fabs(normal.dot(planeNormal)), 1.0, 1e-9);
        if (normal.dot(planeNormal) > 0)
            front.push_back(f);
    }
    ASSERT_EQ(front.size() * 2, hull.getFaces().size());
    const std::map<Edge, int> edges = directedEdges(front);
    int outline = 0;
    for (const auto& [edge, count] : edges) {
        if (edges.count({edge.second, edge.first}))
            continue;
        ++outline;
        const Point3& a = points[edge.first];
        const Point3 outward = (points[edge.second] - a).cross(planeNormal).normalized();
        for (std::size_t p = 0; p < points.size(); ++p)
            ASSERT_LE(outward.dot(points[p] - a), tolerance) << "point " << p << " outside";
    }
    EXPECT_EQ(outline, static_cast<int>(front.size()) + 2);
}

TEST(ConvexHullTest, UnusableInput) {
    struct Case {
        std::vector<Point3> points;
        std::string message;
    };
    const Case cases[] = {
        {{}, "Not enough points to compute convex hull"},
        {{{0, 0, 0}, {1, 1, 1}}, "Not enough points to compute convex hull"},
        {{{0, 0, 2}, {1, 0, 2}, {0, 1, 2}}, "Unable to compute convex hull with planar data"},
        {{{0, 0, 2}, {1, 2, 2}, {3, 0, 2}, {2, 2, 2}, {5, 7, 2 + 1e-13}},
         "Unable to compute convex hull with planar data"},
        // Collinear, not along an axis.
        {{{0, 0, 0}, {1, 1, 1}, {3, 3, 3}, {2, 2, 2}}, "Error while intializing convex hull"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(computeError(c.points), c.message) << c.points.size();
}

TEST(ConvexHullTest, TriangleGivesItsTwoStartingFaces) {
    // Widest along x: lo 0, hi 1; 2 spans the largest triangle.
    ConvexHull hull({{0, 0, 0}, {4, 1, 2}, {1, 3, 1}});
    hull.compute();
    EXPECT_EQ(hull.getFaces(), (std::vector<Face>{{0, 1, 2}, {1, 0, 2}}));
    EXPECT_EQ(hull.getPointStates(), (std::vector<int32_t>{2, 2, 2}));
    EXPECT_EQ(hull.getFaceCounts(), (std::vector<int32_t>{2, 2, 2}));
}

TEST(ConvexHullTest, TetrahedronInnerPointAndDuplicate) {
    // Widest along z (equal extents favour z): lo 3, hi 1.
    ConvexHull hull({{0, 0, 1}, {0, 1, 4}, {4, 2, 2}, {1, 4, 0}, {1.2, 1.8, 1.8}, {0, 1, 4}});
    hull.compute();
    ASSERT_EQ(hull.getFaces().size(), 4u);
    EXPECT_EQ(hull.getPointStates(), (std::vector<int32_t>{2, 2, 2, 2, 1, 1}));
    EXPECT_EQ(hull.getFaceCounts(), (std::vector<int32_t>{3, 3, 3, 3, 0, 0}));
    expectSolidHull(hull);
}

// Points in the plane of the starting triangle but outside it, given before
// any point off that plane, still end on the hull.
TEST(ConvexHullTest, PointsInTheStartingPlaneAreNotLost) {
    ConvexHull hull({{0, 0, 0}, {10, -2, 0}, {5, 6, 0}, {5, -3, 0}, {12, 1, 0}, {5, 0, 4}});
    hull.compute();
    expectSolidHull(hull);
    EXPECT_EQ(hull.getPointStates(), (std::vector<int32_t>{2, 2, 2, 2, 2, 2}));
}

// A hexagon in a tilted plane, corners last, around points inside it: the
// hull is the hexagon covered on both sides.
TEST(ConvexHullTest, TiltedFlatSetGivesItsPolygon) {
    const Point3 u = Point3(1, 2, 0.5).normalized();
    const Point3 normal = u.cross(Point3(0.3, -0.2, 1)).normalized();
    const Point3 v = normal.cross(u);
    const Point3 centre(2, -1, 3);
    std::vector<Point3> points;
    std::mt19937 random(3);
    std::uniform_real_distribution<double> inside(-2, 2);
    for (int n = 0; n < 40; ++n)
        points.push_back(centre + u * inside(random) + v * inside(random));
    for (int n = 0; n < 6; ++n) {
        const double angle = n * std::numbers::pi / 3;
        points.push_back(centre + u * (5 * std::cos(angle)) + v * (5 * std::sin(angle)));
    }
    ConvexHull hull(points);
    hull.compute();
    expectFlatHull(hull, normal);
    EXPECT_EQ(hull.getFaces().size(), 8u);
    for (std::size_t p = 0; p < points.size(); ++p)
        EXPECT_EQ(hull.getPointStates()[p], p >= 40 ? ConvexHull::OnHull : ConvexHull::Inner) << p;
}

TEST(ConvexHullTest, RandomTiltedFlatSet) {
    const Point3 u = Point3(-3, 1, 2).normalized();
    const Point3 normal = u.cross(Point3(1, 1, 1)).normalized();
    const Point3 v = normal.cross(u);
    std::mt19937 random(11);
    std::normal_distribution<double> spread(0, 10);
    std::vector<Point3> points;
    for (int n = 0; n < 300; ++n)
        points.push_back(Point3(1, 2, 3) + u * spread(random) + v * spread(random));
    ConvexHull hull(points);
    hull.compute();
    expectFlatHull(hull, normal);
}

std::vector<Point3> randomInCube(std::mt19937& random) {
    std::uniform_real_distribution<double> coordinate(-5, 5);
    std::vector<Point3> points;
    for (int n = 0; n < 400; ++n)
        points.emplace_back(coordinate(random), coordinate(random), coordinate(random));
    return points;
}

std::vector<Point3> randomOnSphere(std::mt19937& random) {
    std::normal_distribution<double> coordinate(0, 1);
    std::vector<Point3> points;
    for (int n = 0; n < 300; ++n)
        points.push_back(Point3(coordinate(random), coordinate(random), coordinate(random)).normalized() * 3);
    return points;
}

// Many coplanar and collinear points: the corners, edges and faces of a cube.
std::vector<Point3> cubeLattice(std::mt19937& random) {
    std::vector<Point3> points;
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j)
            for (int k = 0; k <= 4; ++k)
                points.emplace_back(i, j, k);
    std::shuffle(points.begin(), points.end(), random);
    return points;
}

TEST(ConvexHullTest, RandomSetsGiveClosedHullsAroundEveryPoint) {
    struct Case {
        const char* name;
        std::vector<Point3> (*make)(std::mt19937&);
    };
    const Case cases[] = {{"cube", randomInCube}, {"sphere", randomOnSphere}, {"lattice", cubeLattice}};
    for (const Case& c : cases)
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(seed));
            std::mt19937 random(seed);
            ConvexHull hull(c.make(random));
            hull.compute();
            expectSolidHull(hull);
            if (std::string(c.name) == "sphere") {
                for (int32_t state : hull.getPointStates())
                    EXPECT_EQ(state, ConvexHull::OnHull);
            }
        }
}

TEST(ConvexHullTest, InvalidPointIndex) {
    ConvexHull hull({{0, 0, 0}, {1, 0, 0}, {0, 1, 1}});
    EXPECT_THROW(hull.addPoint(3), Exception);
    EXPECT_THROW(hull.addPoint(-1), Exception);
}

} // namespace
} // namespace Ormel::Geom
