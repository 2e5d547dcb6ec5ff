// NURBS and Bezier surfaces: construction and its checks, layout, periodic
// seams, knot insertion, restriction to a rectangle and planarity.

#include "SurfaceTestSupport.h"

#include "CAD/Surfaces/SurfaceComparison.h"
#include "Core/Entities/CloneMap.h"
#include "Core/Entities/PropertyHandle.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "ErrorMessages.h"

#include <functional>
#include <limits>
#include <memory>

namespace Ormel::CAD {
namespace {

using Testing::CADSession;

class NURBSSurfaces : public CADSession {};

using SurfaceHolder = std::unique_ptr<NURBSSurface, void (*)(NURBSSurface*)>;
SurfaceHolder holdSurface(NURBSSurface* surface) {
    return {surface, [](NURBSSurface* s) {
                if (s != nullptr)
                    destroyEntity(s);
            }};
}

Grid<Geom::Point3> flatGrid(int rows, int columns, double bump = 0) {
    Grid<Geom::Point3> grid{{}, rows, columns};
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            grid.values.push_back({double(i), double(j), bump * ((i * 7 + j * 3) % 5)});
    return grid;
}

TEST_F(NURBSSurfaces, BezierPatchDegreesKnotsAndBounds) {
    BezierSurface bezier(flatGrid(3, 4, 0.3));
    EXPECT_EQ(bezier.getDegreeU(), 2);
    EXPECT_EQ(bezier.getDegreeV(), 3);
    EXPECT_EQ(bezier.getKnotsU(), (std::vector<double>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(bezier.getKnotsV(), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_TRUE(bezier.getBounds().equals({{0, 1}, {0, 1}}));
    EXPECT_FALSE(bezier.isRational());
    EXPECT_TRUE(bezier.isKindOf(TypeCode::NURBSSurface));
    EXPECT_LT(bezier.evaluate({0, 0}).distance({0, 0, 0}), 1e-12);
    EXPECT_LT(bezier.evaluate({1, 1}).distance(flatGrid(3, 4, 0.3).at(2, 3)), 1e-12);
    Core::CloneMap map;
    auto copy = holdSurface(static_cast<NURBSSurface*>(bezier.clone(map)));
    EXPECT_EQ(copy->getTypeName(), "BezierSurface");
    EXPECT_LT(copy->evaluate({0.3, 0.6}).distance(bezier.evaluate({0.3, 0.6})), 1e-12);
}

TEST_F(NURBSSurfaces, LayoutFollowsTheRuleAndStaysInvisible) {
    const struct {
        int degreeU, degreeV, nU, nV;
        bool uMajor;
    } rows[] = {{3, 1, 10, 2, true}, {1, 3, 10, 4, true}, {2, 2, 4, 6, false}};
    for (const auto& row : rows) {
        const Grid<Geom::Point3> points = flatGrid(row.nU, row.nV, 0.5);
        NURBSSurface surface(row.degreeU, row.degreeV, makeUniformClampedKnots(row.degreeU, row.nU, 0, 1),
                             makeUniformClampedKnots(row.degreeV, row.nV, 0, 1), points, {});
        EXPECT_EQ(surface.isUMajor(), row.uMajor) << row.degreeU << "," << row.degreeV;
        EXPECT_EQ(surface.getPoleCountU(), row.nU);
        EXPECT_EQ(surface.getPoleCountV(), row.nV);
        for (int iu = 0; iu < row.nU; ++iu)
            for (int iv = 0; iv < row.nV; ++iv)
                EXPECT_LT(surface.getPoints().at(iu, iv).distance(points.at(iu, iv)), 1e-15);
        EXPECT_LT(surface.evaluate({1, 1}).distance(points.at(row.nU - 1, row.nV - 1)), 1e-12);
        Testing::expectDerivativesMatchDifferences(surface, {0.37, 0.61}, "layout");
    }
}

TEST_F(NURBSSurfaces, RationalDerivativesMatchFiniteDifferences) {
    auto sphere = holdSurface(Testing::makeNURBSSphere(2));
    auto patch = holdSurface(Testing::makeBumpyPatch(6));
    for (const Geom::Point2 uv : {Geom::Point2{0.1, 0.3}, Geom::Point2{0.62, 0.77}, Geom::Point2{0.9, 0.55}}) {
        Testing::expectDerivativesMatchDifferences(*sphere, uv, "sphere");
        Testing::expectDerivativesMatchDifferences(*patch, uv, "patch");
    }
    EXPECT_TRUE(sphere->isRational());
    EXPECT_NEAR(sphere->evaluate({0.3, 0.4}).length(), 2, 1e-12);
}

TEST_F(NURBSSurfaces, MalformedDefinitionsAreRefused) {
    const std::vector<double> cubic = makeUniformClampedKnots(3, 4, 0, 1);
    const std::vector<double> quadratic = makeUniformClampedKnots(2, 4, 0, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Grid<double> zeroWeight{std::vector<double>(16, 1.0), 4, 4};
    zeroWeight.values[5] = 0;
    const struct {
        const char* label;
        std::function<void()> build;
    } rows[] = {
        {"degree -1", [&] { NURBSSurface(-1, 3, {0, 1}, cubic, flatGrid(1, 4), {}); }},
        {"3 knots at degree 2", [&] { NURBSSurface(2, 3, {0, 0.5, 1}, cubic, flatGrid(4, 4), {}); }},
        {"decreasing knots", [&] { NURBSSurface(2, 3, {0, 0, 0, 0.7, 0.3, 1, 1}, cubic, flatGrid(4, 4), {}); }},
        {"NaN knot", [&] { NURBSSurface(2, 3, {0, 0, 0, nan, 1, 1, 1}, cubic, flatGrid(4, 4), {}); }},
        {"3 x 4 poles for 4 x 4", [&] { NURBSSurface(2, 3, quadratic, cubic, flatGrid(3, 4), {}); }},
        {"zero weight", [&] { NURBSSurface(2, 3, quadratic, cubic, flatGrid(4, 4), zeroWeight); }},
        {"weights of another shape", [&] { NURBSSurface(2, 3, quadratic, cubic, flatGrid(4, 4), {{1, 1}, 1, 2}); }},
        {"no Bezier point", [&] { BezierSurface(Grid<Geom::Point3>{}); }},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Tests::messageOf<ExceptionCAD>(row.build), "Malformed BSpline") << row.label;
}

TEST_F(NURBSSurfaces, ADegreeWrittenOutOfStepThrowsOnEvaluation) {
    BezierSurface bezier(flatGrid(3, 3, 0.2));
    std::vector<Core::PropertyHandle> handles;
    bezier.listProperties(handles);
    for (Core::PropertyHandle& handle : handles)
        if (handle.getName() == "DegreeU")
            handle.setValueAsString("5", false, true);
    EXPECT_EQ(bezier.getDegreeU(), 5);
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { bezier.evaluate({0.5, 0.5}); }), "Malformed BSpline");
}

TEST_F(NURBSSurfaces, PeriodicityFromTheSeamTangents) {
    // A cylinder-like surface built from a circle; the seam tangent of the
    // middle v sample turned out of the circle's plane by some degrees.
    const auto build = [](double turnDegrees) {
        const double w = std::sqrt(0.5);
        const double circle[9][3] = {{1, 0, 1},  {1, 1, w},  {0, 1, 1}, {-1, 1, w}, {-1, 0, 1},
                                     {-1, -1, w}, {0, -1, 1}, {1, -1, w}, {1, 0, 1}};
        Grid<Geom::Point3> points{{}, 9, 3};
        Grid<double> weights{{}, 9, 3};
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 3; ++j) {
                Geom::Point3 p{circle[i][0], circle[i][1], double(j)};
                // Move the second pole of the middle column around the
                // circle's tangent at the seam start.
                if (i == 1 && j == 1) {
                    const double a = turnDegrees * std::numbers::pi / 180;
                    p = Geom::Point3{1, std::cos(a), std::sin(a)} + Geom::Point3{0, 0, 1};
                }
                points.values.push_back(p);
                weights.values.push_back(circle[i][2]);
            }
        // Degree 1 in v: the middle sample v = 1 sees the middle column alone.
        return holdSurface(new NURBSSurface(2, 1, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4}, {0, 0, 1, 2, 2}, points,
                                            weights));
    };
    bool periodicU = false, periodicV = true;
    EXPECT_TRUE(build(0)->isPeriodic(&periodicU, &periodicV));
    EXPECT_TRUE(periodicU);
    EXPECT_FALSE(periodicV);
    EXPECT_TRUE(build(0.5)->isPeriodic()) << "within one degree";
    EXPECT_FALSE(build(2)->isPeriodic()) << "beyond one degree";
}

TEST_F(NURBSSurfaces, PeriodicEvaluationWrapsByWholePeriods) {
    NURBSSurface surface(1, 1, {0, 0, 1, 2, 2}, {1, 1, 3, 3}, flatGrid(3, 2, 0.4), {});
    surface.setPeriodicU(true);
    surface.setPeriodicV(true);
    double periodU = 0, periodV = 0;
    surface.isPeriodic(nullptr, nullptr, &periodU, &periodV);
    EXPECT_DOUBLE_EQ(periodU, 2);
    EXPECT_DOUBLE_EQ(periodV, 2);
    const auto same = [&](Geom::Point2 a, Geom::Point2 b) { return surface.evaluate(a).distance(surface.evaluate(b)); };
    EXPECT_LT(same({-0.5, 2}, {1.5, 2}), 1e-12);
    EXPECT_LT(same({2.5, 2}, {0.5, 2}), 1e-12);
    EXPECT_LT(same({-6.5, 2}, {1.5, 2}), 1e-12);
    EXPECT_LT(same({1, 0.5}, {1, 2.5}), 1e-12);
    EXPECT_GT(same({0, 2}, {2, 2}), 0.5) << "the ends are not folded onto each other";
}

TEST_F(NURBSSurfaces, KnotInsertionKeepsTheShapeAndTurnsTheLayout) {
    auto patch = holdSurface(Testing::makeBumpyPatch(5));
    const Geom::Point3 before = patch->evaluate({0.3, 0.8});
    patch->insertKnotU(0.3);
    EXPECT_FALSE(patch->isUMajor());
    EXPECT_EQ(patch->getPoleCountU(), 6);
    EXPECT_EQ(patch->getPoleCountV(), 5);
    EXPECT_LT(patch->evaluate({0.3, 0.8}).distance(before), 1e-12);
    patch->insertKnotV(0.55);
    EXPECT_TRUE(patch->isUMajor());
    EXPECT_EQ(patch->getPoleCountV(), 6);
    EXPECT_LT(patch->evaluate({0.3, 0.8}).distance(before), 1e-12);
    EXPECT_EQ(Tests::messageOf<ExceptionCAD>([&] { patch->insertKnotU(1.5); }),
              "cannot add a knot after the final knot");
}

TEST_F(NURBSSurfaces, RestrictionToRectangles) {
    // Degree 1 in u, rows at u = 0, 1, 2: restricting to [1, 2] inserts 1 and
    // then the middle 1.5, keeping three rows.
    NURBSSurface ruled(1, 1, {0, 0, 1, 2, 2}, {0, 0, 1, 1}, flatGrid(3, 2, 0.5), {});
    auto half = holdSurface(ruled.toNURBS({{1, 2}, {0, 1}}));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->getKnotsU(), (std::vector<double>{1, 1, 1.5, 2, 2}));
    EXPECT_EQ(half->getPoleCountU(), 3);
    EXPECT_LT(half->getPoints().at(1, 0).distance((ruled.evaluate({1, 0}) + ruled.evaluate({2, 0})) * 0.5), 1e-12);

    BezierSurface cubic(flatGrid(4, 4, 0.7));
    auto cut = holdSurface(cubic.toNURBS({{0.2, 1}, {0, 1}}));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->getKnotsU(), (std::vector<double>{0.2, 0.2, 0.2, 0.2, 1, 1, 1, 1}));
    EXPECT_EQ(cut->getPoleCountU(), 4);

    auto patch = holdSurface(Testing::makeBumpyPatch(7));
    const struct {
        Bounds2D rectangle;
        Bounds2D expected;
        const char* label;
    } rows[] = {
        {{{0, 1}, {0, 1}}, {{0, 1}, {0, 1}}, "the whole domain"},
        {{{-1, 2}, {-3, 4}}, {{0, 1}, {0, 1}}, "a rectangle around the domain"},
        {{{0.13, 0.71}, {0.4, 0.45}}, {{0.13, 0.71}, {0.4, 0.45}}, "inside"},
        {{{0.5, 3}, {-1, 0.3}}, {{0.5, 1}, {0, 0.3}}, "reaching out on two sides"},
    };
    for (const auto& row : rows) {
        auto piece = holdSurface(patch->toNURBS(row.rectangle));
        ASSERT_NE(piece, nullptr) << row.label;
        EXPECT_TRUE(piece->getBounds().equals(row.expected)) << row.label << " " << piece->getBounds().toString();
        EXPECT_EQ(piece->getPoleCountU(), 7) << row.label;
        EXPECT_EQ(piece->getPoleCountV(), 7) << row.label;
        bool covers = false;
        EXPECT_TRUE(isSameSurfaceInBounds(*piece, *patch, row.expected, 1e-6, &covers)) << row.label;
        EXPECT_TRUE(covers) << row.label;
    }
    EXPECT_EQ(patch->toNURBS({{0.3, 0.3}, {0, 1}}), nullptr) << "zero width";
    EXPECT_EQ(patch->toNURBS({{2, 3}, {0, 1}}), nullptr) << "wholly outside the domain";
}

TEST_F(NURBSSurfaces, Planarity) {
    Grid<Geom::Point3> onLine{{}, 2, 2};
    onLine.values = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    Grid<Geom::Point3> onPoint{{}, 2, 2};
    onPoint.values = {{0, 0, 0}, {0.001, 0, 0}, {0, 0.001, 0}, {0, 0, 0}};
    Grid<Geom::Point3> tilted{{}, 3, 3};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            tilted.values.push_back({double(i), double(j), 0.5 * i - 0.25 * j + (i == 1 && j == 1 ? 0.005 : 0)});
    EXPECT_FALSE(BezierSurface(onLine).isPlanar());
    EXPECT_FALSE(BezierSurface(onPoint).isPlanar());
    EXPECT_TRUE(BezierSurface(tilted).isPlanar()) << "off the plane by less than the precision";
    tilted.values[4].z += 0.1;
    EXPECT_FALSE(BezierSurface(tilted).isPlanar());
}

TEST_F(NURBSSurfaces, TransformMovesPolesAndKeepsWeights) {
    auto sphere = holdSurface(Testing::makeNURBSSphere(1));
    Geom::TransformedSet done;
    sphere->applyTransform(Geom::Matrix4::translation({5, 0, 0}) * Geom::Matrix4::scaling3(3, 3, 3), done);
    EXPECT_NEAR(sphere->evaluate({0.37, 0.41}).distance({5, 0, 0}), 3, 1e-12);
    EXPECT_TRUE(sphere->isRational());
}

} // namespace
} // namespace Ormel::CAD
