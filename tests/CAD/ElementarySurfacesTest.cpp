// Planes, cylinders and cones: closed-form evaluation, projection, tolerances,
// ray hits and exact NURBS forms, checked against hand values and against
// finite differences and the comparison by sampling.

#include "SurfaceTestSupport.h"

#include "CAD/Curves/PolylineCurve.h"
#include "CAD/Surfaces/ConeSurface.h"
#include "CAD/Surfaces/CylinderSurface.h"
#include "CAD/Surfaces/PlaneSurface.h"
#include "CAD/Surfaces/SurfaceComparison.h"
#include "CAD/Module/TypeCodes.h"
#include "Core/Entities/CloneMap.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "ErrorMessages.h"
#include "Geom/Ray.h"

#include <memory>
#include <numbers>

namespace Ormel::CAD {
namespace {

using Testing::CADSession;
constexpr double elementaryPi = std::numbers::pi;

class ElementarySurfaces : public CADSession {};

void expectNear3(const Geom::Point3& actual, const Geom::Point3& expected, const std::string& label,
                 double tolerance = 1e-12) {
    EXPECT_LT(actual.distance(expected), tolerance) << label << ": " << actual.toString() << " vs "
                                                    << expected.toString();
}

TEST_F(ElementarySurfaces, HandValuesOfEvaluation) {
    const double h = std::sqrt(0.5);
    PlaneSurface plane{Geom::Matrix4()};
    CylinderSurface cylinder(2, Geom::Matrix4());
    ConeSurface cone(1, elementaryPi / 4, Geom::Matrix4());
    const struct {
        const Surface* surface;
        Geom::Point2 uv;
        Geom::Point3 p, du, dv, duu, dvv, duv;
    } rows[] = {
        {&plane, {2, 3}, {2, 3, 0}, {1, 0, 0}, {0, 1, 0}, {}, {}, {}},
        {&cylinder, {0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}, {-2, 0, 0}, {}, {}},
        {&cone, {0, 0}, {1, 0, 0}, {0, 1, 0}, {h, 0, h}, {-1, 0, 0}, {}, {0, h, 0}},
    };
    for (const auto& row : rows) {
        Geom::Point3 du, dv, duu, dvv, duv;
        const std::string name = row.surface->getTypeName();
        expectNear3(row.surface->evaluate(row.uv, &du, &dv, &duu, &dvv, &duv), row.p, name + " P");
        expectNear3(du, row.du, name + " du");
        expectNear3(dv, row.dv, name + " dv");
        expectNear3(duu, row.duu, name + " duu");
        expectNear3(dvv, row.dvv, name + " dvv");
        expectNear3(duv, row.duv, name + " duv");
    }
}

TEST_F(ElementarySurfaces, DerivativesMatchFiniteDifferencesUnderAPlacement) {
    const Geom::Matrix4 placement = Geom::Matrix4::translation({1, -2, 3}) * Geom::Matrix4::rotation(0.7, {1, 2, 0.5}) *
                                    Geom::Matrix4::scaling3(1.5, 1.5, 1.5);
    PlaneSurface plane(placement);
    CylinderSurface cylinder(2, placement);
    ConeSurface cone(1, 0.4, placement);
    for (const Surface* surface : std::initializer_list<const Surface*>{&plane, &cylinder, &cone})
        for (const Geom::Point2 uv : {Geom::Point2{0.3, -0.4}, Geom::Point2{5.9, 2.5}, Geom::Point2{3.1, 0}})
            Testing::expectDerivativesMatchDifferences(*surface, uv, surface->getTypeName());
}

TEST_F(ElementarySurfaces, ClosedFormProjections) {
    CylinderSurface cylinder(2, Geom::Matrix4());
    ConeSurface cone(1, elementaryPi / 4, Geom::Matrix4());
    ConeSurface straightCone(2, 0, Geom::Matrix4());
    PlaneSurface lifted(Geom::Matrix4::translation({0, 0, 5}));
    const double s2 = std::sqrt(2.0);
    const struct {
        const Surface* surface;
        Geom::Point3 point;
        Geom::Point2 uv;
        Geom::Point3 projected;
        const char* label;
    } rows[] = {
        {&lifted, {1, 2, 9}, {1, 2}, {1, 2, 5}, "plane under a translation"},
        {&cylinder, {0, -3, 5}, {3 * elementaryPi / 2, 5}, {0, -2, 5}, "cylinder below the x axis"},
        {&cylinder, {-1, 0, 0}, {elementaryPi, 0}, {-2, 0, 0}, "cylinder inside"},
        {&cylinder, {0, 0, 4}, {elementaryPi / 2, 4}, {0, 0, 4}, "cylinder axis point stays on the axis"},
        {&cone, {2, 0, 1}, {0, s2}, {2, 0, 1}, "cone point"},
        {&cone, {1, 0, -3}, {elementaryPi, -5 * s2 / 2}, {1.5, 0, -2.5}, "cone below the apex: second nappe"},
        {&straightCone, {0, -3, 5}, {3 * elementaryPi / 2, 5}, {0, -2, 5}, "cone of angle 0 is a cylinder"},
    };
    for (const auto& row : rows) {
        Geom::Point3 projected;
        const Geom::Point2 uv = row.surface->projectPoint(row.point, 0.01, &projected);
        EXPECT_NEAR(uv.x, row.uv.x, 1e-12) << row.label;
        EXPECT_NEAR(uv.y, row.uv.y, 1e-12) << row.label;
        expectNear3(projected, row.projected, row.label);
        if (row.point.x != 0 || row.point.y != 0)
            expectNear3(row.surface->evaluate(uv), projected, std::string(row.label) + " lies on the surface");
    }
}

TEST_F(ElementarySurfaces, ParametricTolerances) {
    const Geom::Matrix4 doubled = Geom::Matrix4::scaling3(2, 2, 2);
    PlaneSurface plane(doubled);
    CylinderSurface cylinder(2, doubled);
    ConeSurface cone(1, elementaryPi / 6, Geom::Matrix4());
    double u = 0, v = 0;
    plane.getParametricTolerances(0.01, u, v);
    EXPECT_DOUBLE_EQ(u, 0.01);
    EXPECT_DOUBLE_EQ(v, 0.01);
    cylinder.getParametricTolerances(0.01, u, v);
    EXPECT_DOUBLE_EQ(u, 0.0025);
    EXPECT_DOUBLE_EQ(v, 0.005);
    cone.getParametricTolerances(0.01, u, v);
    EXPECT_DOUBLE_EQ(u, 0.01) << "no extent, no face: the scale alone";
    cone.extendParametricExtent({{0, 1}, {0, 10}});
    cone.getParametricTolerances(0.01, u, v);
    EXPECT_NEAR(u, 0.01 / 6, 1e-15) << "the widest circle over v in [0, 10] has radius 6";
    EXPECT_DOUBLE_EQ(v, 0.01);
    EXPECT_TRUE(cone.usesParametricExtent());
}

TEST_F(ElementarySurfaces, ClosureSeamsAndTheApex) {
    CylinderSurface cylinder(2, Geom::Matrix4());
    ConeSurface cone(1, elementaryPi / 4, Geom::Matrix4());
    bool closedU = false, closedV = true;
    EXPECT_TRUE(cylinder.isClosed(&closedU, &closedV));
    EXPECT_TRUE(closedU);
    EXPECT_FALSE(closedV);
    Surface::Degeneration flags;
    EXPECT_FALSE(cylinder.isDegenerated(&flags));
    const std::vector<Surface::IsoParameter> apex = cone.getDegeneratedIsoParameters();
    ASSERT_EQ(apex.size(), 1u);
    EXPECT_EQ(apex[0].direction, 1);
    EXPECT_NEAR(apex[0].value, -std::sqrt(2.0), 1e-12);
    bool hasU = false, hasV = false;
    double otherU = 0, otherV = 0;
    EXPECT_TRUE(cylinder.getSeamCounterpart({2 * elementaryPi, 3}, hasU, otherU, hasV, otherV));
    EXPECT_TRUE(hasU);
    EXPECT_NEAR(otherU, 0, 1e-12);
    EXPECT_FALSE(cylinder.getSeamCounterpart({1, 3}, hasU, otherU, hasV, otherV));
    EXPECT_TRUE(cylinder.containsParameter({100, 0})) << "periodic in u";
    EXPECT_FALSE(cylinder.containsParameter({1, 2e12}));
    // Periodic projection into a rectangle wraps.
    const Geom::Point2 wrapped =
        cylinder.projectPointInBounds(cylinder.evaluate({1, 0}), {{2 * elementaryPi, 4 * elementaryPi}, {-1, 1}}, 0.01,
                                      nullptr);
    EXPECT_NEAR(wrapped.x, 1 + 2 * elementaryPi, 1e-12);
}

TEST_F(ElementarySurfaces, ClosedFormRayHits) {
    CylinderSurface cylinder(2, Geom::Matrix4());
    PlaneSurface plane{Geom::Matrix4()};
    double t = 0;
    Geom::Point3 params;
    EXPECT_TRUE(cylinder.intersectRay({{5, 0, 0}, {-1, 0, 0}}, &t, 0.01, &params));
    EXPECT_NEAR(t, 3, 1e-12);
    EXPECT_LT(params.distance({0, 0, 0}), 1e-12);
    EXPECT_TRUE(cylinder.intersectRay({{0, 0, 0}, {1, 0, 0}}, &t, 0.01, nullptr));
    EXPECT_NEAR(t, 2, 1e-12);
    EXPECT_FALSE(cylinder.intersectRay({{0, 0, 0}, {0, 0, 1}}, &t, 0.01, nullptr)) << "along the axis";
    EXPECT_TRUE(plane.intersectRay({{1, 2, 3}, {0, 0, -1}}, &t, 0.01, &params));
    EXPECT_NEAR(t, 3, 1e-12);
    EXPECT_LT(params.distance({1, 2, 0}), 1e-12);
    EXPECT_FALSE(plane.intersectRay({{1, 2, 3}, {1, 0, 0}}, &t, 0.01, nullptr)) << "parallel";
    EXPECT_FALSE(plane.intersectRay({{1, 2, 3}, {0, 0, 1}}, &t, 0.01, nullptr)) << "pointing away";
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { plane.computeAABB(); }),
              "Inserting this type of surface (PlaneSurface) in a space partitioning is forbidden");
}

TEST_F(ElementarySurfaces, ConeRayHitsThroughItsFragmentsUnderAPlacement) {
    // The cone has no closed-form ray hit: the fragments (world points) must
    // meet the ray of the cone's own frame carried to the world.
    const Geom::Matrix4 placement = Geom::Matrix4::translation({10, 0, 0}) * Geom::Matrix4::rotation(0.5, {0, 1, 0});
    ConeSurface cone(1, elementaryPi / 6, placement);
    const Geom::Point2 target{1.0, 2.0};
    const Geom::Point3 local{(1 + 2 * 0.5) * std::cos(1.0), (1 + 2 * 0.5) * std::sin(1.0), 2 * std::cos(elementaryPi / 6)};
    const Geom::Point3 direction = Geom::Point3{-std::cos(1.0), -std::sin(1.0), 0};
    const Geom::Ray localRay{local - direction * 5, direction};
    double t = 0;
    Geom::Point3 params;
    ASSERT_TRUE(cone.intersectRay(localRay, &t, 0.01, &params));
    EXPECT_NEAR(t, 5, 0.02);
    EXPECT_NEAR(params.x, target.x, 0.02);
    EXPECT_NEAR(params.y, target.y, 0.05);
}

TEST_F(ElementarySurfaces, ExactNURBSFormsOfCylinderAndCone) {
    const Geom::Matrix4 placement = Geom::Matrix4::translation({1, 2, 3}) * Geom::Matrix4::rotation(0.3, {1, 0, 1});
    CylinderSurface cylinder(2, placement);
    ConeSurface cone(1, elementaryPi / 4, placement);
    const double quarter = elementaryPi / 2;
    const struct {
        double span;
        int arcs;
    } spans[] = {{quarter, 1}, {quarter + 0.001, 2}, {2 * elementaryPi, 4}, {2 * elementaryPi + 0.1, 5}};
    for (const PlacedPeriodicSurface* surface :
         std::initializer_list<const PlacedPeriodicSurface*>{&cylinder, &cone})
        for (const auto& row : spans) {
            const std::string label = surface->getTypeName() + " over " + std::to_string(row.span);
            const Bounds2D rectangle{{0.2, 0.2 + row.span}, {0, 1}};
            std::unique_ptr<NURBSSurface, void (*)(NURBSSurface*)> nurbs(surface->toNURBS(rectangle),
                                                                         [](NURBSSurface* s) { destroyEntity(s); });
            ASSERT_NE(nurbs, nullptr) << label;
            EXPECT_EQ(nurbs->getPoleCountU(), 2 * row.arcs + 1) << label;
            EXPECT_EQ(nurbs->getPoleCountV(), 2) << label;
            for (const Geom::Point4& pole : nurbs->getHomogeneousPoles().values)
                EXPECT_GT(pole.w, 0) << label;
            bool covers = false;
            // Compared where both are defined: the turn and a bit reaches
            // past the cylinder's [0, 2π].
            const Bounds2D common{rectangle.u.intersection(surface->getBounds().u), rectangle.v};
            EXPECT_TRUE(isSameSurfaceInBounds(*nurbs, *surface, common, 1e-7, &covers)) << label;
            EXPECT_TRUE(covers) << label;
            // The rational arcs meet the surface's parameters at their ends
            // only; inside they lie on it.
            for (double u : {0.2, 0.2 + row.span})
                expectNear3(nurbs->evaluate({u, 0.5}), surface->evaluate({u, 0.5}), label, 1e-9);
            for (double u : {0.3, 0.2 + row.span / 3, 0.1 + row.span}) {
                Geom::Point3 onSurface;
                const Geom::Point3 p = nurbs->evaluate({u, 0.7});
                surface->projectPoint(p, 1e-9, &onSurface);
                EXPECT_LT(p.distance(onSurface), 1e-9) << label;
            }
        }
    std::unique_ptr<NURBSSurface, void (*)(NURBSSurface*)> full(CylinderSurface(2, Geom::Matrix4()).toNURBS(
                                                                    {{0, 2 * elementaryPi}, {0, 1}}),
                                                                [](NURBSSurface* s) { destroyEntity(s); });
    const std::vector<double> expectedKnots{0, 0, 0, quarter, quarter, elementaryPi, elementaryPi, 3 * quarter,
                                            3 * quarter, 2 * elementaryPi, 2 * elementaryPi, 2 * elementaryPi};
    ASSERT_EQ(full->getKnotsU().size(), expectedKnots.size());
    for (std::size_t i = 0; i < expectedKnots.size(); ++i)
        EXPECT_NEAR(full->getKnotsU()[i], expectedKnots[i], 1e-12);
    EXPECT_EQ(full->getKnotsV(), (std::vector<double>{0, 0, 1, 1}));
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(full->getPole(i, 0).w, i % 2 == 0 ? 1 : std::sqrt(0.5), 1e-12);
    EXPECT_TRUE(full->isPeriodic()) << "a full turn closes with parallel seam tangents";
}

TEST_F(ElementarySurfaces, NURBSFormsThatCannotBeMade) {
    CylinderSurface cylinder(2, Geom::Matrix4());
    EXPECT_EQ(cylinder.toNURBS({{1, 1 + 1e-13}, {0, 1}}), nullptr) << "no arc below 1e-12";
    EXPECT_EQ(cylinder.toNURBS({{1, 0}, {0, 1}}), nullptr);
    ConeSurface negative(-1, 0.3, Geom::Matrix4());
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { negative.toNURBS({{0, 1}, {0, 1}}); }),
              "The radius of a cone cannot be negative");
    PlaneSurface plane{Geom::Matrix4()};
    EXPECT_EQ(plane.toNURBS({{1, 0}, {0, 1}}), nullptr) << "an invalid rectangle warns and gives nothing";
    EXPECT_EQ(Tests::messageOf<ExceptionNotYetImplemented>([&] { plane.toNURBS({{0, 1}, {0, 1}}); }),
              "Not yet implemented");
}

TEST_F(ElementarySurfaces, PlacementChangesKeepEveryAnswerInStep) {
    CylinderSurface cylinder(1, Geom::Matrix4());
    double u = 0, v = 0;
    cylinder.getParametricTolerances(0.01, u, v);
    EXPECT_DOUBLE_EQ(u, 0.01);
    cylinder.transform(Geom::Matrix4::scaling3(10, 10, 10));
    cylinder.getParametricTolerances(0.01, u, v);
    EXPECT_DOUBLE_EQ(u, 0.001);
    EXPECT_FALSE(cylinder.isIdentity());
    Geom::Point3 projected;
    const Geom::Point2 uv = cylinder.projectPoint({0, 20, 7}, 0.01, &projected);
    EXPECT_NEAR(uv.x, elementaryPi / 2, 1e-12);
    EXPECT_NEAR(uv.y, 0.7, 1e-12);
    expectNear3(projected, {0, 10, 7}, "scaled cylinder");
    // A clone keeps radius and placement.
    Core::CloneMap map;
    std::unique_ptr<CylinderSurface, void (*)(CylinderSurface*)> copy(
        static_cast<CylinderSurface*>(cylinder.clone(map)), [](CylinderSurface* s) { destroyEntity(s); });
    expectNear3(copy->evaluate({0.4, 0.2}), cylinder.evaluate({0.4, 0.2}), "clone");
    EXPECT_TRUE(copy->isKindOf(TypeCode::PeriodicSurface));
    EXPECT_TRUE(copy->isKindOf(TypeCode::LimitedSurface));
    EXPECT_FALSE(copy->isKindOf(TypeCode::ConeSurface));
}

TEST_F(ElementarySurfaces, ParameterCurvesMoveIntoTheFirstPeriod) {
    CylinderSurface cylinder(1, Geom::Matrix4());
    const double period = 2 * elementaryPi;
    const struct {
        double low, high, expectedLow;
        const char* label;
    } rows[] = {
        {7, 8, 7 - period, "past the period: down by one"},
        {-15, -14, -15 + 3 * period, "wholly below 0, beyond a period: up until its end is past 0"},
        {-1, -0.5, -1 + period, "just below 0: up by one"},
        {1, 2, 1, "inside: unchanged"},
    };
    for (const auto& row : rows) {
        PolylineCurve curve({{row.low, 0.2, 0}, {row.high, 0.7, 0}}, {0, 1});
        cylinder.moveIntoFirstPeriod(curve);
        EXPECT_NEAR(curve.evaluate(0).x, row.expectedLow, 1e-12) << row.label;
        EXPECT_NEAR(curve.evaluate(0).y, 0.2, 1e-12) << row.label << ": v is not periodic";
    }
}

TEST_F(ElementarySurfaces, BoundsTextForm) {
    Bounds2D bounds{{0, 1}, {-2, 3}};
    EXPECT_EQ(bounds.toString(), "[0.000000, 1.000000,-2.000000, 3.000000]");
    Bounds2D read = Bounds2D::none();
    EXPECT_TRUE(read.fromString(bounds.toString()));
    EXPECT_TRUE(read.equals(bounds));
    for (const char* bad : {"[1, 2, 3, 4, 5]", "[1, 2, 3]", "[1, x, 2, 3]"}) {
        Bounds2D kept{{7, 8}, {9, 10}};
        EXPECT_FALSE(kept.fromString(bad)) << bad;
        EXPECT_TRUE(kept.equals({{7, 8}, {9, 10}})) << bad;
    }
    EXPECT_TRUE(bounds.contains(1 + 1e-13, 0, 1e-12));
    EXPECT_FALSE(bounds.contains(1 + 1e-11, 0, 1e-12));
}

} // namespace
} // namespace Ormel::CAD
