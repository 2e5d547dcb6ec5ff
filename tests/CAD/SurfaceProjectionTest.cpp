// Fragments and the projections built on them: the flat image of a surface,
// nearest points on closed, pole-degenerate and transformed NURBS surfaces
// against a brute-force search, seams and poles, the tolerance cache, and
// the choice of a seam side for curve and edge points.

#include "SurfaceTestSupport.h"

#include "CAD/Curves/Analytic/CircleCurves.h"
#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Surfaces/CylinderSurface.h"
#include "CAD/Surfaces/SurfaceComparison.h"
#include "CAD/Tools/SurfaceFragments.h"
#include "CAD/Topology/CoEdge.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Loop.h"
#include "CAD/Topology/Vertex.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "ErrorMessages.h"
#include "Geom/Ray.h"

#include <memory>
#include <numbers>
#include <random>

namespace Ormel::CAD {
namespace {

using Testing::CADSession;
constexpr double projectionPi = std::numbers::pi;

class SurfaceProjection : public CADSession {};

using HeldSurface = std::unique_ptr<NURBSSurface, void (*)(NURBSSurface*)>;
HeldSurface holdProjected(NURBSSurface* surface) {
    return {surface, [](NURBSSurface* s) { destroyEntity(s); }};
}

TEST_F(SurfaceProjection, FragmentsFollowTheCurvatureOnly) {
    BezierSurface flat(Grid<Geom::Point3>{{{0, 0, 0}, {0, 2, 0}, {3, 0, 0}, {3, 2, 0}}, 2, 2});
    EXPECT_EQ(SurfaceFragmenter(flat, flat.getBounds(), 0.01).run().size(), 1u) << "a plane is one fragment";
    CylinderSurface cylinder(1, Geom::Matrix4());
    const FragmentList strips = SurfaceFragmenter(cylinder, {{0, 2 * projectionPi}, {0, 10}}, 0.01).run();
    EXPECT_GT(strips.size(), 4u);
    for (const std::unique_ptr<Fragment>& strip : strips)
        EXPECT_DOUBLE_EQ(strip->vRange.length(), 10) << "split around the axis only";
    // An S-shaped edge: its bulge cancels at the middle, the 1/π samples see it.
    Grid<Geom::Point3> wave{{}, 4, 2};
    wave.values = {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}, {2, 0, -1}, {2, 1, -1}, {3, 0, 0}, {3, 1, 0}};
    BezierSurface sShape(wave);
    EXPECT_GT(SurfaceFragmenter(sShape, sShape.getBounds(), 0.01).run().size(), 1u);
}

TEST_F(SurfaceProjection, FragmentCornersAreSharedBetweenNeighbours) {
    Grid<Geom::Point3> bent{{}, 3, 2};
    bent.values = {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}, {2, 0, 0}, {2, 1, 0}};
    BezierSurface arch(bent);
    const FragmentList fragments = SurfaceFragmenter(arch, arch.getBounds(), 0.01).run();
    std::vector<Geom::Point3> points;
    const std::vector<Geom::Point2> corners = arch.collectFragmentCorners(arch.getBounds(), 0.01, &points);
    EXPECT_EQ(corners.size(), 2 * (fragments.size() + 1)) << "strips along v share their long sides";
    ASSERT_EQ(points.size(), corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i)
        EXPECT_LT(points[i].distance(arch.evaluate(corners[i])), 1e-15);
}

TEST_F(SurfaceProjection, NearestPointsMatchABruteForceSearch) {
    auto sphere = holdProjected(Testing::makeNURBSSphere(2));
    auto patch = holdProjected(Testing::makeBumpyPatch(8));
    auto moved = holdProjected(Testing::makeBumpyPatch(8));
    Geom::TransformedSet done;
    moved->applyTransform(Geom::Matrix4::translation({-3, 4, 1}) * Geom::Matrix4::rotation(1.1, {1, 1, 0}), done);
    auto closed = holdProjected(CylinderSurface(1.5, Geom::Matrix4()).toNURBS({{0, 2 * projectionPi}, {-1, 2}}));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-4, 8);
    for (const NURBSSurface* surface : {sphere.get(), patch.get(), moved.get(), closed.get()}) {
        const Bounds2D bounds = surface->getBounds();
        for (int k = 0; k < 8; ++k) {
            const Geom::Point3 target{spread(random), spread(random), spread(random) * 0.5};
            Geom::Point3 projected;
            const Geom::Point2 uv = surface->projectPoint(target, 1e-6, &projected);
            EXPECT_LT(projected.distance(surface->evaluate(uv)), 1e-12);
            const double reference = Testing::bruteForceDistance(*surface, bounds, target);
            EXPECT_LT(projected.distance(target), reference + 1e-6)
                << surface->getId() << " target " << target.toString();
        }
    }
}

TEST_F(SurfaceProjection, SeamsAndPolesGiveTheirCanonicalParameters) {
    auto closed = holdProjected(CylinderSurface(1, Geom::Matrix4()).toNURBS({{0, 2 * projectionPi}, {0, 1}}));
    bool closedU = false, closedV = true;
    ASSERT_TRUE(closed->isClosed(&closedU, &closedV));
    EXPECT_TRUE(closedU);
    EXPECT_FALSE(closedV);
    // The seam point lies at both u ends: the answer is umin.
    const Geom::Point2 seam = closed->projectPoint({1, 0, 0.5}, 1e-6, nullptr);
    EXPECT_NEAR(seam.x, 0, 1e-12);
    EXPECT_NEAR(seam.y, 0.5, 1e-6);
    const Geom::Point2 nearSeam = closed->projectPoint({1.2, -1e-9, 0.5}, 1e-6, nullptr);
    EXPECT_NEAR(nearSeam.x, 0, 1e-12) << "within the parametric tolerance of umax";

    auto sphere = holdProjected(Testing::makeNURBSSphere(1));
    Surface::Degeneration flags;
    ASSERT_TRUE(sphere->isDegenerated(&flags));
    EXPECT_TRUE(flags.vMin && flags.vMax);
    EXPECT_FALSE(flags.uMin || flags.uMax);
    const std::vector<Surface::IsoParameter> poles = sphere->getDegeneratedIsoParameters();
    ASSERT_EQ(poles.size(), 2u);
    EXPECT_EQ(poles[0].direction, 1);
    EXPECT_EQ(poles[0].value, 0);
    EXPECT_EQ(poles[1].value, 1);
    const Geom::Point2 top = sphere->projectPoint({0, 0, 3}, 1e-6, nullptr);
    EXPECT_EQ(top.x, 0) << "a pole point has u = umin";
    EXPECT_NEAR(top.y, 1, 1e-6);
}

TEST_F(SurfaceProjection, ProjectionIntoARectangle) {
    auto closed = holdProjected(CylinderSurface(1, Geom::Matrix4()).toNURBS({{0, 2 * projectionPi}, {0, 1}}));
    // Past the closed side u = 2π the point belongs to the nearer side of the
    // rectangle; an open direction clamps.
    const Geom::Point2 inside =
        closed->projectPointInBounds({std::cos(0.2), std::sin(0.2), 3}, {{0, projectionPi}, {0, 0.5}}, 1e-6, nullptr);
    EXPECT_EQ(inside.y, 0.5);
    EXPECT_LT(closed->evaluate(inside).distance({std::cos(0.2), std::sin(0.2), 0.5}), 1e-6);
}

TEST_F(SurfaceProjection, ToleranceCacheFollowsTheExtentAndTheGeometry) {
    auto patch = holdProjected(Testing::makeBumpyPatch(5));
    double u1 = 0, v1 = 0, u2 = 0, v2 = 0;
    patch->getParametricTolerances(0.01, u1, v1);
    patch->getParametricTolerances(0.01, u2, v2);
    EXPECT_EQ(u1, u2);
    EXPECT_EQ(v1, v2);
    // Straight lines along u: the polyline length is known.
    BezierSurface plate(Grid<Geom::Point3>{{{0, 0, 0}, {0, 2, 0}, {4, 0, 0}, {4, 2, 0}}, 2, 2});
    plate.getParametricTolerances(0.01, u1, v1);
    EXPECT_NEAR(u1, 0.01 / 4, 1e-15);
    EXPECT_NEAR(v1, 0.01 / 2, 1e-15);
    plate.extendParametricExtent({{0, 0.5}, {0, 0.5}});
    plate.getParametricTolerances(0.01, u2, v2);
    EXPECT_NEAR(u2, 0.5 * 0.01 / 2, 1e-15) << "recomputed over the new extent";
    // A collapsed direction keeps half its interval.
    BezierSurface needle(Grid<Geom::Point3>{{{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}}, 2, 2});
    needle.getParametricTolerances(0.01, u1, v1);
    EXPECT_DOUBLE_EQ(v1, 0.5);

    // Scaled by 10: tolerances shrink and projections follow the new shape.
    auto scaled = holdProjected(Testing::makeBumpyPatch(5));
    const Geom::Point3 probe{2, 2, 3};
    scaled->projectPoint(probe, 1e-6, nullptr);
    scaled->getParametricTolerances(0.01, u1, v1);
    Geom::TransformedSet done;
    scaled->applyTransform(Geom::Matrix4::scaling3(10, 10, 10), done);
    scaled->getParametricTolerances(0.01, u2, v2);
    EXPECT_NEAR(u2, u1 / 10, u1 * 1e-9);
    EXPECT_NEAR(v2, v1 / 10, v1 * 1e-9);
    Geom::Point3 projected;
    scaled->projectPoint(probe * 10, 1e-6, &projected);
    EXPECT_LT(projected.distance(probe * 10), Testing::bruteForceDistance(*scaled, scaled->getBounds(), probe * 10) + 1e-5);
}

TEST_F(SurfaceProjection, RayHitsThroughFragments) {
    auto patch = holdProjected(Testing::makeBumpyPatch(6));
    const Geom::Point2 target{0.41, 0.63};
    const Geom::Point3 point = patch->evaluate(target);
    double t = 0;
    Geom::Point3 params;
    ASSERT_TRUE(patch->intersectRay({point + Geom::Point3{0, 0, 10}, {0, 0, -1}}, &t, 0.01, &params));
    EXPECT_NEAR(t, 10, 0.01);
    EXPECT_LT(patch->evaluate({params.x, params.y}).distance(point), 0.02);
    EXPECT_FALSE(patch->intersectRay({point + Geom::Point3{0, 0, 10}, {0, 0, 1}}, &t, 0.01, nullptr)) << "away";
    EXPECT_FALSE(patch->intersectRay({{-5, -5, 50}, {1, 0, 0}}, &t, 0.01, nullptr)) << "above, parallel";
}

TEST_F(SurfaceProjection, SeamSideOfCurvePointsFollowsTheCurve) {
    auto closed = holdProjected(CylinderSurface(1, Geom::Matrix4()).toNURBS({{0, 2 * projectionPi}, {0, 1}}));
    const Bounds2D bounds = closed->getBounds();
    // A circle at height 0.5 runs with u: at its start it leaves the seam
    // from umin; at its end it arrives at umax.
    CircleCurve circle(1, Geom::Matrix4::translation({0, 0, 0.5}));
    const Bounds1D turn{0, 2 * projectionPi};
    EXPECT_NEAR(closed->projectCurvePointInBounds(bounds, circle, 0, turn, true).x, 0, 1e-9);
    EXPECT_NEAR(closed->projectCurvePointInBounds(bounds, circle, 2 * projectionPi, turn, true).x, 2 * projectionPi,
                1e-9);
    EXPECT_NEAR(closed->projectCurvePointInBounds(bounds, circle, 0, turn, false).x, 0, 1e-9)
        << "the side follows the parameter, whichever way the face runs";
    // A line along the seam itself: both sides fit, the direction cannot tell.
    LineCurve seamLine({1, 0, 0}, {0, 0, 1});
    const Geom::Point2 onSeam = closed->projectCurvePointInBounds(bounds, seamLine, 0.5, {0, 1}, true);
    EXPECT_NEAR(onSeam.y, 0.5, 1e-6);
}

TEST_F(SurfaceProjection, SeamEdgeOfACylinderLoopTakesTheSideOfItsLoop) {
    // A cylindrical face bounded by two circles and the seam used twice: the
    // seam coedge that goes up comes after the bottom circle (it is at
    // u = 2π), the one that goes down after the top circle (u = 0).
    auto closed = holdProjected(CylinderSurface(1, Geom::Matrix4()).toNURBS({{0, 2 * projectionPi}, {0, 1}}));
    auto* bottomVertex = new Vertex({1, 0, 0});
    auto* topVertex = new Vertex({1, 0, 1});
    auto* bottom = new Edge(new CircleCurve(1, Geom::Matrix4()), {0, 2 * projectionPi}, bottomVertex, bottomVertex);
    auto* top = new Edge(new CircleCurve(1, Geom::Matrix4::translation({0, 0, 1})), {0, 2 * projectionPi}, topVertex,
                         topVertex);
    auto* seam = new Edge(new SegmentCurve({1, 0, 0}, {1, 0, 1}), {0, 1}, bottomVertex, topVertex);
    auto* loop = new Loop({new CoEdge(bottom, true), new CoEdge(seam, true), new CoEdge(top, false),
                           new CoEdge(seam, false)});
    const Bounds2D bounds = closed->getBounds();
    const Geom::Point2 up = closed->projectEdgePointInBounds(bounds, seam, true, 0.5, loop, true);
    const Geom::Point2 down = closed->projectEdgePointInBounds(bounds, seam, false, 0.5, loop, true);
    EXPECT_NEAR(up.y, 0.5, 1e-6);
    EXPECT_NEAR(down.y, 0.5, 1e-6);
    EXPECT_NEAR(up.x, 2 * projectionPi, 1e-9);
    EXPECT_NEAR(down.x, 0, 1e-9);
    destroyEntity(loop);
}

} // namespace
} // namespace Ormel::CAD
