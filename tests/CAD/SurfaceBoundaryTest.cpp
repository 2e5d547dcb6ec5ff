// Loops around a surface's parameter rectangle and faces over whole
// surfaces: one side per edge, a closed direction's seam used twice, poles
// left out; a loop without 2D curves gets its outline by projection; the
// surface's break lines cut the surfacic curves that cross them.

#include "ErrorMessages.h"
#include "SurfaceTestSupport.h"

#include "CAD/Curves/Analytic/CircleCurves.h"
#include "CAD/Curves/Analytic/LineCurves.h"
#include "CAD/Curves/PolylineCurve.h"
#include "CAD/Curves/SurfacicCurve.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Surfaces/CylinderSurface.h"
#include "CAD/Surfaces/PlaneSurface.h"
#include "CAD/Topology/CoEdge.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Face.h"
#include "CAD/Topology/Loop.h"
#include "CAD/Topology/Vertex.h"

#include <numbers>
#include <set>

namespace Ormel::CAD {
namespace {

constexpr double boundaryPi = std::numbers::pi;

class SurfaceBoundary : public Testing::CADSession {};

Geom::Point3 boundaryStart2D(const CoEdge* coedge) {
    return coedge->getCurve2D()->evaluate(coedge->getCurve2D()->getBounds().min);
}

Geom::Point3 boundaryEnd2D(const CoEdge* coedge) {
    return coedge->getCurve2D()->evaluate(coedge->getCurve2D()->getBounds().max);
}

std::set<const Edge*> boundaryEdges(const Loop& loop) {
    std::set<const Edge*> edges;
    for (const CoEdge* coedge : loop.getCoEdges())
        edges.insert(coedge->getEdge());
    return edges;
}

TEST_F(SurfaceBoundary, APlaneRectangleHasFourSidesCounterClockwise) {
    auto* plane = new PlaneSurface(Geom::Matrix4::translation({0, 0, 3}));
    PreventDestroy holdPlane(plane); // a face releases its surface with it
    Loop* loop = Loop::createSurfaceBoundary(plane, {{0, 2}, {0, 1}});
    EXPECT_EQ(loop->getDomain(), nullptr) << "left free for a face or shell";
    ASSERT_EQ(loop->getCoEdgeCount(), 4u);
    EXPECT_EQ(boundaryEdges(*loop).size(), 4u);
    const Geom::Point3 corners[] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    std::set<const Vertex*> vertices;
    for (int i = 0; i < 4; ++i) {
        const CoEdge* coedge = loop->getCoEdge(i);
        EXPECT_TRUE(coedge->getOrientation()) << i;
        EXPECT_EQ(coedge->getSurface(), plane) << i;
        EXPECT_LT(boundaryStart2D(coedge).distance(corners[i]), 1e-12) << i;
        EXPECT_LT(boundaryEnd2D(coedge).distance(corners[(i + 1) % 4]), 1e-12) << i;
        // The edge runs on the plane's image of its 2D side.
        const Edge* edge = coedge->getEdge();
        EXPECT_LT(edge->evaluate(edge->getBounds().min).distance(corners[i] + Geom::Point3(0, 0, 3)), 1e-9) << i;
        EXPECT_EQ(coedge->getEndVertex(), loop->getCoEdge((i + 1) % 4)->getStartVertex()) << "welded " << i;
        vertices.insert(coedge->getStartVertex());
    }
    EXPECT_EQ(vertices.size(), 4u);
    auto* face = new Face(plane, {loop}, true, true);
    EXPECT_NEAR(face->getParametricDomain().computeArea(), 2, 1e-12) << "counter-clockwise: the area counts";
    EXPECT_EQ(face->classify({1, 0.5}), 0);
    EXPECT_EQ(face->classify({3, 0.5}), 1);
    destroyEntity(face);
}

TEST_F(SurfaceBoundary, AClosedDirectionUsesItsSeamEdgeTwice) {
    auto* cylinder = new CylinderSurface(1, Geom::Matrix4());
    PreventDestroy holdCylinder(cylinder);
    Loop* loop = Loop::createSurfaceBoundary(cylinder, {{0, 2 * boundaryPi}, {0, 1}});
    ASSERT_EQ(loop->getCoEdgeCount(), 4u);
    EXPECT_EQ(boundaryEdges(*loop).size(), 3u);
    const CoEdge* right = loop->getCoEdge(1);
    const CoEdge* left = loop->getCoEdge(3);
    EXPECT_EQ(left->getEdge(), right->getEdge());
    EXPECT_TRUE(right->getOrientation());
    EXPECT_FALSE(left->getOrientation());
    // Both 2D curves of the seam run the edge's way, on their own side.
    EXPECT_LT(boundaryStart2D(left).distance({0, 0, 0}), 1e-12);
    EXPECT_LT(boundaryEnd2D(left).distance({0, 1, 0}), 1e-12);
    EXPECT_LT(boundaryStart2D(right).distance({2 * boundaryPi, 0, 0}), 1e-12);
    auto* face = new Face(cylinder, {loop}, true, true);
    EXPECT_NEAR(std::abs(face->getParametricDomain().computeArea()), 2 * boundaryPi, 1e-9);
    EXPECT_EQ(face->classify({boundaryPi, 0.5}), 0);
    destroyEntity(face);

    // The whole cylinder: the rectangle of its bounds.
    auto* whole = new Face(cylinder);
    ASSERT_EQ(whole->getLoops().size(), 1u);
    const Loop* wholeLoop = whole->getLoops()[0];
    EXPECT_EQ(wholeLoop->getCoEdgeCount(), 4u);
    EXPECT_EQ(boundaryEdges(*wholeLoop).size(), 3u);
    const Bounds2D bounds = whole->getParametricBounds();
    EXPECT_NEAR(bounds.u.min, 0, 1e-12);
    EXPECT_NEAR(bounds.u.max, 2 * boundaryPi, 1e-12);
    EXPECT_EQ(whole->classify({1, 1e6}), 0);
    destroyEntity(whole);
}

TEST_F(SurfaceBoundary, CollapsedSidesMakeNoEdge) {
    NURBSSurface* sphere = Testing::makeNURBSSphere(2);
    PreventDestroy holdSphere(sphere);
    // Periodic in u (found from its knots and poles): the seam, once each way.
    ASSERT_TRUE(sphere->isPeriodic());
    auto* whole = new Face(sphere);
    const Loop* seamLoop = whole->getLoops()[0];
    ASSERT_EQ(seamLoop->getCoEdgeCount(), 2u);
    EXPECT_EQ(boundaryEdges(*seamLoop).size(), 1u);
    EXPECT_TRUE(seamLoop->getCoEdge(0)->getOrientation());
    EXPECT_FALSE(seamLoop->getCoEdge(1)->getOrientation());
    EXPECT_NEAR(std::abs(whole->getParametricDomain().computeArea()), 1, 1e-9);
    EXPECT_EQ(whole->classify({0.5, 0.5}), 0);
    destroyEntity(whole);

    // Closed but not periodic: the two meridian sides stay apart.
    sphere->setPeriodicU(false);
    Loop* loop = Loop::createSurfaceBoundary(sphere, sphere->getBounds());
    ASSERT_EQ(loop->getCoEdgeCount(), 2u);
    EXPECT_EQ(boundaryEdges(*loop).size(), 2u);
    EXPECT_LT(boundaryStart2D(loop->getCoEdge(0)).distance({1, 0, 0}), 1e-12) << "the right side first";
    EXPECT_LT(boundaryStart2D(loop->getCoEdge(1)).distance({0, 1, 0}), 1e-12);
    EXPECT_TRUE(loop->getCoEdge(1)->getOrientation());
    auto* face = new Face(sphere, {loop}, true, true);
    EXPECT_NEAR(std::abs(face->getParametricDomain().computeArea()), 1, 1e-9);
    destroyEntity(face);

    // Every side collapses: nothing is made, the loop refuses.
    Grid<Geom::Point3> point{{}, 2, 2};
    point.values.assign(4, Geom::Point3{1, 2, 3});
    auto* dot = new NURBSSurface(1, 1, {0, 0, 1, 1}, {0, 0, 1, 1}, point, Grid<double>{});
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { Loop::createSurfaceBoundary(dot, dot->getBounds()); }),
              "empty loop");
    EXPECT_TRUE(dot->getReferencers().empty()) << "no side was made";
    destroyEntity(dot);
}

TEST_F(SurfaceBoundary, ACoEdgeWithoutCurve2DIsProjectedAlongItsSeamSide) {
    // The lateral face of a unit cylinder between z = 0 and z = 1: two
    // circles and the seam, none with a 2D curve. The circles start and end
    // on the seam: their outline must run from one side of it to the other.
    auto* cylinder = new CylinderSurface(1, Geom::Matrix4());
    PreventDestroy holdCylinder(cylinder);
    auto* bottomVertex = new Vertex({1, 0, 0});
    auto* topVertex = new Vertex({1, 0, 1});
    auto* bottom = new Edge(new CircleCurve(1, Geom::Matrix4()), {0, 2 * boundaryPi}, bottomVertex, bottomVertex);
    auto* top = new Edge(new CircleCurve(1, Geom::Matrix4::translation({0, 0, 1})), {0, 2 * boundaryPi}, topVertex,
                         topVertex);
    auto* seam = new Edge(new SegmentCurve({1, 0, 0}, {1, 0, 1}), {0, 1}, bottomVertex, topVertex);
    auto* loop = new Loop({new CoEdge(bottom, true), new CoEdge(seam, true), new CoEdge(top, false),
                           new CoEdge(seam, false)});
    auto* face = new Face(cylinder, {loop}, true, true);
    const ParametricDomain& domain = face->getParametricDomain();
    EXPECT_NEAR(std::abs(domain.computeArea()), 2 * boundaryPi, 1e-6);
    const Bounds2D bounds = domain.getBounds();
    EXPECT_NEAR(bounds.u.min, 0, 1e-9);
    EXPECT_NEAR(bounds.u.max, 2 * boundaryPi, 1e-9);
    EXPECT_NEAR(bounds.v.min, 0, 1e-9);
    EXPECT_NEAR(bounds.v.max, 1, 1e-9);
    EXPECT_EQ(face->classify({boundaryPi, 0.5}), 0);
    EXPECT_EQ(face->classify({boundaryPi, 1.5}), 1);
    destroyEntity(face);
}

TEST_F(SurfaceBoundary, PolylinePointsOnAPoleFollowTheirNeighbours) {
    NURBSSurface* sphere = Testing::makeNURBSSphere(1); // v = 0 and v = 1 collapse
    const ParametricDomain domain(1e-6, 1e-6);
    struct PoleRow {
        std::vector<Geom::Point2> polyline;
        std::vector<Geom::Point2> expected;
        const char* label;
    };
    const std::vector<PoleRow> rows = {
        {{{0.2, 0.5}, {0.5, 0}, {0.8, 0.5}}, {{0.2, 0.5}, {0.2, 0}, {0.8, 0}, {0.8, 0.5}}, "both neighbours off"},
        {{{0.2, 0.5}, {0.3, 1 - 1e-7}, {0.6, 1}, {0.8, 0.5}},
         {{0.2, 0.5}, {0.2, 1 - 1e-7}, {0.8, 1}, {0.8, 0.5}},
         "within the tolerance, one neighbour off each"},
        {{{0.2, 0.5}, {0.8, 0.5}, {0.5, 0.7}}, {{0.2, 0.5}, {0.8, 0.5}, {0.5, 0.7}}, "off the poles: unchanged"},
    };
    for (const PoleRow& row : rows) {
        const std::vector<Geom::Point2> result = domain.collapseDegeneratedSides(row.polyline, *sphere);
        ASSERT_EQ(result.size(), row.expected.size()) << row.label;
        for (std::size_t i = 0; i < result.size(); ++i) {
            EXPECT_DOUBLE_EQ(result[i].x, row.expected[i].x) << row.label << " " << i;
            EXPECT_DOUBLE_EQ(result[i].y, row.expected[i].y) << row.label << " " << i;
        }
    }
    PlaneSurface plane{Geom::Matrix4()};
    const std::vector<Geom::Point2> square = {{0, 0}, {1, 0}, {1, 1}};
    EXPECT_EQ(domain.collapseDegeneratedSides(square, plane).size(), 3u) << "an unlimited surface has no pole";
    destroyEntity(sphere);
}

TEST_F(SurfaceBoundary, SurfacicCurvesBreakWhereTheyCrossTheSurfaceBreakLines) {
    // Quadratic in u with a simple knot at 0.5 (C1 there), linear in v.
    Grid<Geom::Point3> poles{{}, 4, 2};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j)
            poles.values.push_back({double(i), double(j), i == 1 ? 1.0 : 0.0});
    auto* patch = new NURBSSurface(2, 1, {0, 0, 0, 0.5, 1, 1, 1}, {0, 0, 1, 1}, poles, Grid<double>{});

    // A straight 2D line from u = 0 to u = 1: it crosses u = 0.5 at t = 0.5.
    auto* line = new SurfacicCurve(patch, new SegmentCurve({0, 0.2, 0}, {1, 0.8, 0}));
    const std::vector<double> c2 = line->getBreakParameters(line->getBounds(), 2);
    ASSERT_EQ(c2.size(), 1u);
    EXPECT_NEAR(c2[0], 0.5, 1e-9);
    EXPECT_TRUE(line->getBreakParameters(line->getBounds(), 1).empty()) << "the patch is C1 across the knot";
    EXPECT_TRUE(line->getBreakParameters({0, 0.4}, 2).empty()) << "the crossing lies outside the bounds";

    // A 2D polyline whose corner lies on the break line: the corner counts
    // once for itself and once from each piece's crossing.
    auto* corner = new SurfacicCurve(
        patch, new PolylineCurve({{0, 0.2, 0}, {0.5, 0.5, 0}, {1, 0.2, 0}}, std::vector<double>{0, 1, 2}));
    const std::vector<double> c2Corner = corner->getBreakParameters(corner->getBounds(), 2);
    ASSERT_EQ(c2Corner.size(), 3u);
    for (double t : c2Corner)
        EXPECT_NEAR(t, 1, 1e-9);
    EXPECT_EQ(corner->getBreakParameters(corner->getBounds(), 1), std::vector<double>{1}) << "the corner only";

    // On a surface without breaks, the 2D curve's own breaks.
    auto* plane = new PlaneSurface(Geom::Matrix4());
    auto* flat = new SurfacicCurve(
        plane, new PolylineCurve({{0, 0.2, 0}, {0.5, 0.5, 0}, {1, 0.2, 0}}, std::vector<double>{0, 1, 2}));
    EXPECT_EQ(flat->getBreakParameters(flat->getBounds(), 2), std::vector<double>{1});
    // The curves release their surfaces with them.
    for (CADEntity* entity : std::vector<CADEntity*>{line, corner, flat})
        destroyEntity(entity);
}

} // namespace
} // namespace Ormel::CAD
