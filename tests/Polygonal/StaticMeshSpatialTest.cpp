// The spatial primitives of a static mesh: ray hits and closest points with
// their parameters, interpolation of the per-vertex data (alpha included),
// filters, and the mesh's index, which follows every change.

#include "PolygonalTestSupport.h"
#include "StaticMeshTestSupport.h"

#include "Geom/AABB.h"
#include "Geom/OBB.h"
#include "Geom/Ray.h"
#include "Polygonal/StaticMesh/StaticMeshSpatial.h"

#include <gtest/gtest.h>

#include <memory>

namespace Ormel::Polygonal {
namespace {

using StaticTriangle = StaticMesh::LocalizableStaticTriangle;
using StaticQuadrangle = StaticMesh::LocalizableStaticQuadrangle;
using Line = StaticMesh::LocalizableStaticLine;
using Point = StaticMesh::LocalizableStaticPoint;

// A unit square as two triangles over vertices 0-3 and as one quadrangle,
// a three-point polyline and a point behind the origin of the rays.
class StaticMeshSpatialTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new StaticMesh();
        mesh->editVertices() = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->editTriangles() = {{0, 1, 2}, {0, 2, 3}};
        mesh->editQuadrangles() = {{0, 1, 2, 3}};
        mesh->editVertexColors() = {{1, 0, 0, 0.5}, {0, 1, 0, 0.5}, {0, 0, 1, 0.5}, {1, 1, 1, 0.5}};
        mesh->editLinesVertices() = {{0, 0, 5}, {1, 0, 5}, {2, 0, 5}};
        mesh->editLines() = {{0, 1, 2}, {1}};
        mesh->editPoints() = {{0.5, 0.5, -3}};
        mesh->editPointsColors() = {{0.25, 0.5, 0.75}};
        mesh->setMergedVertexCount(4);
    }
    StaticMesh* mesh = nullptr;
};

TEST_F(StaticMeshSpatialTest, PrimitivesAreListedOncePerElement) {
    std::vector<Geom::Localizable*> primitives;
    mesh->listLocalizables(primitives);
    ASSERT_EQ(primitives.size(), 5u);
    EXPECT_NE(dynamic_cast<StaticQuadrangle*>(primitives[2]), nullptr);
    EXPECT_NE(dynamic_cast<Line*>(primitives[3]), nullptr);
    EXPECT_EQ(primitives[0]->asEntity(), nullptr);
    for (Geom::Localizable* primitive : primitives)
        delete primitive;
}

TEST_F(StaticMeshSpatialTest, RaysHitPolygonsWithTheirParameters) {
    StaticQuadrangle quadrangle(*mesh, 0);
    StaticTriangle triangle(*mesh, 0);
    // Through the diagonal's midpoint: both halves hit at the same t; the
    // second half gives the parameters.
    double t = 0;
    Geom::Point3 params;
    ASSERT_TRUE(quadrangle.intersectLine({{0.5, 0.5, 1}, {0, 0, -1}}, &t, 0, &params));
    EXPECT_DOUBLE_EQ(t, 1);
    EXPECT_DOUBLE_EQ(params.x, 0.5);
    EXPECT_DOUBLE_EQ(params.y, 0.5);
    // Exactly on an edge still hits; parallel never does.
    EXPECT_TRUE(triangle.intersectLine({{1, 0.5, 1}, {0, 0, -1}}, nullptr, 0, nullptr));
    EXPECT_FALSE(triangle.intersectLine({{0, 0, 1}, {1, 0, 0}}, nullptr, 0, nullptr));
    // Behind the origin: a line hit with negative t, no half-line hit.
    ASSERT_TRUE(triangle.intersectLine({{0.75, 0.25, -1}, {0, 0, -1}}, &t, 0, nullptr));
    EXPECT_DOUBLE_EQ(t, -1);
    EXPECT_FALSE(triangle.intersectRay({{0.75, 0.25, -1}, {0, 0, -1}}, nullptr, 0, nullptr));
    EXPECT_EQ(quadrangle.positionAt(0.5, 0.5).x, 0.5);
    EXPECT_EQ(quadrangle.positionAt(1, 1).y, 1);
}

TEST_F(StaticMeshSpatialTest, LinesAndPointsAnswerWithinTheTolerance) {
    Line line(*mesh, 0);
    Geom::Point3 params;
    const Geom::Point3 closest = line.getClosestPointParams({2.5, 1, 5}, params);
    EXPECT_EQ(closest.x, 2);
    EXPECT_DOUBLE_EQ(params.x, 2); // segment 1, at its end
    double t = 0;
    ASSERT_TRUE(line.intersectLine({{1.5, 0.05, 0}, {0, 0, 1}}, &t, 0.1, &params));
    EXPECT_DOUBLE_EQ(t, 5);
    EXPECT_DOUBLE_EQ(params.x, 1.5);
    EXPECT_FALSE(line.intersectRay({{1.5, 0.05, 0}, {0, 0, -1}}, nullptr, 0.1, nullptr));
    Line single(*mesh, 1);
    EXPECT_THROW(single.getClosestPointParams({0, 0, 0}, params), ExceptionNotYetImplemented);

    Point point(*mesh, 0);
    EXPECT_TRUE(point.intersectLine({{0.5, 0.5, 0}, {0, 0, 1}}, &t, 0.01, nullptr));
    EXPECT_DOUBLE_EQ(t, -3);
    EXPECT_FALSE(point.intersectRay({{0.5, 0.5, 0}, {0, 0, 1}}, nullptr, 0.01, nullptr));
    EXPECT_TRUE(point.intersectsAABB(Geom::AABB({0, 0, -3}, {1, 1, -3})));
    Geom::OBB box{{0, 0, -4}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}};
    EXPECT_TRUE(point.intersectsOBB(box));
    box.corner = {0.6, 0, -4};
    EXPECT_FALSE(point.intersectsOBB(box));
    EXPECT_EQ(point.getColor().b, 0.75);
    EXPECT_EQ(point.getColor().a, 1);
}

TEST_F(StaticMeshSpatialTest, CornerValuesInterpolateAlphaToo) {
    StaticTriangle triangle(*mesh, 0);
    const CoreI::ColorAlpha middle = triangle.colorAt(1.0 / 3, 1.0 / 3);
    EXPECT_NEAR(middle.r, 1.0 / 3, 1e-12);
    EXPECT_NEAR(middle.a, 0.5, 1e-12);
    EXPECT_EQ(triangle.getCornerColor(1).a, 0.5);
    EXPECT_EQ(triangle.getCornerNormal(0).length(), 0);
    EXPECT_EQ(triangle.getCornerUV(0, 4).x, 0);
}

TEST_F(StaticMeshSpatialTest, TheIndexAnswersQueriesAndFollowsChanges) {
    StaticMesh::SpatialIndex& index = mesh->getSpatialIndex();
    StaticMesh::LocalizableStaticPolygon::AcceptFilter polygons;
    double best = 1e9;
    Geom::LocalizableHit hit = index.findNearestRayHit({{0.9, 0.2, 2}, {0, 0, -1}}, best, &polygons, 0, nullptr);
    ASSERT_NE(hit.localizable, nullptr);
    EXPECT_DOUBLE_EQ(best, 2);
    StaticMesh::LocalizableStaticQuadrangle::AcceptFilter quadrangles;
    best = 1e9;
    hit = index.findNearestRayHit({{0.9, 0.2, 2}, {0, 0, -1}}, best, &quadrangles, 0, nullptr);
    ASSERT_NE(dynamic_cast<StaticQuadrangle*>(hit.localizable), nullptr);

    // A change drops the primitives; the next query sees the new arrays.
    mesh->editVertices()[1].z = -1;
    mesh->editVertices()[2].z = -1;
    best = 1e9;
    hit = index.findNearestRayHit({{0.9, 0.2, 2}, {0, 0, -1}}, best, &quadrangles, 0, nullptr);
    ASSERT_NE(hit.localizable, nullptr);
    EXPECT_NEAR(best, 2.9, 1e-9);

    auto* pointsOnly = new StaticMesh();
    pointsOnly->editPoints() = {{0, 0, 0}};
    EXPECT_FALSE(polygons.enter(&pointsOnly->getSpatialIndex()));
    EXPECT_TRUE(polygons.enter(&index));
}

} // namespace
} // namespace Ormel::Polygonal
