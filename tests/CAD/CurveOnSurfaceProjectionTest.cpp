// Curves and loop edges carried into a surface's (u, v) plane: straight
// images stay two points, seams of closed surfaces are crossed explicitly or
// unwrapped, poles take their neighbour's free coordinate, and the edges of
// a cylinder's loop run from one side of the seam to the other.

#include "SurfaceTestSupport.h"

#include "CAD/Curves/Analytic/CircleCurves.h"
#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Curves/PolylineCurve.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Surfaces/CylinderSurface.h"
#include "CAD/Surfaces/PlaneSurface.h"
#include "CAD/Tools/LoopEdgeOnSurfaceProjection.h"
#include "CAD/Topology/CoEdge.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Loop.h"
#include "CAD/Topology/Vertex.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace Ormel::CAD {
namespace {

constexpr double curveImagePi = std::numbers::pi;

class CurveOnSurface : public Testing::CADSession {};

using HeldPolyline = std::unique_ptr<PolylineCurve, void (*)(PolylineCurve*)>;
HeldPolyline holdPolyline(PolylineCurve* polyline) {
    return {polyline, [](PolylineCurve* p) { destroyEntity(p); }};
}

TEST_F(CurveOnSurface, AStraightLineOnAPlaneIsTwoPoints) {
    PlaneSurface plane(Geom::Matrix4::translation({0, 0, 2}));
    SegmentCurve segment({0, 0, 2}, {3, 1, 2});
    const Bounds1D range = segment.getBounds();
    for (const bool aware : {false, true}) {
        auto image = holdPolyline(aware ? plane.projectCurve(segment, range, 0.01, true)
                                        : plane.projectCurve(segment, range, 0.01));
        ASSERT_EQ(image->getPoints().size(), 2u) << aware;
        EXPECT_EQ(image->getParameters(), (std::vector<double>{range.min, range.max})) << aware;
        EXPECT_LT(image->getPoints().back().distance({3, 1, 0}), 1e-12) << aware;
    }
    LoopCurveOnSurfaceProjection loop(&segment, range, &plane, 0.01, true);
    auto outline = holdPolyline(loop.run());
    EXPECT_EQ(outline->getPoints().size(), 2u) << "no segment needs splitting";
}

TEST_F(CurveOnSurface, ACircleCrossingTheSeamOfAClosedRangeGetsBothSides) {
    std::unique_ptr<NURBSSurface, void (*)(NURBSSurface*)> closed(
        CylinderSurface(1, Geom::Matrix4()).toNURBS({{0, 2 * curveImagePi}, {0, 1}}),
        [](NURBSSurface* s) { destroyEntity(s); });
    closed->setPeriodicU(false);
    // Starts at the angle 1 and runs a full turn: it crosses the seam once.
    CircleCurve circle(1, Geom::Matrix4::translation({0, 0, 0.5}) * Geom::Matrix4::rotation(1, {0, 0, 1}));
    auto image = holdPolyline(closed->projectCurve(circle, {0, 2 * curveImagePi}, 1e-4));
    const std::vector<Geom::Point3>& points = image->getPoints();
    const std::vector<double>& parameters = image->getParameters();
    int crossings = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (parameters[i] == parameters[i - 1]) {
            ++crossings;
            EXPECT_NEAR(points[i - 1].x, 2 * curveImagePi, 1e-9) << "arrives at umax";
            EXPECT_NEAR(points[i].x, 0, 1e-9) << "leaves from umin";
            EXPECT_NEAR(parameters[i], 2 * curveImagePi - 1, 1e-6);
        } else {
            EXPECT_GT(points[i].x, points[i - 1].x - 1e-9) << "u grows along the circle between crossings";
        }
        EXPECT_NEAR(points[i].y, 0.5, 1e-6);
    }
    EXPECT_EQ(crossings, 1);
}

TEST_F(CurveOnSurface, APeriodicSurfaceUnwrapsInstead) {
    CylinderSurface cylinder(1, Geom::Matrix4());
    CircleCurve circle(1, Geom::Matrix4::translation({0, 0, 0.5}) * Geom::Matrix4::rotation(1, {0, 0, 1}));
    auto image = holdPolyline(cylinder.projectCurve(circle, {0, 2 * curveImagePi}, 1e-4));
    const std::vector<Geom::Point3>& points = image->getPoints();
    double largest = -1e300;
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_GT(points[i].x, points[i - 1].x) << "no jump back by a period";
        largest = std::max(largest, points[i].x);
    }
    EXPECT_LE(largest, 2 * curveImagePi + 1e-9) << "shifted back into the first period";
    EXPECT_NEAR(points.back().x - points.front().x, 2 * curveImagePi, 1e-6) << "one full turn, unwrapped";
}

TEST_F(CurveOnSurface, APoleSampleTakesItsNeighboursFreeCoordinate) {
    std::unique_ptr<NURBSSurface, void (*)(NURBSSurface*)> sphere(Testing::makeNURBSSphere(1),
                                                                  [](NURBSSurface* s) { destroyEntity(s); });
    // A meridian at the angle 1 about the axis, from the equator to the pole.
    CircleCurve meridian(1, Geom::Matrix4::rotation(1, {0, 0, 1}) * Geom::Matrix4::rotation(curveImagePi / 2, {1, 0, 0}));
    auto image = holdPolyline(sphere->projectCurve(meridian, {0, curveImagePi / 2}, 1e-4));
    const std::vector<Geom::Point3>& points = image->getPoints();
    ASSERT_GE(points.size(), 2u);
    EXPECT_NEAR(points.back().y, 1, 1e-6) << "ends at the pole";
    EXPECT_NEAR(points.back().x, points.front().x, 1e-6) << "no jump along the pole";
}

TEST_F(CurveOnSurface, ClosedEdgesOfACylinderLoopRunFromSeamToSeam) {
    CylinderSurface cylinder(1, Geom::Matrix4());
    auto* bottomVertex = new Vertex({1, 0, 0});
    auto* topVertex = new Vertex({1, 0, 1});
    auto* bottom = new Edge(new CircleCurve(1, Geom::Matrix4()), {0, 2 * curveImagePi}, bottomVertex, bottomVertex);
    auto* top = new Edge(new CircleCurve(1, Geom::Matrix4::translation({0, 0, 1})), {0, 2 * curveImagePi}, topVertex,
                         topVertex);
    auto* seam = new Edge(new SegmentCurve({1, 0, 0}, {1, 0, 1}), {0, 1}, bottomVertex, topVertex);
    auto* bottomCoEdge = new CoEdge(bottom, true);
    auto* loop = new Loop({bottomCoEdge, new CoEdge(seam, true), new CoEdge(top, false), new CoEdge(seam, false)});
    ASSERT_EQ(bottomCoEdge->getLoop(), loop);
    LoopEdgeOnSurfaceProjection projection(bottomCoEdge, &cylinder, 0.01, true);
    auto outline = holdPolyline(projection.run());
    // The loop tells the two ends apart; the straight (u, v) chord is then
    // the circle itself.
    const std::vector<Geom::Point3>& points = outline->getPoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points.front().x, 0, 1e-9);
    EXPECT_NEAR(points.back().x, 2 * curveImagePi, 1e-9);
    // A closed curve whose two ends project to the same (u, v): the whole
    // range still goes through the deviation test and is refined.
    CircleCurve turned(1, Geom::Matrix4::translation({0, 0, 0.5}) * Geom::Matrix4::rotation(1, {0, 0, 1}));
    LoopCurveOnSurfaceProjection lonely(&turned, {0, 2 * curveImagePi}, &cylinder, 0.01, true);
    auto refined = holdPolyline(lonely.run());
    EXPECT_GT(refined->getPoints().size(), 2u);
    EXPECT_NEAR(refined->getPoints().front().distance(refined->getPoints().back()), 0, 1e-9);
    EXPECT_NEAR(refined->getPoints().front().x, 1, 1e-9);
    destroyEntity(loop);
}

TEST_F(CurveOnSurface, A2DCurveIsDiscretisedByItsSagInSpace) {
    CylinderSurface cylinder(1, Geom::Matrix4());
    // The 2D line v = 0.5 from u = 0 to u = pi: half a circle in space.
    SegmentCurve halfTurn({0, 0.5, 0}, {curveImagePi, 0.5, 0});
    std::vector<Geom::Point3> points;
    const std::vector<double> parameters =
        halfTurn.discretizeOnSurface(halfTurn.getBounds(), cylinder, 0.01, &points, false);
    ASSERT_EQ(parameters.size(), points.size());
    // A chord of a unit circle with sag 0.01 spans at most 2 acos(0.99).
    EXPECT_GE(points.size(), static_cast<std::size_t>(std::ceil(curveImagePi / (2 * std::acos(0.99)))) + 1);
    EXPECT_EQ(parameters.front(), 0);
    EXPECT_EQ(parameters.back(), 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double angle = curveImagePi * parameters[i];
        EXPECT_LT(points[i].distance({std::cos(angle), std::sin(angle), 0.5}), 1e-12) << "the surface point " << i;
        if (i > 0) {
            const Geom::Point3 chordMiddle = (points[i] + points[i - 1]) * 0.5;
            EXPECT_GE(std::hypot(chordMiddle.x, chordMiddle.y), 1 - 0.01 - 1e-12) << "sag of chord " << i;
        }
    }
    // Straight in space: the two ends only; a sag that is not positive is refused.
    PlaneSurface plane(Geom::Matrix4::translation({0, 0, 2}));
    EXPECT_EQ(halfTurn.discretizeOnSurface(halfTurn.getBounds(), plane, 0.01, nullptr, false).size(), 2u);
    EXPECT_THROW(halfTurn.discretizeOnSurface(halfTurn.getBounds(), plane, 0, nullptr, false), ExceptionCAD);
}

} // namespace
} // namespace Ormel::CAD
