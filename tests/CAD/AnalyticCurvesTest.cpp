// Lines, segments and conics: evaluation, reversal, NURBS forms, parametric
// tolerances, transforms with their notifications, and the conic-arc builder.

#include "CADTestSupport.h"

#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/Curves/Analytic/CircleCurves.h"
#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Curves/Analytic/OpenConics.h"
#include "CAD/Curves/BoundedCurve.h"
#include "CAD/ExceptionCAD.h"
#include "ErrorMessages.h"
#include "Geom/GeomEntity.h"

#include <memory>
#include <string>

namespace Ormel::CAD {
namespace {

using Testing::CADSession;
using Tests::messageOf;

class AnalyticCurves : public CADSession {};

TEST_F(AnalyticCurves, LinesAndSegments) {
    auto* line = new LineCurve({0, 0, 0}, {2, 0, 0});
    Geom::Point3 d1, d2;
    EXPECT_EQ(line->evaluate(1.5, &d1, &d2), Geom::Point3(3, 0, 0));
    EXPECT_EQ(d1, Geom::Point3(2, 0, 0));
    EXPECT_EQ(line->getParametricTolerance(0.1), 0.05);
    std::unique_ptr<Curve> reversed(line->createReversedCurve(1e-6));
    EXPECT_EQ(reversed->evaluate(0.75), line->evaluate(-0.75));
    std::unique_ptr<NURBSCurve> piece(line->toNURBS({2, 5}));
    EXPECT_EQ(piece->getKnots(), (std::vector<double>{2, 2, 5, 5}));
    EXPECT_EQ(piece->getPoles()[1], Geom::Point3(10, 0, 0));
    EXPECT_EQ(line->toNURBS({5, 2}), nullptr);
    std::vector<Geom::Point3> points{{9, 9, 9}};
    EXPECT_EQ(line->discretizeMaxSag({0.2, 0.9}, 1e-3, &points, false), (std::vector<double>{0.2, 0.9}));
    EXPECT_EQ(points.size(), 3u);
    EXPECT_EQ(line->getCriticalParameters({0.2, 0.9}), (std::vector<double>{0.2, 0.9}));

    auto* segment = new SegmentCurve({0, 0, 0}, {4, 0, 0});
    std::unique_ptr<Curve> back(segment->createReversedCurve(1e-6));
    EXPECT_EQ(back->evaluate(0.25), segment->evaluate(0.75));
    struct Case {
        Bounds1D bounds;
        std::vector<double> knots;
        double firstX;
    };
    for (const Case& c : {Case{{-0.5, 2}, {0, 0, 1, 1}, 0}, Case{{0.25, 0.75}, {0.25, 0.25, 0.75, 0.75}, 1},
                          Case{Bounds1D::none(), {0, 0, 1, 1}, 0}}) {
        std::unique_ptr<NURBSCurve> nurbs(segment->toNURBS(c.bounds));
        EXPECT_EQ(nurbs->getKnots(), c.knots);
        EXPECT_EQ(nurbs->getPoles()[0].x, c.firstX);
    }
    EXPECT_EQ(segment->createBoundedCurve({0, 1 + 1e-13}), segment);
}

TEST_F(AnalyticCurves, TransformsAnnounceEachPropertyOnce) {
    struct Observed : LineCurve {
        using LineCurve::LineCurve;
        void propertyWillChange(const std::string& name) override { log += "will " + name + ";"; }
        void propertyChanged(const std::string& name) override { log += "changed " + name + ";"; }
        std::string log;
    };
    auto* line = new Observed(Geom::Point3{1, 1, 1}, Geom::Point3{0, 1, 0});
    Geom::applyTransform(line, Geom::Matrix4::translation({1, 2, 3}));
    EXPECT_EQ(line->getOrigin(), Geom::Point3(2, 3, 4));
    EXPECT_EQ(line->getDirection(), Geom::Point3(0, 1, 0));
    EXPECT_EQ(line->log, "will Origin;changed Origin;will Direction;changed Direction;");
    std::vector<Core::PropertyHandle> handles;
    line->listProperties(handles);
    ASSERT_GE(handles.size(), 2u);
    EXPECT_EQ(handles[handles.size() - 2].getName(), "Origin");
    EXPECT_FALSE(handles.back().isEditable());
}

TEST_F(AnalyticCurves, CirclesAndEllipses) {
    auto* circle = new CircleCurve(2, Geom::Matrix4());
    Geom::Point3 d1, d2;
    EXPECT_TRUE(circle->evaluate(M_PI / 2, &d1, &d2).isEqual({0, 2, 0}));
    EXPECT_TRUE(d1.isEqual({-2, 0, 0}));
    EXPECT_TRUE(d2.isEqual({0, -2, 0}));
    std::unique_ptr<Curve> reversed(circle->createReversedCurve(1e-6));
    EXPECT_TRUE(reversed->evaluate(0.3).isEqual({2 * std::cos(0.3), -2 * std::sin(0.3), 0}));

    struct Conversion {
        Bounds1D bounds;
        std::size_t arcs;
    };
    for (const Conversion c : {Conversion{{0, 2 * M_PI}, 4}, Conversion{{0, M_PI / 2}, 1},
                               Conversion{{0, M_PI / 2 + 0.001}, 2}, Conversion{{1, 1 + 5 * M_PI}, 10}}) {
        std::unique_ptr<NURBSCurve> nurbs(circle->toNURBS(c.bounds));
        ASSERT_NE(nurbs, nullptr);
        EXPECT_EQ(nurbs->getPoles().size(), 2 * c.arcs + 1);
        // Exact: every point on the circle, and the parameter agrees at the breaks.
        for (double t : nurbs->uniformParameters(101))
            EXPECT_NEAR(nurbs->evaluate(t).length(), 2, 1e-12);
        EXPECT_TRUE(nurbs->evaluate(c.bounds.max).isEqual(circle->evaluate(c.bounds.max), 1e-12));
    }
    std::unique_ptr<NURBSCurve> full(circle->toNURBS({0, 2 * M_PI}));
    const std::vector<double> weights = full->getWeights();
    EXPECT_NEAR(weights[1], std::sqrt(0.5), 1e-15);
    EXPECT_EQ(weights[2], 1);
    EXPECT_EQ(circle->toNURBS({1, 0}), nullptr);
    EXPECT_EQ(circle->toNURBS({1, 1}), nullptr);

    auto* ellipse = new EllipseCurve(-4, 2, Geom::Matrix4());
    EXPECT_EQ(ellipse->getParametricTolerance(1), 0.25);
    Geom::applyTransform(ellipse, Geom::Matrix4::translation({1, 0, 0}));
    EXPECT_TRUE(ellipse->getInverseMatrix().isEqual(ellipse->getMatrix().inverse()));
    EXPECT_EQ(ellipse->getRadius1(), -4);
    std::unique_ptr<NURBSCurve> arc(ellipse->toNURBS({0.5, 2}));
    for (double t : arc->uniformParameters(11)) {
        const Geom::Point3 p = arc->evaluate(t) - Geom::Point3(1, 0, 0);
        EXPECT_NEAR(p.x * p.x / 16 + p.y * p.y / 4, 1, 1e-12);
    }
}

TEST_F(AnalyticCurves, ParabolasAndHyperbolas) {
    auto* parabola = new ParabolaCurve(0.25, Geom::Matrix4());
    Geom::Point3 d1, d2;
    EXPECT_TRUE(parabola->evaluate(2, &d1, &d2).isEqual({1, 2, 0}));
    EXPECT_TRUE(d1.isEqual({1, 1, 0}));
    EXPECT_TRUE(d2.isEqual({0.5, 0, 0}));
    std::unique_ptr<NURBSCurve> nurbs((new ParabolaCurve(1, Geom::Matrix4()))->toNURBS({-1, 2}));
    EXPECT_TRUE(nurbs->getPoles()[0].isEqual({1, -1, 0}));
    EXPECT_TRUE(nurbs->getPoles()[1].isEqual({-2, 0.5, 0}));
    EXPECT_TRUE(nurbs->getPoles()[2].isEqual({4, 2, 0}));
    EXPECT_GT((new ParabolaCurve(-2, Geom::Matrix4()))->getParametricTolerance(0.1), 0);
    std::vector<Core::PropertyHandle> handles;
    parabola->listProperties(handles);
    EXPECT_EQ(handles.back().getName(), "FocalLength");

    auto* hyperbola = new HyperbolaCurve(2, 1, Geom::Matrix4());
    EXPECT_TRUE(hyperbola->evaluate(0, &d1).isEqual({2, 0, 0}));
    EXPECT_TRUE(d1.isEqual({0, 1, 0}));
    std::unique_ptr<NURBSCurve> branch(hyperbola->toNURBS({-1, 1}));
    EXPECT_NEAR(branch->getWeights()[1], std::cosh(1), 1e-15);
    EXPECT_NEAR(branch->getPoles()[1].y, 0, 1e-15);
    for (double t : branch->uniformParameters(11)) {
        const Geom::Point3 p = branch->evaluate(t);
        EXPECT_NEAR(p.x * p.x / 4 - p.y * p.y, 1, 1e-12);
    }
    EXPECT_EQ(hyperbola->toNURBS({0.5, 0.5}), nullptr);
}

TEST_F(AnalyticCurves, ConicArcsFromImplicitCoefficients) {
    struct Case {
        std::string name;
        double c[6];
        Geom::Point2 start;
        Geom::Point2 end;
        std::string basis;
        Bounds1D bounds;
    };
    const double s1 = std::sinh(1);
    const double c1 = std::cosh(1);
    const Case cases[] = {
        {"circle", {1, 0, 1, 0, 0, -4}, {2, 0}, {0, 2}, "CircleCurve", {0, M_PI / 2}},
        {"full circle", {1, 0, 1, 0, 0, -4}, {2, 0}, {2, 0}, "CircleCurve", {-2 * M_PI, 0}},
        {"ellipse", {0.25, 0, 1, 0, 0, -1}, {0, 1}, {2, 0}, "EllipseCurve", {-3 * M_PI / 2, 0}},
        {"hyperbola", {1, 0, -1, 0, 0, -1}, {c1, -s1}, {c1, s1}, "HyperbolaCurve", {-1, 1}},
        {"parabola", {0, 0, 1, -4, 0, 0}, {4, -4}, {1, 2}, "ParabolaCurve", {-4, 2}},
    };
    for (const Case& c : cases) {
        Curve* arc = createConicArc(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4], c.c[5], c.start, c.end);
        auto* bounded = dynamic_cast<BoundedCurve*>(arc);
        ASSERT_NE(bounded, nullptr) << c.name;
        EXPECT_EQ(bounded->getCurve()->getTypeName(), c.basis) << c.name;
        EXPECT_TRUE(bounded->getBounds().equals(c.bounds, 1e-12)) << c.name << bounded->getBounds().toString();
    }
    auto* parabola = static_cast<BoundedCurve*>(createConicArc(0, 0, 1, -4, 0, 0, {4, -4}, {1, 2}));
    EXPECT_EQ(static_cast<ParabolaCurve*>(parabola->getCurve())->getFocalLength(), 0.25);
    // No real point, degenerate, and coefficients of the right class whose
    // radii are not finite (a hyperbola opening along Y).
    for (const auto& coefficients : {std::vector<double>{1, 0, 1, 0, 0, 4}, std::vector<double>{1, 0, 0, 0, 0, 0},
                                     std::vector<double>{-1, 0, 1, 0, 0, -1}})
        EXPECT_EQ(messageOf<ExceptionCAD>([&] {
                      createConicArc(coefficients[0], coefficients[1], coefficients[2], coefficients[3],
                                     coefficients[4], coefficients[5], {1, 0}, {0, 1});
                  }),
                  "Unable to evaluate conic curve form");
}

} // namespace
} // namespace Ormel::CAD
