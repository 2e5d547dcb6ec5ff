// Reading a face for display and picking: grids with the orientation
// applied, iso curves, the wireframe, iso-parametric edges, ray hits and the
// closest point, on the plane double.

#include "TopologyTestSupport.h"

#include "CAD/Curves/SurfacicCurve.h"

namespace Ormel::CAD {
namespace {

using Testing::TopologySession;

class FaceSampling : public TopologySession {
protected:
    // The square [0, 4]² with the hole [1, 3]².
    Face* holedFace() {
        return new Face(plane, {polygonLoop(square(0, 0, 4)), polygonLoop(square(1, 1, 2))}, true, true);
    }
};

TEST_F(FaceSampling, GridsAreRowsOverUWithTheOrientationApplied) {
    Face* face = squareFace(0, 0, 1);
    const Surface::ParameterLists parameters{{0, 0.5, 1}, {0.25, 0.75}};
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "as the surface");
        if (reversed)
            face->reverse(false);
        Surface::PointGrid normals, du, dv, duv;
        const Surface::PointGrid points = face->evaluateGrid(parameters, &normals, &du, &dv, nullptr, nullptr, &duv);
        ASSERT_EQ(points.points.size(), 6u);
        ASSERT_EQ(normals.points.size(), 6u);
        EXPECT_EQ(normals.uCount, 3);
        EXPECT_EQ(normals.vCount, 2);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j) {
                const std::size_t k = static_cast<std::size_t>(i * 2 + j);
                EXPECT_EQ(points.points[k], Geom::Point3(parameters.first[i], parameters.second[j], 0));
                EXPECT_EQ(normals.points[k], Geom::Point3(0, 0, reversed ? -1 : 1));
                EXPECT_EQ(du.points[k], Geom::Point3(reversed ? -1 : 1, 0, 0));
                EXPECT_EQ(dv.points[k], Geom::Point3(0, 1, 0));
            }
    }
    // Without normals the derivatives come straight from the surface, signs
    // corrected.
    Surface::PointGrid du;
    face->evaluateGrid(parameters, nullptr, &du);
    EXPECT_EQ(du.points.front(), Geom::Point3(-1, 0, 0));
    destroyEntity(face);
}

TEST_F(FaceSampling, UniformGridsSpanTheBoundsAndFlattenVMajor) {
    Face* face = new Face(plane, {polygonLoop(square(0, 0, 2))}, true, true);
    Surface::ParameterLists parameters;
    Surface::PointGrid grid;
    face->uniformGrid(3, 2, parameters, &grid);
    EXPECT_EQ(parameters.first, (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(parameters.second, (std::vector<double>{0, 2}));
    ASSERT_EQ(grid.points.size(), 6u);
    EXPECT_EQ(grid.points[1], Geom::Point3(0, 2, 0)) << "row 0, column 1";

    std::vector<Geom::Point2> uvs;
    std::vector<Geom::Point3> points;
    face->sampleGrid(3, 2, uvs, &points);
    const std::vector<Geom::Point2> expected{{0, 0}, {1, 0}, {2, 0}, {0, 2}, {1, 2}, {2, 2}};
    ASSERT_EQ(uvs.size(), expected.size());
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(uvs[k].x, expected[k].x);
        EXPECT_EQ(uvs[k].y, expected[k].y);
        EXPECT_EQ(points[k], Geom::Point3(expected[k].x, expected[k].y, 0));
    }
    const Surface::ParameterLists critical = face->getCriticalParameters();
    EXPECT_EQ(critical.first, (std::vector<double>{0, 1, 2}));
    destroyEntity(face);
}

TEST_F(FaceSampling, IsoCurvesCrossTheWholeBoundsInEitherDirection) {
    Face* face = holedFace();
    struct IsoRow {
        int direction;
        double value;
        Geom::Point3 middle;
    };
    const IsoRow rows[] = {{0, 2, {2, 2, 0}}, {1, 0.5, {2, 0.5, 0}}};
    for (const IsoRow& row : rows) {
        SurfacicCurve* iso = face->createIsoCurve(row.direction, row.value);
        EXPECT_EQ(iso->getSurface(), plane);
        EXPECT_EQ(iso->getBounds().min, 0);
        EXPECT_EQ(iso->getBounds().max, 4);
        // Not clipped: the middle lies in the hole.
        EXPECT_EQ(iso->evaluate(2), row.middle);
        destroyEntity(iso);
    }
    destroyEntity(face);
}

TEST_F(FaceSampling, WireframesClipIsoLinesAndDrawEachEdgeOnce) {
    Face* face = holedFace();
    std::vector<std::vector<Geom::Point3>> polylines, normals;
    face->isoLines(0.1, 1, 0, &polylines, &normals);
    // u = 2 crosses the outer loop and the hole: two runs, then the eight
    // edges of both loops.
    ASSERT_EQ(polylines.size(), 10u);
    ASSERT_EQ(normals.size(), 10u);
    EXPECT_EQ(polylines[0].front(), Geom::Point3(2, 0, 0));
    EXPECT_EQ(polylines[0].back(), Geom::Point3(2, 1, 0));
    EXPECT_EQ(polylines[1].front(), Geom::Point3(2, 3, 0));
    EXPECT_EQ(polylines[1].back(), Geom::Point3(2, 4, 0));
    for (std::size_t k = 0; k < polylines.size(); ++k) {
        ASSERT_EQ(normals[k].size(), polylines[k].size()) << k;
        for (const Geom::Point3& normal : normals[k])
            EXPECT_EQ(normal, Geom::Point3(0, 0, 1));
    }
    polylines.clear();
    face->isoLines(0.1, 0, 0, &polylines, nullptr);
    EXPECT_EQ(polylines.size(), 8u) << "boundaries only";
    destroyEntity(face);

    // Two squares side by side: the shared edge is drawn once, by the face
    // whose loop the edge lists first.
    std::vector<Vertex*> corners = square(0, 0, 1);
    std::vector<Edge*> edges;
    Loop* left = polygonLoop(corners, &edges);
    auto* a = new Vertex({2, 0, 0});
    auto* b = new Vertex({2, 1, 0});
    Loop* right = new Loop({new CoEdge(segment(corners[1], a), true), new CoEdge(segment(a, b), true),
                            new CoEdge(segment(b, corners[2]), true), new CoEdge(edges[1], false)});
    Face* first = new Face(plane, {left}, true, true);
    Face* second = new Face(plane, {right}, true, true);
    std::vector<std::vector<Geom::Point3>> firstLines, secondLines;
    first->isoLines(0.1, 0, 0, &firstLines, nullptr);
    second->isoLines(0.1, 0, 0, &secondLines, nullptr);
    const std::vector<Loop*> sharedLoops = edges[1]->getLoops();
    ASSERT_EQ(sharedLoops.size(), 2u);
    const bool leftFirst = sharedLoops.front() == left;
    EXPECT_EQ(firstLines.size(), leftFirst ? 4u : 3u);
    EXPECT_EQ(secondLines.size(), leftFirst ? 3u : 4u);
    destroyEntity(first);
    destroyEntity(second);
}

TEST_F(FaceSampling, EdgesAlongOneIsoLineAreRecognised) {
    // The triangle (0, 0), (1, 0), (0, 1): a bottom edge of constant v, a
    // slanted one, a left edge of constant u.
    std::vector<Edge*> edges;
    Face* face = new Face(plane, {polygonLoop({new Vertex({0, 0, 0}), new Vertex({1, 0, 0}), new Vertex({0, 1, 0})},
                                              &edges)},
                          true, true);
    struct IsoEdgeRow {
        const char* what;
        std::size_t edge;
        bool constantU, constantV, iso;
    };
    const IsoEdgeRow rows[] = {
        {"bottom", 0, false, true, true},
        {"slanted", 1, false, false, false},
        {"left", 2, true, false, true},
    };
    for (const IsoEdgeRow& row : rows) {
        SCOPED_TRACE(row.what);
        bool constantU = !row.constantU;
        bool constantV = !row.constantV;
        double u = -7;
        double v = -7;
        EXPECT_EQ(face->isEdgeIsoParametric(edges[row.edge], 1e-9, 1e-9, &constantU, &constantV, &u, &v), row.iso);
        EXPECT_EQ(constantU, row.constantU);
        EXPECT_EQ(constantV, row.constantV);
        EXPECT_EQ(u, row.constantU ? 0.0 : -7.0);
        EXPECT_EQ(v, row.constantV ? 0.0 : -7.0);
    }
    // A loose tolerance makes the slanted edge constant both ways: not iso.
    bool constantU = false;
    bool constantV = false;
    EXPECT_FALSE(face->isEdgeIsoParametric(edges[1], 2, 2, &constantU, &constantV, nullptr, nullptr));
    EXPECT_TRUE(constantU && constantV);
    destroyEntity(face);
}

TEST_F(FaceSampling, RaysAndClosestPointsKeepToTheFace) {
    Face* face = holedFace();
    double t = 0;
    Geom::Point3 params;
    EXPECT_TRUE(face->intersectRay({{0.5, 0.25, 3}, {0, 0, -1}}, &t, 1e-9, &params));
    EXPECT_EQ(t, 3);
    EXPECT_EQ(params, Geom::Point3(0.5, 0.25, 0));
    EXPECT_FALSE(face->intersectRay({{2, 2, 3}, {0, 0, -1}}, &t, 1e-9, &params)) << "through the hole";

    // Above the face: straight down; above the hole: onto the hole's edge.
    Geom::Point3 closest = face->getClosestPointParams({0.5, 3.5, 9}, params);
    EXPECT_EQ(closest, Geom::Point3(0.5, 3.5, 0));
    EXPECT_EQ(params, Geom::Point3(0.5, 3.5, 0));
    closest = face->getClosestPointParams({2, 1.2, 9}, params);
    EXPECT_NEAR(closest.distance({2, 1, 0}), 0, 1e-9);
    EXPECT_NEAR(params.y, 1, 1e-9);

    std::vector<Geom::Point3> projected;
    const std::vector<Geom::Point2> uvs = face->projectPoints({{0.5, 3.5, 9}, {2, 1.2, -1}}, &projected);
    ASSERT_EQ(uvs.size(), 2u);
    ASSERT_EQ(projected.size(), 2u);
    EXPECT_EQ(uvs[0].x, 0.5);
    EXPECT_NEAR(projected[1].distance({2, 1, 0}), 0, 1e-9);
    destroyEntity(face);
}

} // namespace
} // namespace Ormel::CAD
