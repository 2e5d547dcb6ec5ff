// The comparison of two surfaces by sampling: its refusals (infinite bounds,
// a rectangle outside a surface) and what it reports for equal, reversed and
// slightly different surfaces.

#include "SurfaceTestSupport.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Surfaces/CylinderSurface.h"
#include "CAD/Surfaces/PlaneSurface.h"
#include "CAD/Surfaces/SurfaceComparison.h"
#include "ErrorMessages.h"

#include <memory>

namespace Ormel::CAD {
namespace {

class SurfaceComparison : public Testing::CADSession {};

Grid<Geom::Point3> comparisonGrid(bool reversedU, double bumpAt37) {
    Grid<Geom::Point3> grid{{}, 4, 4};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const int source = reversedU ? 3 - i : i;
            grid.values.push_back({double(source), double(j), std::sin(source + j * 0.5)});
        }
    grid.values[7].z += bumpAt37;
    return grid;
}

TEST_F(SurfaceComparison, InfiniteBoundsAreRefusedInOrder) {
    CylinderSurface cylinder(1, Geom::Matrix4());
    PlaneSurface plane{Geom::Matrix4()};
    BezierSurface patch(comparisonGrid(false, 0));
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { isSameSurface(cylinder, patch, 1e-6, nullptr); }),
              "The minimum value of the Bounds on the V axis is Infinite, impossible of discritize the first surface");
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { isSameSurface(patch, plane, 1e-6, nullptr); }),
              "The minimum value of the Bounds on the U axis is Infinite, impossible of discritize the second surface");
}

TEST_F(SurfaceComparison, RectanglesMustLieInsideBothSurfaces) {
    BezierSurface first(comparisonGrid(false, 0));
    BezierSurface second(comparisonGrid(false, 0));
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { isSameSurfaceInBounds(first, second, {{0, 1.1}, {0, 1}}, 1e-6, nullptr); }),
              "The bounds giving in arguments is bigger than the first surface");
    NURBSSurface narrower(3, 3, {0, 0, 0, 0, 1 - 1e-9, 1 - 1e-9, 1 - 1e-9, 1 - 1e-9}, {0, 0, 0, 0, 1, 1, 1, 1},
                          comparisonGrid(false, 0), {});
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { isSameSurfaceInBounds(first, narrower, {{0, 1}, {0, 1}}, 1e-3, nullptr); }),
              "The bounds giving in arguments is bigger than the second surface");
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { isSameSurfaceInBounds(first, second, {{0, 1 + 1e-13}, {0, 1}}, 1e-6, nullptr); }),
              Tests::NO_EXCEPTION);
}

TEST_F(SurfaceComparison, SameReversedAndDifferentSurfaces) {
    BezierSurface first(comparisonGrid(false, 0));
    BezierSurface copy(comparisonGrid(false, 0));
    BezierSurface reversed(comparisonGrid(true, 0));
    BezierSurface bumped(comparisonGrid(false, 0.5));
    bool covers = false;
    EXPECT_TRUE(isSameSurface(first, copy, 1e-7, &covers));
    EXPECT_TRUE(covers);
    EXPECT_TRUE(isSameSurface(first, reversed, 1e-7, &covers)) << "the same points";
    EXPECT_FALSE(covers) << "the far row projects back to umin";
    EXPECT_FALSE(isSameSurface(first, bumped, 1e-4, &covers));
}

} // namespace
} // namespace Ormel::CAD
