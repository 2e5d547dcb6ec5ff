// The B-spline toolkit: evaluation against de Casteljau, knot insertion,
// Bezier decomposition and degree elevation of clamped, unclamped and
// full-multiplicity splines, knot vectors and break parameters.

#include "CADTestSupport.h"

#include "CAD/BSpline/BSplineToolkit.h"
#include "CAD/ExceptionCAD.h"
#include "ErrorMessages.h"

#include <random>
#include <string>

namespace Ormel::CAD {
namespace {

using Geom::Point4;

Point4 lerp(const Point4& a, const Point4& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

// de Casteljau on one Bezier piece, over its own interval.
Point4 deCasteljau(std::vector<Point4> poles, double t) {
    for (std::size_t level = 1; level < poles.size(); ++level)
        for (std::size_t i = 0; i + level < poles.size(); ++i)
            poles[i] = lerp(poles[i], poles[i + 1], t);
    return poles[0];
}

double gap(const Point4& a, const Point4& b) {
    return std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z), std::fabs(a.w - b.w)});
}

struct Spline {
    std::string name;
    int degree;
    std::vector<double> knots;
    PoleRow poles;
};

PoleRow randomPoles(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(-3, 3);
    std::uniform_real_distribution<double> weight(0.5, 2);
    PoleRow poles;
    for (std::size_t i = 0; i < count; ++i) {
        const double w = weight(random);
        poles.push_back({coordinate(random) * w, coordinate(random) * w, coordinate(random) * w, w});
    }
    return poles;
}

std::vector<Spline> splines() {
    return {
        {"clamped cubic", 3, {0, 0, 0, 0, 0.2, 0.5, 0.5, 0.9, 1, 1, 1, 1}, randomPoles(8, 1)},
        {"unclamped quadratic", 2, {0, 1, 2, 3, 4, 5, 6, 7}, randomPoles(5, 2)},
        // What composite conversions make: two quadratic pieces joined by a
        // knot of full multiplicity.
        {"full multiplicity", 2, {0, 0, 0, 1, 1, 1, 2, 2, 2}, randomPoles(6, 3)},
        {"unclamped cubic", 3, {-1, -0.5, 0, 0.3, 0.6, 1, 1.5, 2, 2.2, 3}, randomPoles(6, 4)},
        {"degree 1", 1, {0, 0, 1, 2, 2}, randomPoles(3, 5)},
    };
}

std::vector<double> sampleDomain(const std::vector<double>& knots, int degree, std::size_t poleCount, int count) {
    const double lo = knots[degree];
    const double hi = knots[poleCount];
    std::vector<double> parameters;
    for (int i = 0; i < count; ++i)
        parameters.push_back(lo + (hi - lo) * i / (count - 1));
    return parameters;
}

TEST(BSplineToolkit, DecompositionAndElevationKeepEveryCurve) {
    for (const Spline& s : splines()) {
        const std::vector<double> parameters = sampleDomain(s.knots, s.degree, s.poles.size(), 1000);
        PoleRow pieces = s.poles;
        std::vector<double> pieceKnots = s.knots;
        decomposeIntoBezier(pieces, pieceKnots);
        PoleRow elevated = s.poles;
        std::vector<double> elevatedKnots = s.knots;
        elevateBSplineDegree(elevated, elevatedKnots);
        ASSERT_EQ(elevatedKnots.size(), elevated.size() + s.degree + 2) << s.name;
        for (double u : parameters) {
            const Point4 expected = evaluateHomogeneousBSpline(s.degree, s.knots, s.poles, u);
            EXPECT_LE(gap(evaluateHomogeneousBSpline(s.degree, pieceKnots, pieces, u), expected), 1e-12) << s.name << " " << u;
            EXPECT_LE(gap(evaluateHomogeneousBSpline(s.degree + 1, elevatedKnots, elevated, u), expected), 1e-12)
                << s.name << " " << u;
        }
        // Each piece of the decomposition is a Bezier piece: de Casteljau on
        // its degree + 1 poles gives the spline over its span.
        std::vector<double> values;
        for (double k : pieceKnots)
            if (values.empty() || k != values.back())
                values.push_back(k);
        int last = -1;
        for (std::size_t span = 0; span + 1 < values.size(); ++span) {
            last += knotMultiplicity(values[span], pieceKnots);
            const PoleRow piece(pieces.begin() + (last - s.degree), pieces.begin() + last + 1);
            for (double f : {0.0, 0.25, 0.5, 0.8, 1.0}) {
                const double u = values[span] + f * (values[span + 1] - values[span]);
                if (f == 0.0 && span > 0)
                    continue; // a knot belongs to the span on its left
                EXPECT_LE(gap(deCasteljau(piece, f), evaluateHomogeneousBSpline(s.degree, s.knots, s.poles, u)), 1e-12)
                    << s.name << " span " << span << " at " << f;
            }
        }
    }
}

TEST(BSplineToolkit, ElevatingAQuadraticBezier) {
    PoleRow poles{{0, 0, 0, 1}, {3, 3, 0, 1}, {6, 0, 0, 1}};
    std::vector<double> knots{0, 0, 0, 1, 1, 1};
    elevateBSplineDegree(poles, knots);
    EXPECT_EQ(knots, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    ASSERT_EQ(poles.size(), 4u);
    EXPECT_LE(gap(poles[1], {2, 2, 0, 1}), 1e-15);
    EXPECT_LE(gap(poles[2], {4, 2, 0, 1}), 1e-15);
}

TEST(BSplineToolkit, KnotInsertionAndItsRefusals) {
    PoleGrid grid{{{0, 0, 0, 1}, {1, 2, 0, 1}, {2, 0, 0, 1}}};
    std::vector<double> knots{0, 0, 0, 1, 1, 1};
    const PoleRow original = grid[0];
    insertKnotInRows(0.5, grid, knots);
    EXPECT_EQ(knots, (std::vector<double>{0, 0, 0, 0.5, 1, 1, 1}));
    ASSERT_EQ(grid[0].size(), 4u);
    for (double u = 0; u <= 1; u += 0.01)
        EXPECT_LE(gap(evaluateHomogeneousBSpline(2, knots, grid[0], u),
                      evaluateHomogeneousBSpline(2, {0, 0, 0, 1, 1, 1}, original, u)),
                  1e-14);
    using Tests::messageOf;
    EXPECT_EQ(messageOf<ExceptionCAD>([&] { insertKnotInRows(2, grid, knots); }),
              "cannot add a knot after the final knot");
    PoleGrid empty;
    EXPECT_EQ(messageOf<ExceptionCAD>([&] { insertKnotInRows(0.5, empty, knots); }), "poles vector is empty");
    // Before the domain, or at an end of full multiplicity, the combination
    // would reach outside the poles.
    PoleGrid unclamped{randomPoles(4, 9)};
    std::vector<double> uniform{0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(messageOf<ExceptionCAD>([&] { insertKnotInRows(0.5, unclamped, uniform); }),
              "cannot add a knot outside the spline's domain");
    EXPECT_EQ(messageOf<ExceptionCAD>([&] { insertKnotInRows(1, grid, knots); }),
              "cannot add a knot outside the spline's domain");
}

TEST(BSplineToolkit, EvaluationClampsAndRefusesMalformedSplines) {
    const PoleRow poles{{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 1, 0, 1}, {3, 0, 0, 1}};
    const std::vector<double> knots{0, 0, 0, 0, 1, 1, 1, 1};
    EXPECT_LE(gap(evaluateHomogeneousBSpline(3, knots, poles, 0), poles[0]), 0);
    EXPECT_LE(gap(evaluateHomogeneousBSpline(3, knots, poles, 1), poles[3]), 1e-15);
    EXPECT_LE(gap(evaluateHomogeneousBSpline(3, knots, poles, -0.5), poles[0]), 0);
    EXPECT_LE(gap(evaluateHomogeneousBSpline(3, knots, poles, 1.5), poles[3]), 1e-15);
    using Tests::messageOf;
    for (const std::vector<double>& bad : {std::vector<double>{0, 0, 0, 1, 1, 1, 1}, std::vector<double>{}})
        EXPECT_EQ(messageOf<ExceptionCAD>([&] { evaluateHomogeneousBSpline(3, bad, poles, 0.5); }), "Malformed BSpline");
    EXPECT_EQ(messageOf<ExceptionCAD>([&] { evaluateHomogeneousBSpline(-1, {0, 0, 1}, poles, 0.5); }),
              "Malformed BSpline");
}

TEST(BSplineToolkit, RationalDerivativesMatchDifferencesAndUnitWeights) {
    const std::vector<double> knots{0, 0, 0, 0.4, 1, 1, 1};
    const PoleRow rational{{0, 0, 0, 1}, {2, 4, 0, 2}, {1.5, 0.5, 1, 0.5}, {3, 0, 0, 1}};
    const double h = 1e-5;
    for (double u : {0.1, 0.3, 0.7, 0.95}) {
        Geom::Point3 d1, d2;
        evaluateRationalCurve(2, knots, rational, u, &d1, &d2);
        const Geom::Point3 before = evaluateRationalCurve(2, knots, rational, u - h);
        const Geom::Point3 after = evaluateRationalCurve(2, knots, rational, u + h);
        const Geom::Point3 here = evaluateRationalCurve(2, knots, rational, u);
        EXPECT_LE(((after - before) / (2 * h) - d1).length(), 1e-6);
        EXPECT_LE(((after - here * 2 + before) / (h * h) - d2).length(), 1e-3);
    }
    // All weights 1: the homogeneous curve's coordinates, derivatives too.
    const PoleRow plain{{0, 0, 0, 1}, {1, 2, 0, 1}, {3, 1, 1, 1}, {4, 0, 0, 1}};
    for (double u : {0.0, 0.4, 0.77}) {
        Geom::Point3 d1, d2;
        Point4 h1, h2;
        const Geom::Point3 p = evaluateRationalCurve(2, knots, plain, u, &d1, &d2);
        const Point4 q = evaluateHomogeneousBSpline(2, knots, plain, u, &h1, &h2);
        EXPECT_TRUE(p.isEqual({q.x, q.y, q.z}));
        EXPECT_TRUE(d1.isEqual({h1.x, h1.y, h1.z}));
        EXPECT_TRUE(d2.isEqual({h2.x, h2.y, h2.z}));
    }
    // At a knot of multiplicity equal to the degree the left piece answers.
    const std::vector<double> kinked{0, 0, 0, 0.5, 0.5, 1, 1, 1};
    const PoleRow corner{{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {2, 1, 0, 1}, {2, 2, 0, 1}};
    Geom::Point3 d1;
    evaluateRationalCurve(2, kinked, corner, 0.5, &d1);
    EXPECT_TRUE(d1.isEqual({4, 0, 0}));
}

TEST(BSplineToolkit, KnotVectorsBreaksAndMultiplicities) {
    EXPECT_EQ(makeUniformClampedKnots(2, 5, 0, 1), (std::vector<double>{0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1}));
    EXPECT_EQ(makeUniformClampedKnots(3, 4, 0, 1), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    const std::vector<double> simple{0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    EXPECT_EQ(computeBreakParameters(3, simple, 0, 1, 3), std::vector<double>{0.5});
    EXPECT_TRUE(computeBreakParameters(3, simple, 0, 1, 2).empty());
    const std::vector<double> triple{0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1};
    EXPECT_EQ(computeBreakParameters(3, triple, 0, 1, 1), std::vector<double>{0.5});
    EXPECT_TRUE(computeBreakParameters(3, triple, 0.6, 1, 1).empty());
    EXPECT_EQ(knotMultiplicity(0.5, triple), 3);
    EXPECT_EQ(knotMultiplicity(0.5 + 1e-13, triple), 3);

    std::vector<std::vector<double>> values, d1;
    computeBasisMatrix(2, {0, 0, 0, 0.5, 1, 1, 1}, {0, 0.25, 1}, values, &d1);
    ASSERT_EQ(values.size(), 3u);
    for (const std::vector<double>& row : values) {
        double sum = 0;
        for (double v : row)
            sum += v;
        EXPECT_NEAR(sum, 1.0, 1e-15); // partition of unity
    }
    EXPECT_DOUBLE_EQ(values[0][0], 1.0);
    EXPECT_DOUBLE_EQ(values[2][3], 1.0);

    std::vector<Geom::Point2> pairs;
    for (int i = 0; i <= 10; ++i)
        pairs.push_back({i * 0.1, 1 - i * 0.1});
    const std::vector<double> averaged = computeApproximationKnots(3, 6, true, pairs, false, false);
    ASSERT_EQ(averaged.size(), 10u);
    for (std::size_t i = 1; i < averaged.size(); ++i)
        EXPECT_GE(averaged[i], averaged[i - 1]);
    const std::vector<double> flagged = computeApproximationKnots(3, 6, false, pairs, true, true);
    ASSERT_EQ(flagged.size(), 10u);
    EXPECT_DOUBLE_EQ(flagged[4], 0.1); // the first value after the start
    for (std::size_t i = 1; i < flagged.size(); ++i)
        EXPECT_GE(flagged[i], flagged[i - 1]);
}

} // namespace
} // namespace Ormel::CAD
