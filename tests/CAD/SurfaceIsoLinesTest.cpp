// Iso curves of surfaces, crossings of curves with iso lines, and whether a
// 2D curve stays in a surface's parameter domain.

#include "ErrorMessages.h"
#include "SurfaceTestSupport.h"

#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Curves/PolylineCurve.h"
#include "CAD/Curves/SurfacicCurve.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Surfaces/CylinderSurface.h"
#include "CAD/Surfaces/PlaneSurface.h"
#include "Core/Exception.h"

#include <algorithm>
#include <numbers>

namespace Ormel::CAD {
namespace {

constexpr double isoLinesPi = std::numbers::pi;

class SurfaceIsoLines : public Testing::CADSession {};

TEST_F(SurfaceIsoLines, IsoCurvesRunOverTheBoundsOrTheWholeLine) {
    auto* plane = new PlaneSurface(Geom::Matrix4::translation({0, 0, 1}));
    PreventDestroy holdPlane(plane);
    SurfacicCurve* alongV = plane->getIsoCurve(0, 2);
    const auto* line = dynamic_cast<const PolylineCurve*>(alongV->getCurve2D());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getPoints(), (std::vector<Geom::Point3>{{2, -1e12, 0}, {2, 1e12, 0}}));
    EXPECT_EQ(line->getParameters(), (std::vector<double>{-1e12, 1e12}));
    EXPECT_LT(alongV->evaluate(3).distance({2, 3, 1}), 1e-9) << "parameterised by v";
    EXPECT_EQ(plane->getReferencers(), std::vector<CADEntity*>{alongV});
    destroyEntity(alongV);

    auto* cylinder = new CylinderSurface(2, Geom::Matrix4());
    PreventDestroy holdCylinder(cylinder);
    SurfacicCurve* circle = cylinder->getIsoCurve(1, 0.5);
    EXPECT_EQ(circle->getBounds().min, 0);
    EXPECT_NEAR(circle->getBounds().max, 2 * isoLinesPi, 1e-15) << "the bounds of a limited surface";
    EXPECT_LT(circle->evaluate(isoLinesPi / 2).distance({0, 2, 0.5}), 1e-9);
    destroyEntity(circle);

    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { plane->getIsoCurve(2, 0); }),
              "An iso direction is 0 (u) or 1 (v)");
    double tolU = 0, tolV = 0;
    EXPECT_EQ(Tests::messageOf<ExceptionNotYetImplemented>(
                  [&] { cylinder->getLocalParametricTolerances(0.01, {0, 0}, tolU, tolV); }),
              "Not yet implemented");
}

TEST_F(SurfaceIsoLines, CrossingsCountOnlyWhereTheImageCrossesTheLine) {
    PlaneSurface plane(Geom::Matrix4::translation({0, 0, 4}));
    struct IsoCrossingRow {
        std::vector<Geom::Point3> points;
        Surface::IsoParameter iso;
        std::vector<double> expected;
        const char* label;
    };
    // Polylines of the plane z = 4 with parameters 0, 1, 2, ...
    const std::vector<IsoCrossingRow> rows = {
        {{{0, 0, 4}, {2, 0, 4}}, {0, 1}, {0.5}, "a segment across u = 1 at its middle"},
        {{{0, 0, 4}, {2, 0, 4}}, {1, 1}, {}, "along v = 0: never reaches v = 1"},
        {{{1, 0, 4}, {2, 1, 4}}, {0, 1}, {}, "starts on the line and leaves it"},
        {{{0, 0, 4}, {2, 0, 4}, {1, 1, 4}}, {0, 1}, {0.5}, "crosses once, then ends on the line"},
        {{{0, 0, 4}, {1, 0, 4}, {2, 0, 4}}, {0, 1}, {1}, "passes through the line at a vertex"},
        {{{0, 3, 4}, {1, 1, 4}, {2, 3, 4}}, {1, 2}, {0.5, 1.5}, "down and back up"},
    };
    for (const IsoCrossingRow& row : rows) {
        std::vector<double> parameters(row.points.size());
        for (std::size_t i = 0; i < parameters.size(); ++i)
            parameters[i] = double(i);
        PolylineCurve curve(row.points, parameters);
        std::vector<double> found{-7};
        EXPECT_EQ(plane.findIsoCrossings(curve, row.iso, curve.getBounds(), &found), !row.expected.empty())
            << row.label;
        ASSERT_EQ(found.size(), row.expected.size() + 1) << row.label;
        EXPECT_EQ(found[0], -7) << "appended after what was there: " << row.label;
        for (std::size_t i = 0; i < row.expected.size(); ++i)
            EXPECT_NEAR(found[i + 1], row.expected[i], 1e-6) << row.label;
    }
}

TEST_F(SurfaceIsoLines, ACurveBelongsWhenItStaysInTheDomain) {
    std::unique_ptr<NURBSSurface, void (*)(NURBSSurface*)> patch(Testing::makeBumpyPatch(4),
                                                                 [](NURBSSurface* s) { destroyEntity(s); });
    CylinderSurface cylinder(1, Geom::Matrix4());
    PlaneSurface plane{Geom::Matrix4()};
    struct ContainedRow {
        const Surface* surface;
        Geom::Point3 from;
        Geom::Point3 to;
        bool expected;
        const char* label;
    };
    const std::vector<ContainedRow> rows = {
        {patch.get(), {0.1, 0.1, 0}, {0.9, 0.5, 0}, true, "inside the unit square"},
        {patch.get(), {0.5, 0.5, 0}, {1.5, 0.5, 0}, false, "leaves it at u = 1"},
        {&cylinder, {-1, 0, 0}, {4, 3, 0}, true, "any u, less than a period wide"},
        {&cylinder, {0, 0, 0}, {7, 1, 0}, false, "wider than a period"},
        {&plane, {-1e6, 5, 0}, {1e6, 9, 0}, true, "the plane holds everything"},
    };
    for (const ContainedRow& row : rows) {
        SegmentCurve segment(row.from, row.to);
        EXPECT_EQ(row.surface->containsCurve(segment), row.expected) << row.label;
    }
}

TEST_F(SurfaceIsoLines, ALimitedCurveProjectsOverItsOwnBounds) {
    PlaneSurface plane(Geom::Matrix4::translation({0, 0, 2}));
    SegmentCurve segment({0, 0, 2}, {3, 1, 2});
    for (const bool oriented : {false, true}) {
        PolylineCurve* image = oriented ? plane.projectCurve(segment, 0.01, true) : plane.projectCurve(segment, 0.01);
        EXPECT_EQ(image->getParameters(), (std::vector<double>{0, 1})) << oriented;
        EXPECT_LT(image->getPoints().back().distance({3, 1, 0}), 1e-12) << oriented;
        destroyEntity(image);
    }
}

} // namespace
} // namespace Ormel::CAD
