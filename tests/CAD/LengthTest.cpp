// Curve lengths against independent values: closed forms of arc lengths, the
// complete elliptic integral, the parabola's primitive and fine polylines.

#include "CADTestSupport.h"

#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/Curves/Analytic/CircleCurves.h"
#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Curves/Analytic/OpenConics.h"
#include "CAD/Curves/BoundedCurve.h"
#include "Geom/GeomEntity.h"

#include <cmath>
#include <memory>

namespace Ormel::CAD {
namespace {

using Testing::CADSession;

class Length : public CADSession {};

void expectRelative(double actual, double expected, double relative, const std::string& what) {
    EXPECT_LE(std::fabs(actual - expected), relative * std::fabs(expected)) << what << ": " << actual << " vs " << expected;
}

TEST_F(Length, CircleArcsOfEveryScaleAreExactWhateverTheCADPrecision) {
    const Geom::Matrix4 placement = Geom::Matrix4::rotation(0.3, {1, 2, 3}) * Geom::Matrix4::translation({4, 5, 6});
    for (double radius : {0.1, 1.0, 1000.0}) {
        auto* circle = new CircleCurve(radius, placement);
        for (const Bounds1D& bounds : {Bounds1D{0, 2 * M_PI}, Bounds1D{-1, 0.5}, Bounds1D{2, 2.001}}) {
            expectRelative(circle->getLength(bounds), radius * (bounds.max - bounds.min), 1e-12, "circle");
            // The same arc through a bounded curve and through its rational form.
            BoundedCurve arc(circle, bounds);
            expectRelative(arc.getLength(), radius * bounds.length(), 1e-12, "bounded arc");
            std::unique_ptr<NURBSCurve> nurbs(circle->toNURBS(bounds));
            expectRelative(nurbs->getLength(), radius * bounds.length(), 1e-9, "rational arc");
        }
    }
}

TEST_F(Length, CircleUnderAShearIsMeasuredByQuadrature) {
    Geom::Matrix4 shear;
    shear(0, 1) = 0.5;
    auto* circle = new CircleCurve(2, shear);
    const Bounds1D bounds{0, 2 * M_PI};
    // The sheared circle is an ellipse; a fine polyline is the reference.
    expectRelative(circle->getLength(bounds), Testing::polylineLength(*circle, bounds, 400000), 1e-9, "sheared");
}

TEST_F(Length, EllipseMatchesTheCompleteEllipticIntegral) {
    struct Case {
        double a;
        double b;
    };
    for (const Case c : {Case{3, 1}, Case{1, 1}, Case{10, 0.1}, Case{2, 1.999}}) {
        auto* ellipse = new EllipseCurve(c.a, c.b, Geom::Matrix4());
        const double e = std::sqrt(1 - (c.b * c.b) / (c.a * c.a));
        expectRelative(ellipse->getLength({0, 2 * M_PI}), 4 * c.a * std::comp_ellint_2(e), 1e-9, "ellipse");
        // A quarter is a quarter of the whole, by symmetry.
        expectRelative(ellipse->getLength({0, M_PI / 2}), c.a * std::comp_ellint_2(e), 1e-9, "quarter");
    }
}

TEST_F(Length, ParabolaArcMatchesItsPrimitive) {
    // y = F t², x = t: length of (F t², t) over [a, b] is the primitive of
    // sqrt(1 + 4F²t²).
    const double F = 0.75;
    auto primitive = [&](double t) {
        const double u = 2 * F * t;
        return (u * std::sqrt(1 + u * u) + std::asinh(u)) / (4 * F);
    };
    auto* parabola = new ParabolaCurve(F, Geom::Matrix4());
    for (const Bounds1D& bounds : {Bounds1D{-1, 2}, Bounds1D{0, 10}, Bounds1D{-0.001, 0.001}})
        expectRelative(parabola->getLength(bounds), primitive(bounds.max) - primitive(bounds.min), 1e-9, "parabola");
}

TEST_F(Length, RationalQuarterCircleAndPiecewiseSplines) {
    // The classic rational quadratic quarter circle of radius 5.
    const double w = std::sqrt(0.5);
    auto* quarter = new NURBSCurve(2, {0, 0, 0, 1, 1, 1}, {{5, 0, 0}, {5, 5, 0}, {0, 5, 0}}, {1, w, 1});
    expectRelative(quarter->getLength(), 5 * M_PI / 2, 1e-9, "rational quarter");
    // A cubic with a kink (full-multiplicity knot): the speed jumps there.
    auto* kinked = new NURBSCurve(3, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2},
                                  {{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 0, 0}, {4, -3, 0}, {6, 1, 2}, {7, 0, 0}}, {});
    expectRelative(kinked->getLength(), Testing::polylineLength(*kinked, kinked->getBounds(), 400001), 1e-9,
                   "kinked cubic");
}

TEST_F(Length, LinesAndSegmentsAreExactAndTransformsRefreshTheCache) {
    auto* line = new LineCurve({1, 2, 3}, {0, 3, 4});
    EXPECT_DOUBLE_EQ(line->getLength({-1, 1}), 10.0);
    EXPECT_DOUBLE_EQ(line->getLength({1, -1}), 10.0);
    auto* segment = new SegmentCurve({0, 0, 0}, {3, 4, 0});
    EXPECT_DOUBLE_EQ(segment->getLength(), 5.0);
    Geom::applyTransform(segment, Geom::Matrix4::scaling3(2, 2, 2));
    EXPECT_DOUBLE_EQ(segment->getLength(), 10.0);

    auto* nurbs = new NURBSCurve(2, {0, 0, 0, 0.5, 1, 1, 1}, {{0, 0, 0}, {1, 2, 0}, {3, 1, 0}, {4, 4, 1}}, {1, 2, 1, 1});
    const double before = nurbs->getLength();
    Geom::applyTransform(nurbs, Geom::Matrix4::scaling3(2, 2, 2) * Geom::Matrix4::rotation(1, {0, 0, 1}));
    expectRelative(nurbs->getLength(), 2 * before, 1e-12, "scaled NURBS");

    auto* circle = new CircleCurve(1, Geom::Matrix4());
    BoundedCurve arc(circle, {0, 1});
    EXPECT_NEAR(arc.getLength(), 1.0, 1e-12);
    Geom::applyTransform(&arc, Geom::Matrix4::scaling3(2, 2, 2));
    EXPECT_NEAR(arc.getLength(), 2.0, 1e-12);
}

} // namespace
} // namespace Ormel::CAD
