// NURBS and Bezier curves: construction and its refusals, reversal,
// elevation, periodic evaluation, sub-curves; and the cubic interpolation
// against a dense solve of the same conditions.

#include "CADTestSupport.h"

#include "CAD/BSpline/CubicCurveInterpolator.h"
#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/ExceptionCAD.h"
#include "Core/Events/Receiver.h"
#include "ErrorMessages.h"

#include <Eigen/Dense>

#include <memory>
#include <random>

namespace Ormel::CAD {
namespace {

using Testing::CADSession;
using Tests::messageOf;

class NURBS : public CADSession {};

TEST_F(NURBS, PolesWeightsAndBounds) {
    auto* curve = new NURBSCurve(2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1, 2, 1});
    const PoleRow& poles = curve->getHomogeneousPoles();
    EXPECT_EQ(poles[1].x, 2);
    EXPECT_EQ(poles[1].y, 2);
    EXPECT_EQ(poles[1].w, 2);
    EXPECT_EQ(curve->getPoles()[1], Geom::Point3(1, 1, 0));
    EXPECT_EQ(curve->getWeights(), (std::vector<double>{1, 2, 1}));
    EXPECT_TRUE(curve->isRational());
    EXPECT_FALSE((new NURBSCurve(2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {}))->isRational());
    EXPECT_FALSE((new NURBSCurve(2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {3, 3, 3}))->isRational());
    auto* wide = new NURBSCurve(2, {0, 0, 0, 0.5, 2, 2, 2}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 3, 0}}, {});
    EXPECT_EQ(wide->getBounds().min, 0);
    EXPECT_EQ(wide->getBounds().max, 2);
}

TEST_F(NURBS, MalformedDefinitionsAreRefusedAtConstruction) {
    const std::vector<Geom::Point3> four{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}};
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"negative degree", [&] { new NURBSCurve(-1, {0, 1, 2, 3}, four, {}); }},
        {"6 knots for 4 cubic poles", [&] { new NURBSCurve(3, {0, 0, 0, 1, 1, 1}, four, {}); }},
        {"decreasing knots", [&] { new NURBSCurve(3, {0, 0, 0, 0, 1, 1, 0.5, 1}, four, {}); }},
        {"weights of another count", [&] { new NURBSCurve(3, {0, 0, 0, 0, 1, 1, 1, 1}, four, {1, 1}); }},
        {"zero weight", [&] { new NURBSCurve(3, {0, 0, 0, 0, 1, 1, 1, 1}, four, {1, 0, 1, 1}); }},
        {"infinite pole",
         [&] { new NURBSCurve(1, {0, 0, 1, 1}, {{0, 0, 0}, {HUGE_VAL, 0, 0}}, {}); }},
        {"fewer poles than the order", [&] { new NURBSCurve(3, {0, 0, 1}, {{0, 0, 0}}, {}); }},
        {"Bezier of no point", [&] { new BezierCurve(std::vector<Geom::Point3>{}); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf<ExceptionCAD>(c.make), "Malformed BSpline") << c.name;
}

TEST_F(NURBS, ReversalMapsTheParameter) {
    auto* curve = new NURBSCurve(2, {0, 0, 0, 1, 3, 6, 6, 6}, {{0, 0, 0}, {1, 2, 0}, {3, 1, 0}, {4, 4, 1}, {6, 0, 0}},
                                 {1, 2, 1, 0.5, 1});
    std::unique_ptr<Curve> reversed(curve->createReversedCurve(1e-6));
    auto* r = static_cast<NURBSCurve*>(reversed.get());
    EXPECT_EQ(r->getKnots(), (std::vector<double>{0, 0, 0, 3, 5, 6, 6, 6}));
    for (double t = 0; t <= 6; t += 0.25)
        EXPECT_TRUE(r->evaluate(t).isEqual(curve->evaluate(6 - t), 1e-12)) << t;
    auto* bezier = new BezierCurve({{0, 0, 0}, {1, 3, 0}, {4, 0, 1}});
    EXPECT_EQ(bezier->getDegree(), 2);
    EXPECT_EQ(bezier->getKnots(), (std::vector<double>{0, 0, 0, 1, 1, 1}));
    std::unique_ptr<Curve> back(bezier->createReversedCurve(1e-6));
    EXPECT_EQ(back->getTypeName(), "BezierCurve");
    for (double t = 0; t <= 1; t += 0.125)
        EXPECT_TRUE(back->evaluate(t).isEqual(bezier->evaluate(1 - t), 1e-12));
}

TEST_F(NURBS, ElevationKeepsTheShapeAndAnnouncesTheDegree) {
    auto* bezier = new BezierCurve({{0, 0, 0}, {1, 3, 0}, {4, 0, 1}});
    EXPECT_EQ(messageOf<ExceptionCAD>([&] { bezier->elevateDegree(2); }), "degree must be superior to the original");
    const std::vector<Geom::Point3> before = bezier->evaluateMany(bezier->uniformParameters(50));
    bezier->elevateDegree(4);
    EXPECT_EQ(bezier->getDegree(), 4);
    EXPECT_EQ(bezier->getKnots(), (std::vector<double>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1}));
    const std::vector<Geom::Point3> after = bezier->evaluateMany(bezier->uniformParameters(50));
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(before[i].isEqual(after[i], 1e-12));
    std::vector<Core::PropertyHandle> handles;
    bezier->listProperties(handles);
    EXPECT_EQ(handles.back().getValueAsString(), "4");
}

TEST_F(NURBS, PeriodicEvaluationWrapsByWholePeriods) {
    auto* curve = new NURBSCurve(2, {0, 0, 0, 1, 2, 2, 2}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {0, 0, 0}}, {});
    curve->setPeriodic(true);
    double period = 0;
    EXPECT_TRUE(curve->isPeriodic(&period));
    EXPECT_EQ(period, 2);
    EXPECT_TRUE(curve->evaluate(2.5).isEqual(curve->evaluate(0.5), 1e-12));
    EXPECT_TRUE(curve->evaluate(-1.5).isEqual(curve->evaluate(0.5), 1e-12));
    EXPECT_TRUE(curve->evaluate(1e9 + 0.5).isEqual(curve->evaluate(0.5), 1e-6));
}

TEST_F(NURBS, SubCurvesKeepTheShapeOverTheirInterval) {
    auto* quadratic = new NURBSCurve(2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {2, 4, 0}, {4, 0, 0}}, {});
    std::unique_ptr<NURBSCurve> half(quadratic->toNURBS({0, 0.5}));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->getKnots(), (std::vector<double>{0, 0, 0, 0.5, 0.5, 0.5}));
    EXPECT_TRUE(half->getPoles()[1].isEqual({1, 2, 0}));
    EXPECT_TRUE(half->getPoles()[2].isEqual(quadratic->evaluate(0.5)));
    EXPECT_EQ(quadratic->toNURBS({0.3, 0.3}), nullptr);
    EXPECT_EQ(quadratic->toNURBS({1e12, -1e12}), nullptr);
    std::unique_ptr<NURBSCurve> same(quadratic->toNURBS({0, 1}));
    EXPECT_EQ(same->getKnots(), quadratic->getKnots());

    auto* cubic = new NURBSCurve(3, {0, 0, 0, 0, 0.25, 0.6, 1, 1, 1, 1},
                                 {{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 1, 0}, {4, 3, -1}, {5, 0, 0}}, {1, 2, 1, 1, 0.5, 1});
    std::unique_ptr<NURBSCurve> piece(cubic->toNURBS({0.1, 0.7}));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getKnots().size(), cubic->getKnots().size());
    EXPECT_EQ(piece->getBounds().min, 0.1);
    EXPECT_EQ(piece->getBounds().max, 0.7);
    for (double t = 0.1; t <= 0.7; t += 0.01)
        EXPECT_TRUE(piece->evaluate(t).isEqual(cubic->evaluate(t), 1e-12)) << t;
}

// The interpolation conditions solved densely: the Bessel end poles, then
// one row per interior point with basis values from the Cox-de Boor
// recursion written out here.
double coxDeBoor(const std::vector<double>& knots, int i, int p, double u) {
    if (p == 0)
        return knots[i] <= u && u < knots[i + 1] ? 1.0 : 0.0;
    double value = 0;
    if (knots[i + p] > knots[i])
        value += (u - knots[i]) / (knots[i + p] - knots[i]) * coxDeBoor(knots, i, p - 1, u);
    if (knots[i + p + 1] > knots[i + 1])
        value += (knots[i + p + 1] - u) / (knots[i + p + 1] - knots[i + 1]) * coxDeBoor(knots, i + 1, p - 1, u);
    return value;
}

TEST_F(NURBS, InterpolationEqualsADenseSolveAndMeetsEveryPoint) {
    std::mt19937 random(118);
    std::uniform_real_distribution<double> coordinate(-5, 5);
    std::uniform_real_distribution<double> step(0.1, 2);
    for (int n : {3, 4, 7, 40}) {
        std::vector<Geom::Point3> points;
        std::vector<double> parameters;
        double t = 0;
        for (int i = 0; i < n; ++i) {
            points.push_back({coordinate(random), coordinate(random), coordinate(random)});
            parameters.push_back(t);
            t += step(random);
        }
        CubicCurveInterpolator interpolator(points, parameters);
        int degree = 0;
        std::vector<Geom::Point3> poles;
        std::vector<double> knots;
        interpolator.computePoles(degree, poles, knots);
        ASSERT_EQ(poles.size(), static_cast<std::size_t>(n + 2));
        std::unique_ptr<NURBSCurve> curve(interpolator.interpolate());
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(curve->evaluate(parameters[i]).isEqual(points[i], 1e-9)) << n << " " << i;

        Eigen::MatrixXd system = Eigen::MatrixXd::Zero(n, n);
        Eigen::MatrixXd right(n, 3);
        system(0, 0) = 1;
        system(n - 1, n - 1) = 1;
        right.row(0) << poles[1].x, poles[1].y, poles[1].z;
        right.row(n - 1) << poles[n].x, poles[n].y, poles[n].z;
        for (int k = 1; k <= n - 2; ++k) {
            for (int j = 0; j < n; ++j)
                system(k, j) = coxDeBoor(knots, j + 1, 3, parameters[k]);
            right.row(k) << points[k].x, points[k].y, points[k].z;
        }
        const Eigen::MatrixXd solution = system.fullPivLu().solve(right);
        for (int k = 0; k < n; ++k)
            EXPECT_TRUE(poles[k + 1].isEqual({solution(k, 0), solution(k, 1), solution(k, 2)}, 1e-9)) << n << " " << k;
        // The end tangents are those of the parabolas through the end points:
        // the parabola through (t0, Q0), (t1, Q1), (t2, Q2) has this slope at t0.
        const double h1 = parameters[1] - parameters[0];
        const double h2 = parameters[2] - parameters[1];
        const Geom::Point3 slope = (points[1] - points[0]) / h1 * ((2 * h1 + h2) / (h1 + h2)) -
                                   (points[2] - points[1]) / h2 * (h1 / (h1 + h2));
        Geom::Point3 d1;
        curve->evaluate(parameters[0], &d1);
        EXPECT_TRUE(d1.isEqual(slope, 1e-9)) << n;
    }
}

TEST_F(NURBS, InterpolationOfFewAndDuplicatePoints) {
    std::unique_ptr<NURBSCurve> line(CubicCurveInterpolator({{0, 0, 0}, {3, 3, 0}}, {1, 2}).interpolate());
    EXPECT_EQ(line->getKnots(), (std::vector<double>{1, 1, 1, 1, 2, 2, 2, 2}));
    EXPECT_TRUE(line->getPoles()[1].isEqual({1, 1, 0}));
    // A repeated point and a repeated parameter are dropped; a closing point is kept.
    int degree = 0;
    std::vector<Geom::Point3> poles;
    std::vector<double> knots;
    CubicCurveInterpolator({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 0}, {5, 5, 5}, {0, 0, 0}}, {0, 1, 2, 3, 3, 4})
        .computePoles(degree, poles, knots);
    EXPECT_EQ(knots, (std::vector<double>{0, 0, 0, 0, 1, 3, 4, 4, 4, 4}));
    EXPECT_EQ(messageOf<ExceptionCAD>([] { CubicCurveInterpolator({{0, 0, 0}}, {0, 1}); }),
              "The number of points and the number of parameters is different");
    EXPECT_EQ(messageOf<ExceptionCAD>([] { CubicCurveInterpolator({{1, 1, 1}, {1, 1, 1}}, {0, 0}).interpolate(); }),
              "Unable to interpolate fewer than two distinct points");
    EXPECT_EQ(messageOf<ExceptionCAD>([] { CubicCurveInterpolator({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 2, 1}).interpolate(); }),
              "Interpolation parameters must increase");
}

} // namespace
} // namespace Ormel::CAD
