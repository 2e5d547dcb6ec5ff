// Polygon geometry: normals, areas (a concave quadrangle included), corner
// angles, the (u, v) domain both ways, ray hits just behind the origin, and
// the order of polygon points.

#include "PolygonalTestSupport.h"

#include "Geom/Ray.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Ormel::Polygonal {
namespace {

class PolygonGeometryTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
    }
    Quadrangle* quadrangle(const std::array<Geom::Point3, 4>& corners) {
        std::array<Vertex*, 4> v{};
        for (std::size_t i = 0; i < 4; ++i)
            v[i] = Tessellation::createVertex(mesh, corners[i]);
        return Tessellation::createQuadrangle(mesh, v[0], v[1], v[2], v[3]);
    }
    Quadrangle* unitSquare() { return quadrangle({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}); }

    Tessellation* mesh = nullptr;
};

TEST_F(PolygonGeometryTest, NormalsAreasCentroidsAndAngles) {
    Quadrangle* square = unitSquare();
    EXPECT_NEAR(square->computeNormal().z, 1, 1e-15);
    EXPECT_DOUBLE_EQ(square->area(), 1);
    const Geom::Matrix4 doubled = Geom::Matrix4::scaling3(2, 2, 2);
    EXPECT_DOUBLE_EQ(square->area(&doubled), 4);
    EXPECT_DOUBLE_EQ(square->centroid().x, 0.5);
    EXPECT_NEAR(square->getAngleAtVertex(square->getVertex(2)), std::numbers::pi / 2, 1e-15);

    Vertex* a = Tessellation::createVertex(mesh, {0, 0, 1});
    Vertex* b = Tessellation::createVertex(mesh, {0, 1, 1});
    Vertex* c = Tessellation::createVertex(mesh, {1, 0, 1});
    Triangle* triangle = Tessellation::createTriangle(mesh, a, b, c);
    EXPECT_NEAR(triangle->computeNormal().z, -1, 1e-15);
    EXPECT_DOUBLE_EQ(triangle->area(), 0.5);
    EXPECT_NEAR(triangle->getAngleAtVertex(b), std::numbers::pi / 4, 1e-15);
    EXPECT_EQ(Testing::errorOf([&] { triangle->getAngleAtVertex(square->getVertex(0)); }), "vertex not found");
}

// Split along its reflex corner the quadrangle covers 1; the other split
// counts a triangle twice and would give 3.
TEST_F(PolygonGeometryTest, AConcaveQuadranglesAreaIsOne) {
    Quadrangle* concave = quadrangle({{{0, 0, 0}, {2, 1, 0}, {0, 2, 0}, {1, 1, 0}}});
    EXPECT_DOUBLE_EQ(concave->area(), 1);
}

TEST_F(PolygonGeometryTest, TheParameterDomainBothWays) {
    Quadrangle* square = unitSquare();
    for (const Geom::Point2& uv : {Geom::Point2(0.25, 0.25), Geom::Point2(0.75, 0.75), Geom::Point2(0.1, 0.6)}) {
        const Geom::Point3 point = square->pointAt(uv.x, uv.y);
        EXPECT_NEAR(point.x, uv.x, 1e-15);
        EXPECT_NEAR(point.y, uv.y, 1e-15);
        const Geom::Point2 back = square->getParametersOfPoint(point + Geom::Point3(0, 0, 3));
        EXPECT_NEAR(back.x, uv.x, 1e-12);
        EXPECT_NEAR(back.y, uv.y, 1e-12);
    }
    const Edge* third = square->getEdge(2);
    const bool forward = square->runsFromFirstVertex(2);
    const Geom::Point2 start = square->parametersOfEdgePoint(third, forward ? 0 : 1);
    const Geom::Point2 end = square->parametersOfEdgePoint(third, forward ? 1 : 0);
    EXPECT_EQ(start, Geom::Point2(1, 1));
    EXPECT_EQ(end, Geom::Point2(0, 1));
    EXPECT_EQ(square->parametersOfVertex(square->getVertex(3)), Geom::Point2(0, 1));
}

TEST_F(PolygonGeometryTest, RayHitsJustBehindTheOriginFollowTheTolerance) {
    Quadrangle* square = unitSquare();
    struct Row {
        double behind;
        bool hit;
    };
    for (const Row& row : {Row{1e-13, true}, Row{1e-11, false}, Row{-2, true}}) {
        const Geom::Ray ray{{0.25, 0.5, row.behind}, {0, 0, 1}};
        double t = 0;
        Geom::Point3 params;
        EXPECT_EQ(square->intersectRay(ray, &t, 0, &params), row.hit) << row.behind;
        if (row.hit) {
            EXPECT_NEAR(t, -row.behind, 1e-15);
            EXPECT_NEAR(params.x, 0.25, 1e-12);
            EXPECT_NEAR(params.y, 0.5, 1e-12);
        }
    }
    EXPECT_TRUE(square->intersectLine(Geom::Ray{{0.5, 0.5, 1}, {0, 0, 1}}, nullptr, 0, nullptr));
}

TEST_F(PolygonGeometryTest, PolygonPointsOrderByPolygonIdThenUThenV) {
    Quadrangle* first = unitSquare();
    Quadrangle* second = quadrangle({{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}});
    ASSERT_LT(first->getId(), second->getId());
    const PolygonPoint none{nullptr, 9, 9};
    EXPECT_TRUE((none < PolygonPoint{first, 0, 0}));
    EXPECT_FALSE((none < PolygonPoint{nullptr, 10, 10}));
    EXPECT_TRUE((PolygonPoint{first, 0.9, 0.9} < PolygonPoint{second, 0.1, 0.1}));
    EXPECT_TRUE((PolygonPoint{first, 0.5, 0.1} < PolygonPoint{first, 0.5, 0.2}));
    EXPECT_FALSE((PolygonPoint{first, 0.6, 0.1} < PolygonPoint{first, 0.5, 0.2}));
}

} // namespace
} // namespace Ormel::Polygonal
