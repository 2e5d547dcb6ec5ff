// Nearest-point projection: for each curve kind, random points land within
// the precision of the brute-force minimum over 10^5 curve samples; and the
// fixed projectionCases of the ellipse whose single Newton start found a far point.

#include "CADTestSupport.h"

#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/Curves/Analytic/CircleCurves.h"
#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Curves/Analytic/OpenConics.h"
#include "CAD/Curves/BoundedCurve.h"

#include <functional>
#include <random>
#include <string>

namespace Ormel::CAD {
namespace {

using Testing::CADSession;

class Projection : public CADSession {};

struct ProjectionCase {
    std::string name;
    std::function<Curve*()> make;
    Bounds1D bounds;
    int points;
};

TEST_F(Projection, RandomPointsReachTheBruteForceMinimumOnEveryCurveKind) {
    const Geom::Matrix4 placement = Geom::Matrix4::translation({1, -2, 0.5}) * Geom::Matrix4::rotation(0.7, {1, 1, 0});
    const double precision = 1e-6;
    const ProjectionCase projectionCases[] = {
        {"line", [] { return new LineCurve({1, 1, 1}, {0.5, -1, 2}); }, {-3, 3}, 2000},
        {"segment", [] { return new SegmentCurve({0, 0, 0}, {2, 1, -1}); }, {0, 1}, 2000},
        {"circle", [&] { return new CircleCurve(1.5, placement); }, {0, 2 * M_PI}, 2000},
        {"ellipse 3 x 1", [] { return new EllipseCurve(3, 1, Geom::Matrix4()); }, {0, 2 * M_PI}, 2000},
        {"placed ellipse", [&] { return new EllipseCurve(0.5, 2, placement); }, {0, 2 * M_PI}, 2000},
        {"parabola", [&] { return new ParabolaCurve(0.4, placement); }, {-3, 3}, 2000},
        {"hyperbola", [] { return new HyperbolaCurve(2, 1, Geom::Matrix4()); }, {-2, 2}, 2000},
        {"NURBS",
         [] {
             return new NURBSCurve(3, {0, 0, 0, 0, 0.3, 0.5, 0.5, 0.8, 1, 1, 1, 1},
                                   {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 1, 0}, {4, 3, -1}, {5, 0, 0}, {6, 1, 1},
                                    {7, 0, 0}},
                                   {1, 2, 1, 0.5, 1, 1, 3, 1});
         },
         {0, 1}, 2000},
        {"Bezier", [] { return new BezierCurve({{0, 0, 0}, {1, 3, 0}, {3, -2, 1}, {4, 1, 0}}); }, {0, 1}, 2000},
    };
    std::mt19937 random(54);
    std::uniform_real_distribution<double> coordinate(-4, 4);
    for (const ProjectionCase& c : projectionCases) {
        Curve* curve = c.make();
        Curve* limited = curve->isLimited() ? curve : new BoundedCurve(curve, c.bounds);
        std::vector<Geom::Point3> points;
        for (int i = 0; i < c.points; ++i)
            points.push_back({coordinate(random), coordinate(random), coordinate(random) * 0.25});
        std::vector<Geom::Point3> projected;
        const std::vector<double> parameters = curve->projectPoints(c.bounds, points, precision, &projected);
        ASSERT_EQ(parameters.size(), points.size()) << c.name;
        const Testing::SampledCurve samples(*limited, c.bounds);
        int misses = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double found = points[i].distance(projected[i]);
            // The projected point is the curve point at the parameter.
            EXPECT_LE(projected[i].distance(curve->evaluate(parameters[i])), 1e-9) << c.name;
            EXPECT_TRUE(c.bounds.contains(parameters[i], 1e-9)) << c.name << " " << parameters[i];
            if (found > samples.distance(points[i]) + precision)
                ++misses;
        }
        EXPECT_EQ(misses, 0) << c.name;
    }
}

TEST_F(Projection, EllipseReturnsTheNearestStationaryPointInOnePeriod) {
    auto* ellipse = new EllipseCurve(3, 1, Geom::Matrix4());
    std::mt19937 random(41);
    std::uniform_real_distribution<double> coordinate(-5, 5);
    const Testing::SampledCurve samples(*ellipse, {0, 2 * M_PI});
    int misses = 0;
    for (int i = 0; i < 2000; ++i) {
        const Geom::Point3 point{coordinate(random), coordinate(random), 0};
        Geom::Point3 projected;
        const double t = ellipse->projectPoint(point, 1e-6, &projected);
        EXPECT_GE(t, 0.0);
        EXPECT_LT(t, 2 * M_PI);
        if (point.distance(projected) > samples.distance(point) + 1e-9)
            ++misses;
    }
    EXPECT_EQ(misses, 0);
    // Points on the axes, inside and outside, and the centre.
    struct Fixed {
        Geom::Point3 point;
        double parameter;
    };
    for (const Fixed f : {Fixed{{0, 5, 0}, M_PI / 2}, Fixed{{4, 0, 0}, 0}, Fixed{{-4, 0, 0}, M_PI},
                          Fixed{{0, -0.5, 0}, 3 * M_PI / 2}, Fixed{{2.116, -0.272, 0}, 5.56716}})
        EXPECT_NEAR(ellipse->projectPoint(f.point, 1e-6, nullptr), f.parameter, 1e-5) << f.point.toString();
    // Inside near the major axis the nearest points leave the axis.
    const double t = ellipse->projectPoint({1, 0, 0}, 1e-6, nullptr);
    EXPECT_NEAR(std::cos(t), 1.0 * 3 / (9 - 1), 1e-9);
}

TEST_F(Projection, ClosedFormsOfTheAnalyticCurves) {
    auto* line = new LineCurve({0, 0, 0}, {2, 0, 0});
    EXPECT_DOUBLE_EQ(line->projectPoint({3, 7, 0}, 1e-6, nullptr), 1.5);
    auto* flat = new LineCurve({1, 2, 3}, {0, 0, 0});
    Geom::Point3 projected;
    EXPECT_EQ(flat->projectPoint({5, 5, 5}, 1e-6, &projected), 0.0);
    EXPECT_EQ(projected, Geom::Point3(1, 2, 3));

    auto* circle = new CircleCurve(2, Geom::Matrix4());
    EXPECT_NEAR(circle->projectPoint({0, -3, 0}, 1e-6, &projected), 3 * M_PI / 2, 1e-12);
    EXPECT_TRUE(projected.isEqual({0, -2, 0}));
    EXPECT_NEAR(circle->projectPoint({0, 0, 4}, 1e-6, &projected), M_PI / 2, 1e-12);
    EXPECT_TRUE(projected.isEqual({0, 0, 0}));
    // Bounded projection wraps into the bounds by whole periods.
    EXPECT_NEAR(circle->projectPointInBounds({2 * M_PI, 4 * M_PI}, {2, 0.001, 0}, 1e-6, nullptr), 2 * M_PI + 0.0005,
                1e-6);

    auto* parabola = new ParabolaCurve(1, Geom::Matrix4());
    EXPECT_NEAR(parabola->projectPoint({5, 0.1, 0}, 1e-6, nullptr), 2.1269, 1e-4);
    auto* degenerate = new ParabolaCurve(0, Geom::Matrix4());
    EXPECT_DOUBLE_EQ(degenerate->projectPoint({3, 0.25, 0}, 1e-6, nullptr), 0.25);

    auto* hyperbola = new HyperbolaCurve(2, 1, Geom::Matrix4());
    EXPECT_NEAR(hyperbola->projectPoint(hyperbola->evaluate(0.5), 1e-6, nullptr), 0.5, 1e-9);
    EXPECT_NEAR(hyperbola->projectPoint(hyperbola->evaluate(-0.5), 1e-6, nullptr), -0.5, 1e-6);
}

TEST_F(Projection, ProjectionOutsideTheBoundsStopsAtTheNearerEnd) {
    auto* segment = new SegmentCurve({0, 0, 0}, {1, 0, 0});
    EXPECT_NEAR(segment->projectPoint({-3, 1, 0}, 1e-6, nullptr), 0.0, 1e-12);
    EXPECT_NEAR(segment->projectPoint({7, 1, 0}, 1e-6, nullptr), 1.0, 1e-12);
    auto* bezier = new BezierCurve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    EXPECT_TRUE(bezier->projectPoints({}, 1e-6, nullptr).empty());
    // The centre of a rational quarter circle is at the same distance from
    // all of it: any parameter of the bounds will do, with its curve point.
    const double w = std::sqrt(0.5);
    auto* quarter = new NURBSCurve(2, {0, 0, 0, 1, 1, 1}, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, w, 1});
    Geom::Point3 projected;
    const double t = quarter->projectPoint({0, 0, 0}, 1e-6, &projected);
    EXPECT_TRUE(quarter->getBounds().contains(t, 0));
    EXPECT_NEAR(projected.length(), 1.0, 1e-12);
    EXPECT_TRUE(projected.isEqual(quarter->evaluate(t)));
}

} // namespace
} // namespace Ormel::CAD
