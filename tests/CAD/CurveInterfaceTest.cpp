// The curve interface's shared parts: parameter intervals and their texts,
// periodic wrapping, sampling, discontinuities, referencers and the destroy
// cascade, and discretisations that always end.

#include "CADTestSupport.h"

#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/Curves/Analytic/CircleCurves.h"
#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Curves/BoundedCurve.h"
#include "CAD/ExceptionCAD.h"
#include "ErrorMessages.h"

#include <cmath>
#include <memory>
#include <string>

namespace Ormel::CAD {
namespace {

using Testing::CADSession;
using Tests::messageOf;

class CurveInterface : public CADSession {};

TEST(Bounds1DText, ReadsAndWritesLocaleFree) {
    struct Case {
        const char* text;
        bool parses;
        double min;
        double max;
    };
    const Case cases[] = {
        {"[0, 1]", true, 0, 1},          {"[2]", true, 2, 2},
        {"[1.#INF00, -1.#INF00]", true, 1e12, -1e12},
        {"[1, 2, 3]", false, 0, 0},      {"[]", false, 0, 0},
        {"[1e999]", false, 0, 0},        {"[nan]", false, 0, 0},
        {"[inf, 0]", false, 0, 0},       {"[1x]", false, 0, 0},
        {"0, 1", false, 0, 0},           {"[ -0.5 ,\t2.25 ]", true, -0.5, 2.25},
    };
    for (const Case& c : cases) {
        Bounds1D bounds{7, 8};
        EXPECT_EQ(bounds.fromString(c.text), c.parses) << c.text;
        if (c.parses) {
            EXPECT_EQ(bounds.min, c.min) << c.text;
            EXPECT_EQ(bounds.max, c.max) << c.text;
        } else {
            EXPECT_EQ(bounds.min, 7) << c.text;
        }
    }
    EXPECT_EQ((Bounds1D{0, 1}).toString(), "[0.000000, 1.000000]");
    EXPECT_EQ(Bounds1D::none().toString(), "[1000000000000.000000, -1000000000000.000000]");
    Bounds1D value{3, 4};
    EXPECT_FALSE(Bounds1DProperty::fromString("[oops]", value));
    EXPECT_EQ(value.min, 3);
}

TEST(Bounds1DText, WrappingByWholePeriods) {
    const double p = 2 * M_PI;
    EXPECT_NEAR(wrapParameter(7, {0, p}, p), 7 - p, 1e-15);
    EXPECT_EQ(wrapParameter(p + 5e-13, {0, p}, p), p + 5e-13);
    EXPECT_NEAR(wrapParameter(-100.5, {0, p}, p), std::fmod(-100.5, p) + p, 1e-12);
    EXPECT_NEAR(wrapParameter(1e7 + 0.25, {0, p}, p), std::fmod(1e7 + 0.25, p), 1e-8);
    // A value in the gap of an interval shorter than the period: the nearer end.
    EXPECT_EQ(wrapParameter(3, {0, 1}, p), 1);
    EXPECT_EQ(wrapParameter(6, {0, 1}, p), 0);
    // No period: nothing to wrap by (and no endless loop).
    EXPECT_EQ(wrapParameter(7, {0, 1}, 0), 7);
    const Bounds1D wrapped = wrapBounds({3 * M_PI / 2, 5 * M_PI / 2}, {0, p}, p);
    EXPECT_NEAR(wrapped.min, 3 * M_PI / 2, 1e-15);
    EXPECT_NEAR(wrapped.max, M_PI / 2, 1e-15);
}

TEST_F(CurveInterface, SamplingParameters) {
    auto* line = new LineCurve({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(line->uniformParameters({0, 1}, 5), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(line->uniformParameters({1, 0}, 3), (std::vector<double>{1, 0.5, 0}));
    EXPECT_EQ(line->uniformParameters({2, 3}, 1), std::vector<double>{2});
    EXPECT_TRUE(line->uniformParameters({2, 3}, 0).empty());
    EXPECT_EQ(line->equalLengthParameters({0, 1}, 2), (std::vector<double>{0, 1}));
    // A rational quarter circle is not parameterised by angle: equal steps
    // of length are equal steps of angle, within the CAD precision.
    const double w = std::sqrt(0.5);
    auto* quarter = new NURBSCurve(2, {0, 0, 0, 1, 1, 1}, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, w, 1});
    const std::vector<double> equal = quarter->equalLengthParameters({0, 1}, 5);
    ASSERT_EQ(equal.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const Geom::Point3 p = quarter->evaluate(equal[i]);
        EXPECT_NEAR(std::atan2(p.y, p.x), M_PI / 8 * i, 0.02) << i;
    }
}

TEST_F(CurveInterface, DiscontinuitiesOfSplines) {
    auto* smooth = new NURBSCurve(2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {});
    const std::vector<Curve::Discontinuity> ends = smooth->getDiscontinuities({0, 1}, true, true);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].kind, Curve::Bound);
    EXPECT_TRUE(smooth->getDiscontinuities({0, 1}, true, false).empty());
    // A corner at 0.5 (tangency), a curvature jump at 1.5 and a cusp whose
    // one-sided tangent vanishes at 2.5 (never reported).
    auto* corner = new NURBSCurve(1, {0, 0, 0.5, 1, 1}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {});
    const std::vector<Curve::Discontinuity> found = corner->getDiscontinuities({0, 1}, true, true);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1].parameter, 0.5);
    EXPECT_EQ(found[1].kind, Curve::Tangency);
    auto* bend = new NURBSCurve(2, {0, 0, 0, 1, 1, 2, 2, 2}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0.0, 0}, {4, 1, 0}}, {});
    const std::vector<double> parameters = bend->getDiscontinuityParameters({0, 2}, true, true);
    EXPECT_EQ(parameters, (std::vector<double>{0, 1, 2}));
}

TEST_F(CurveInterface, ReferencersAndTheDestroyCascade) {
    auto* circle = new CircleCurve(1, Geom::Matrix4());
    auto* referencer = new CADEntity();
    circle->addReferencer(referencer);
    circle->addReferencer(referencer);
    circle->removeReferencer(referencer);
    EXPECT_EQ(circle->getReferencers().size(), 1u);
    circle->removeReferencer(referencer);
    EXPECT_TRUE(circle->getReferencers().empty());

    // A bounded curve destroyed with the cascade flag takes its basis along
    // when nothing else holds it...
    const std::uint32_t circleId = circle->getId();
    auto* arc = new BoundedCurve(circle, {0, 1});
    EXPECT_EQ(circle->getReferencers(), std::vector<CADEntity*>{arc});
    destroyEntity(arc);
    EXPECT_EQ(Core::getEntity(circleId), nullptr);

    // ...but not one that is held.
    auto* held = new CircleCurve(2, Geom::Matrix4());
    const std::uint32_t heldId = held->getId();
    {
        PreventDestroy hold(held);
        destroyEntity(new BoundedCurve(held, {0, 1}));
        EXPECT_EQ(Core::getEntity(heldId), held);
        EXPECT_TRUE(held->getReferencers().empty());
    }
    // Destroying a basis first: its bounded curve lets go of it.
    auto* basis = new CircleCurve(3, Geom::Matrix4());
    auto* piece = new BoundedCurve(basis, {0, 1});
    destroyEntity(basis);
    EXPECT_EQ(piece->getCurve(), nullptr);
    EXPECT_EQ(messageOf<ExceptionCAD>([&] { piece->evaluate(0.5); }),
              "Bounded curve " + std::to_string(piece->getId()) + " has no basis curve");
}

TEST_F(CurveInterface, DiscretisationAlwaysEnds) {
    // Far from the origin the parameter spacing of doubles exceeds 1e-12: the
    // refinement stops where no midpoint lies strictly between two samples.
    auto* circle = new CircleCurve(1, Geom::Matrix4());
    std::vector<Geom::Point3> points;
    const double far = 8192;
    const std::vector<double> parameters =
        circle->discretizeMaxSag({far, far + std::ldexp(1.0, -30)}, 1e-300, &points, false);
    // 2^9 double steps in the interval: at most that many segments.
    ASSERT_GE(parameters.size(), 2u);
    EXPECT_LE(parameters.size(), 513u);
    EXPECT_EQ(parameters.size(), points.size());
    for (std::size_t i = 1; i < parameters.size(); ++i)
        EXPECT_LT(parameters[i - 1], parameters[i]);
    EXPECT_EQ(messageOf<ExceptionCAD>([&] { circle->discretizeMaxSag({0, 1}, 0, nullptr, false); }),
              "The maximum sag of a curve discretization must be positive (0)");
    EXPECT_EQ(messageOf<ExceptionCAD>([&] { circle->discretizeMaxSag({0, 1}, -1, nullptr, false); }),
              "The maximum sag of a curve discretization must be positive (-1)");
    // Every chord of a circle arc within the sag, intervals split in halves.
    const std::vector<double> arc = circle->discretizeMaxSag({0, 3}, 1e-3, &points, false);
    for (std::size_t i = 1; i < arc.size(); ++i) {
        const double half = (arc[i] - arc[i - 1]) / 2;
        EXPECT_LE(1 - std::cos(half), 1e-3);
        const double ratio = 3 / (arc[i] - arc[i - 1]);
        EXPECT_EQ(ratio, std::exp2(std::round(std::log2(ratio))));
    }
    // A curve that stops moving: the critical parameters isolate the stop
    // and stay finite.
    auto* stop = new NURBSCurve(2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, {});
    EXPECT_GE(stop->getCriticalParameters().size(), 3u);
}

TEST_F(CurveInterface, ParameterRangeOnPeriodicAndClosedCurves) {
    auto* circle = new CircleCurve(1, Geom::Matrix4());
    const auto [a, b] = circle->getParameterRange({1, 0, 0}, {1, 0, 0}, 1e-6);
    EXPECT_NEAR(b - a, 2 * M_PI, 1e-12);
    EXPECT_NEAR(b, 0, 1e-12);
    const auto [c, d] = circle->getParameterRange({0, 1, 0}, {-1, 0, 0}, 1e-6);
    EXPECT_NEAR(c, M_PI / 2, 1e-12);
    EXPECT_NEAR(d, M_PI, 1e-12);
    // A closed limited curve: the end parameter of a point at the seam is its max.
    std::unique_ptr<NURBSCurve> loop(circle->toNURBS({0, 2 * M_PI}));
    EXPECT_TRUE(loop->isClosed(-1));
    const auto [e, f] = loop->getParameterRange({0, 1, 0}, {1, 0, 0}, 1e-6);
    EXPECT_NEAR(e, M_PI / 2, 1e-6);
    EXPECT_NEAR(f, 2 * M_PI, 1e-6);
    auto* shortPiece = new SegmentCurve({0, 0, 0}, {0.001, 0, 0});
    EXPECT_FALSE(shortPiece->isClosed(-1));
    EXPECT_EQ((new SegmentCurve({0, 0, 0}, {0, 0, 0}))->getParametricTolerance(1), 1e-12);
}

TEST_F(CurveInterface, SameCurveTest) {
    auto* arc = new NURBSCurve(2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {3, 0, 0}}, {1, 0.7, 1});
    std::unique_ptr<Curve> reversed(arc->createReversedCurve(1e-6));
    auto* back = static_cast<LimitedCurve*>(reversed.get());
    bool sameDirection = false;
    EXPECT_TRUE(arc->isSameCurve(arc, 1e-6, &sameDirection));
    EXPECT_TRUE(sameDirection);
    EXPECT_TRUE(arc->isSameCurve(back, 1e-6, &sameDirection));
    EXPECT_FALSE(sameDirection);
    auto* longer = new NURBSCurve(2, {0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {2, 4, 0}, {6, 0, 0}}, {1, 0.7, 1});
    EXPECT_FALSE(arc->isSameCurve(longer, 1e-6, nullptr));
}

} // namespace
} // namespace Ormel::CAD
