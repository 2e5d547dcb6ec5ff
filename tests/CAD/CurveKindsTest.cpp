// Composite, polyline and surfacic curves: evaluation, parameters, breaks,
// reversal, NURBS conversion, and length and projection against brute force.

#include "TopologyTestSupport.h"

#include "CAD/BSpline/NURBSCurve.h"
#include "CAD/Curves/Analytic/CircleCurves.h"
#include "CAD/Curves/BoundedCurve.h"
#include "CAD/Curves/CompositeCurve.h"
#include "CAD/Curves/PolylineCurve.h"
#include "CAD/Curves/SurfacicCurve.h"
#include "CAD/ExceptionCAD.h"
#include "ErrorMessages.h"

#include <functional>
#include <memory>

namespace Ormel::CAD {
namespace {

using Testing::TopologySession;

class CurveKindsTest : public TopologySession {};

// The saddle z = u v, whose mixed derivative is the only second one.
class SaddleDouble : public Surface {
public:
    Core::Entity* clone(Core::CloneMap&) const override { return new SaddleDouble; }
    Bounds2D getBounds() const override { return {{-10, 10}, {-10, 10}}; }
    Geom::Point3 evaluate(const Geom::Point2& uv, Geom::Point3* du, Geom::Point3* dv, Geom::Point3* duu,
                          Geom::Point3* dvv, Geom::Point3* duv) const override {
        if (du != nullptr)
            *du = {1, 0, uv.y};
        if (dv != nullptr)
            *dv = {0, 1, uv.x};
        if (duu != nullptr)
            *duu = {0, 0, 0};
        if (dvv != nullptr)
            *dvv = {0, 0, 0};
        if (duv != nullptr)
            *duv = {0, 0, 1};
        return {uv.x, uv.y, uv.x * uv.y};
    }
    Geom::Point2 projectPointInBounds(const Geom::Point3& point, const Bounds2D&, double, Geom::Point3*) const override {
        return {point.x, point.y};
    }
    void getParametricTolerances(double tolerance, double& tolU, double& tolV) const override {
        tolU = tolerance;
        tolV = tolerance;
    }
};

// Sum of chords over many equal parameter steps between the given corners
// (a chord across a corner would cut it): the length oracle.
double chordLength(const Curve& curve, const Bounds1D& bounds, std::vector<double> corners, int steps = 100000) {
    corners.insert(corners.begin(), bounds.min);
    corners.push_back(bounds.max);
    double length = 0;
    for (std::size_t k = 1; k < corners.size(); ++k) {
        Geom::Point3 previous = curve.evaluate(corners[k - 1]);
        for (int i = 1; i <= steps; ++i) {
            const Geom::Point3 next = curve.evaluate(corners[k - 1] + (corners[k] - corners[k - 1]) * i / steps);
            length += next.distance(previous);
            previous = next;
        }
    }
    return length;
}

TEST_F(CurveKindsTest, CompositeMapsEachSliceOntoItsPiece) {
    auto* first = new SegmentCurve({0, 0, 0}, {1, 0, 0});
    auto* second = new SegmentCurve({1, 0, 0}, {1, 2, 0});
    auto* chain = new CompositeCurve({first, second}, std::vector<double>{});
    EXPECT_EQ(chain->getBounds().min, 0);
    EXPECT_EQ(chain->getBounds().max, 2);
    Geom::Point3 d1, d2;
    EXPECT_TRUE(chain->evaluate(1.5, &d1, &d2).isEqual({1, 1, 0}, 1e-12));
    EXPECT_TRUE(d1.isEqual({0, 2, 0}, 1e-12));
    EXPECT_EQ(chain->toCurveParameter(2).first, 1);
    EXPECT_EQ(chain->toCurveParameter(7).first, 1);
    EXPECT_EQ(chain->toCurveParameter(-1).first, 0);
    EXPECT_EQ(first->getReferencers(), std::vector<CADEntity*>{chain});

    // Uneven slices scale the derivatives.
    auto* stretched = new CompositeCurve({new SegmentCurve({0, 0, 0}, {4, 0, 0})}, std::vector<double>{0, 2});
    stretched->evaluate(1, &d1, &d2);
    EXPECT_TRUE(d1.isEqual({2, 0, 0}, 1e-12));

    const std::vector<double> parameters = chain->discretizeMaxSag(chain->getBounds(), 0.01, nullptr, false);
    EXPECT_EQ(parameters, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(chain->getBreakParameters(chain->getBounds(), 1), std::vector<double>{1});
    EXPECT_TRUE(chain->getBreakParameters({0, 0.5}, 1).empty());

    struct RefusedJunctions {
        std::vector<double> junctions;
        const char* message;
    };
    const RefusedJunctions refused[] = {{{0, 1}, "A composite curve needs one junction more than curves"},
                                        {{0, 1, 1}, "The junctions of a composite curve must increase"},
                                        {{0, 2, 1}, "The junctions of a composite curve must increase"}};
    for (const RefusedJunctions& r : refused)
        EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { new CompositeCurve({first, second}, r.junctions); }),
                  r.message);
    destroyEntity(chain);
    destroyEntity(stretched);
}

TEST_F(CurveKindsTest, CompositeReversalAndOrientationFixing) {
    auto* a = new SegmentCurve({0, 0, 0}, {1, 0, 0});
    auto* b = new SegmentCurve({1, 0, 0}, {1, 1, 0});
    auto* chain = new CompositeCurve({a, b}, std::vector<double>{0, 1, 3});
    std::unique_ptr<Curve> owned(chain->createReversedCurve(1e-6));
    auto* reversed = dynamic_cast<CompositeCurve*>(owned.get());
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getJunctions(), (std::vector<double>{0, 2, 3}));
    EXPECT_TRUE(reversed->startPoint().isEqual({1, 1, 0}, 1e-12));
    EXPECT_TRUE(reversed->evaluate(2).isEqual({1, 0, 0}, 1e-12));
    owned.release();
    destroyEntity(reversed);

    // The third piece given end to start is stored reversed.
    auto* backwards = new SegmentCurve({0, 1, 0}, {1, 1, 0});
    auto* fixed = new CompositeCurve({a, b, backwards}, true);
    EXPECT_NE(fixed->getCurves()[2], backwards);
    EXPECT_TRUE(fixed->getCurves()[2]->startPoint().isEqual({1, 1, 0}, 1e-12));
    EXPECT_TRUE(fixed->endPoint().isEqual({0, 1, 0}, 1e-12));
    auto* kept = new CompositeCurve({a, b, backwards}, false);
    EXPECT_EQ(kept->getCurves()[2], backwards);
    destroyEntity(fixed);
    destroyEntity(kept);
    destroyEntity(chain);
}

TEST_F(CurveKindsTest, CompositeConvertsItsClippedPiecesToOneNURBS) {
    auto* line = new SegmentCurve({0, 0, 0}, {1, 0, 0});
    auto* cubic = new NURBSCurve(3, {0, 0, 0, 0, 1, 1, 1, 1}, {{1, 0, 0}, {2, 1, 0}, {3, -1, 1}, {4, 0, 0}}, {});
    auto* arc = new BoundedCurve(new CircleCurve(1, Geom::Matrix4::translation({5, 0, 0})), {M_PI, 2 * M_PI});
    auto* chain = new CompositeCurve({line, cubic, arc}, std::vector<double>{0, 1, 2.5, 4});

    std::unique_ptr<NURBSCurve> whole(chain->toNURBS(Bounds1D::none()));
    ASSERT_NE(whole, nullptr);
    EXPECT_GE(whole->getDegree(), 3);
    EXPECT_TRUE(whole->startPoint().isEqual({0, 0, 0}, 1e-9));
    EXPECT_TRUE(whole->endPoint().isEqual(chain->endPoint(), 1e-6));

    // A sub-range: the conversion follows the composite over that range
    // only. The NURBS parameter runs through the clipped pieces' own ranges:
    // [0.4, 1] of the line, [0, 1] of the cubic, [pi, pi + 0.8 pi / 1.5] of
    // the arc (by hand from the junctions 0, 1, 2.5, 4).
    const Bounds1D sub{0.4, 3.3};
    std::unique_ptr<NURBSCurve> piece(chain->toNURBS(sub));
    ASSERT_NE(piece, nullptr);
    const Bounds1D range = piece->getBounds();
    EXPECT_NEAR(range.max - range.min, 0.6 + 1 + M_PI * 0.8 / 1.5, 1e-9);
    EXPECT_TRUE(piece->startPoint().isEqual(chain->evaluate(sub.min), 1e-9));
    EXPECT_TRUE(piece->endPoint().isEqual(chain->evaluate(sub.max), 1e-6));
    // 1,000 points of the conversion lie on the composite's sub-range, and
    // the straight and cubic pieces keep their parameters exactly.
    auto* clipped = new BoundedCurve(chain, sub);
    const Testing::SampledCurve onChain(*clipped, sub, 400000);
    double worst = 0;
    for (int i = 0; i < 1000; ++i)
        worst = std::max(worst, onChain.distance(piece->evaluate(range.min + (range.max - range.min) * i / 999)));
    EXPECT_LT(worst, 1e-4);
    for (double t : {0.4, 0.7, 1.3, 2.2})
        EXPECT_TRUE(piece->evaluate(range.min + (t < 1 ? t - 0.4 : 0.6 + (t - 1) / 1.5))
                        .isEqual(chain->evaluate(t), 1e-9))
            << t;

    // Nothing of the chain in the interval: a warning and no curve.
    EXPECT_EQ(chain->toNURBS({5, 6}), nullptr);
    // The clipped view holds the chain: both go together.
    destroyEntity(clipped);
}

TEST_F(CurveKindsTest, LengthAndProjectionAgreeWithBruteForce) {
    auto* saddle = new SaddleDouble;
    saddle->addPreventDestroy();
    struct KindCase {
        const char* name;
        std::function<LimitedCurve*()> make;
        std::vector<double> corners;
    };
    const KindCase kinds[] = {
        {"composite",
         [] {
             return new CompositeCurve({new SegmentCurve({0, 0, 0}, {1, 1, 0}),
                                        new BoundedCurve(new CircleCurve(1, Geom::Matrix4::translation({1, 0, 0})),
                                                         {M_PI / 2, M_PI})},
                                       std::vector<double>{0, 2, 3});
         },
         {2}},
        {"polyline",
         [] { return new PolylineCurve({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {3, -1, 1}}, {0, 0.5, 2, 2.5}); },
         {0.5, 2}},
        {"surfacic on a saddle",
         [&] { return new SurfacicCurve(saddle, new SegmentCurve({-1, -0.5, 0}, {1.5, 1, 0})); },
         {}},
    };
    std::mt19937 random(55);
    std::uniform_real_distribution<double> coordinate(-3, 3);
    for (const KindCase& kind : kinds) {
        LimitedCurve* curve = kind.make();
        const Bounds1D bounds = curve->getBounds();
        EXPECT_NEAR(curve->getLength(), chordLength(*curve, bounds, kind.corners), 1e-7) << kind.name;
        const Testing::SampledCurve samples(*curve, bounds);
        std::vector<Geom::Point3> points;
        for (int i = 0; i < 300; ++i)
            points.push_back({coordinate(random), coordinate(random), coordinate(random)});
        std::vector<Geom::Point3> projected;
        const std::vector<double> parameters = curve->projectPoints(points, 1e-7, &projected);
        int misses = 0;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i].distance(curve->evaluate(parameters[i])) > samples.distance(points[i]) + 1e-6)
                ++misses;
        EXPECT_EQ(misses, 0) << kind.name;
        destroyEntity(curve);
    }
}

TEST_F(CurveKindsTest, PolylineEdgeCases) {
    const PolylineCurve chord({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}, {});
    EXPECT_NEAR(chord.getParameters()[1], 3.0 / 7, 1e-15);
    EXPECT_EQ(chord.getParameters()[2], 1);
    EXPECT_EQ(PolylineCurve({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {}).getParameters(), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([] { PolylineCurve({{0, 0, 0}}, {}); }),
              "A polyline curve must have a least 2 points");
    EXPECT_THROW(PolylineCurve({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2}), ExceptionCAD);

    const PolylineCurve indexed({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}, {0, 1, 2});
    Geom::Point3 d1, d2{9, 9, 9};
    EXPECT_TRUE(indexed.evaluate(1.5, &d1, &d2).isEqual({3, 2, 0}));
    EXPECT_TRUE(d1.isEqual({0, 4, 0}));
    EXPECT_TRUE(d2.isEqual({0, 0, 0}));
    EXPECT_TRUE(indexed.evaluate(2.5).isEqual({3, 6, 0}));
    EXPECT_TRUE(indexed.evaluate(-1).isEqual({-3, 0, 0}));

    std::unique_ptr<Curve> reversed(PolylineCurve({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 0.25, 1}).createReversedCurve(0));
    EXPECT_EQ(static_cast<PolylineCurve*>(reversed.get())->getParameters(), (std::vector<double>{0, 0.75, 1}));
    EXPECT_TRUE(static_cast<PolylineCurve*>(reversed.get())->getPoints()[0].isEqual({2, 0, 0}));

    // An L corner is a tangency break, a 20 degree bend is not.
    const std::vector<Curve::Discontinuity> corner =
        PolylineCurve({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 2}).getDiscontinuities({0, 2}, false, true);
    ASSERT_EQ(corner.size(), 3u);
    EXPECT_EQ(corner[0].kind, Curve::Bound);
    EXPECT_EQ(corner[1].parameter, 1);
    EXPECT_EQ(corner[1].kind, Curve::Tangency);
    EXPECT_EQ(corner[2].kind, Curve::Bound);
    const double bend = 20 * M_PI / 180;
    EXPECT_TRUE(PolylineCurve({{0, 0, 0}, {1, 0, 0}, {1 + std::cos(bend), std::sin(bend), 0}}, {0, 1, 2})
                    .getDiscontinuities({0, 2}, false, false)
                    .empty());

    // Ten collinear vertices: only the bounds; a vertex off the chord stays.
    std::vector<Geom::Point3> straight;
    for (int i = 0; i < 10; ++i)
        straight.push_back({double(i), 0, 0});
    const PolylineCurve line(straight, {});
    for (bool check : {false, true})
        EXPECT_EQ(line.discretizeMaxSag(line.getBounds(), 0.01, nullptr, check).size(), 2u);
    straight[4].y = 0.5;
    const PolylineCurve bent(straight, {});
    const std::vector<double> kept = bent.discretizeMaxSag(bent.getBounds(), 0.01, nullptr, false);
    EXPECT_NE(std::find(kept.begin(), kept.end(), bent.getParameters()[4]), kept.end());

    const PolylineCurve hook({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 2});
    std::vector<double> crossings;
    EXPECT_TRUE(hook.isoIntersect(true, 0.5, &crossings));
    EXPECT_EQ(crossings, std::vector<double>{0.5});
    crossings.clear();
    EXPECT_TRUE(hook.isoIntersect(false, 0.5, &crossings));
    EXPECT_EQ(crossings, std::vector<double>{1.5});
    EXPECT_FALSE(hook.isoIntersect(true, 2, nullptr));

    // Projection ties keep the earlier segment.
    const PolylineCurve vee({{-1, 1, 0}, {0, 0, 0}, {1, 1, 0}}, {0, 1, 2});
    EXPECT_NEAR(vee.projectPoints(vee.getBounds(), std::vector<Geom::Point3>{{0, 2, 0}}, 1e-9, nullptr)[0], 0, 1e-12);

    // Critical parameters: where the parameter speed changes.
    EXPECT_EQ(line.getCriticalParameters(), (std::vector<double>{0, 1}));
    const PolylineCurve uneven({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {0, 1, 2});
    EXPECT_EQ(uneven.getCriticalParameters(), (std::vector<double>{0, 1, 2}));
}

TEST_F(CurveKindsTest, PolylineConvertsInItsOwnParameters) {
    const PolylineCurve four({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 3});
    std::unique_ptr<NURBSCurve> whole(four.toNURBS(Bounds1D::none()));
    EXPECT_EQ(whole->getKnots(), (std::vector<double>{0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(whole->getPoles().size(), 4u);
    // A piece of a polyline whose parameters run over [0, 3]: clipped there.
    std::unique_ptr<NURBSCurve> piece(four.toNURBS({0.5, 2.5}));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getKnots(), (std::vector<double>{0.5, 0.5, 1, 2, 2.5, 2.5}));
    for (double t : {0.5, 0.8, 1.0, 1.7, 2.2, 2.5})
        EXPECT_TRUE(piece->evaluate(t).isEqual(four.evaluate(t), 1e-12)) << t;
    EXPECT_EQ(four.toNURBS({5, 6}), nullptr);
}

TEST_F(CurveKindsTest, SurfacicCurvesEvaluateThroughTheirSurface) {
    auto* saddle = new SaddleDouble;
    auto* diagonal = new SegmentCurve({0, 0, 0}, {1, 1, 0});
    auto* curve = new SurfacicCurve(saddle, diagonal);
    // By hand: c(t) = (t, t, t^2).
    Geom::Point3 d1, d2;
    EXPECT_TRUE(curve->evaluate(0.5, &d1, &d2).isEqual({0.5, 0.5, 0.25}, 1e-12));
    EXPECT_TRUE(d1.isEqual({1, 1, 1}, 1e-12));
    EXPECT_TRUE(d2.isEqual({0, 0, 2}, 1e-12));
    EXPECT_EQ(curve->getCurve2DOn(saddle), diagonal);
    EXPECT_EQ(curve->getCurve2DOn(plane), nullptr);
    EXPECT_EQ(curve->createBoundedCurve(curve->getBounds()), curve);
    Curve* half = curve->createBoundedCurve({0, 0.5});
    EXPECT_TRUE(static_cast<LimitedCurve*>(half)->endPoint().isEqual({0.5, 0.5, 0.25}, 1e-12));
    Curve* reversed = curve->createReversedCurve(1e-6);
    EXPECT_TRUE(static_cast<LimitedCurve*>(reversed)->startPoint().isEqual({1, 1, 1}, 1e-12));
    EXPECT_EQ(curve->getReferencedEntities(), (std::vector<CADEntity*>{diagonal, saddle}));
    saddle->addPreventDestroy();
    diagonal->addPreventDestroy();
    destroyEntity(half);
    destroyEntity(reversed);

    // Forced property writes move the referencer links; a 2D curve that
    // leads back to the curve is refused.
    std::vector<Core::PropertyHandle> handles;
    curve->listProperties(handles);
    auto handleNamed = [&](const std::string& name) {
        for (Core::PropertyHandle& handle : handles)
            if (handle.getName() == name)
                return handle;
        ADD_FAILURE() << name;
        return handles.front();
    };
    auto* other = new SegmentCurve({0, 1, 0}, {1, 0, 0});
    ASSERT_TRUE(handleNamed("Curve2D").setValueAsString(std::to_string(other->getId()), false, true));
    EXPECT_EQ(curve->getCurve2D(), other);
    EXPECT_EQ(other->getReferencers(), std::vector<CADEntity*>{curve});
    EXPECT_TRUE(diagonal->getReferencers().empty());
    EXPECT_FALSE(handleNamed("Curve2D").setValueAsString(std::to_string(curve->getId()), false, true));
    EXPECT_EQ(curve->getCurve2D(), other);
    ASSERT_TRUE(handleNamed("Surface").setValueAsString(std::to_string(plane->getId()), false, true));
    EXPECT_EQ(curve->getSurface(), plane);
    EXPECT_TRUE(saddle->getReferencers().empty());
    ASSERT_TRUE(handleNamed("Surface").setValueAsString("0", false, true));
    EXPECT_EQ(curve->getSurface(), nullptr);
    EXPECT_EQ(handleNamed("Surface").getValueAsString(), "0");
    destroyEntity(curve);
}

} // namespace
} // namespace Ormel::CAD
