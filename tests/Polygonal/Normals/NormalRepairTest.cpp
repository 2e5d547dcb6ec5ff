// Orientation and null-normal repair of existing normals, on the compact
// form (per-vertex normals shared by triangles and quadrangles) and on the
// editable form (one normal per polygon corner).

#include "../PolygonalTestSupport.h"

#include <gtest/gtest.h>

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Normals/NormalRepair.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <cmath>

namespace Ormel::Polygonal {
namespace {

class NormalRepair : public Testing::MeshSession {
protected:
    // Two triangles facing +z (vertices 0-3) and one quadrangle facing +z
    // (vertices 4-7), every vertex its own.
    static StaticMesh* facingUpMesh(const std::vector<Geom::Point3>& normals) {
        auto* mesh = new StaticMesh();
        mesh->editVertices() = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}};
        mesh->editTriangles() = {{0, 1, 2}, {0, 2, 3}};
        mesh->editQuadrangles() = {{4, 5, 6, 7}};
        mesh->editNormals() = normals;
        return mesh;
    }
    static double length(const Geom::Point3& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }
};

TEST_F(NormalRepair, StaticNormalsAgainstTheirPolygonsAreNegatedOnceAndPerpendicularOnesKept) {
    StaticMesh* mesh = facingUpMesh({{0, 0, -1}, {0, 0.6, -0.8}, {0, 0, -1}, {1, 0, 0},
                                     {0, 0, -1}, {0, 0, 1}, {0, 0, -0.5}, {0, 1, 0}});
    orientNormals(mesh);
    const std::vector<Geom::Point3> expected = {{0, 0, 1}, {0, -0.6, 0.8}, {0, 0, 1}, {1, 0, 0},
                                                {0, 0, 1}, {0, 0, 1}, {0, 0, 0.5}, {0, 1, 0}};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_DOUBLE_EQ(mesh->getNormals()[k].x, expected[k].x) << k;
        EXPECT_DOUBLE_EQ(mesh->getNormals()[k].y, expected[k].y) << k;
        EXPECT_DOUBLE_EQ(mesh->getNormals()[k].z, expected[k].z) << k;
    }
    // A second pass finds nothing to turn.
    orientNormals(mesh);
    EXPECT_DOUBLE_EQ(mesh->getNormals()[1].z, 0.8);
    mesh->destroyIfRequested(Core::Entity::deletion);
}

// A vertex shared by a triangle facing +z and a later one facing -z
// follows the later one.
TEST_F(NormalRepair, ASharedStaticVertexFollowsTheLastPolygonVisited) {
    auto* mesh = new StaticMesh();
    mesh->editVertices() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    mesh->editTriangles() = {{0, 1, 2}, {0, 3, 2}};
    mesh->editNormals().assign(4, {0, 0, 1});
    orientNormals(mesh);
    EXPECT_DOUBLE_EQ(mesh->getNormals()[0].z, -1);
    EXPECT_DOUBLE_EQ(mesh->getNormals()[1].z, 1);
    EXPECT_DOUBLE_EQ(mesh->getNormals()[3].z, -1);
    mesh->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(NormalRepair, StaticNormalsShorterThanATenthTakeTheirPolygonsNormal) {
    StaticMesh* mesh = facingUpMesh({{0, 0, 0}, {0.05, 0, 0}, {0.2, 0, 0}, {0, 0.09, 0},
                                     {0, 0.1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0.0001}});
    repairNullNormals(mesh);
    const std::vector<Geom::Point3> expected = {{0, 0, 1}, {0, 0, 1}, {0.2, 0, 0}, {0, 0, 1},
                                                {0, 0.1, 0}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(mesh->getNormals()[k].x, expected[k].x, 1e-12) << k;
        EXPECT_NEAR(mesh->getNormals()[k].y, expected[k].y, 1e-12) << k;
        EXPECT_NEAR(mesh->getNormals()[k].z, expected[k].z, 1e-12) << k;
    }
    mesh->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(NormalRepair, EditableCornersAreTurnedAndRepairedOneByOne) {
    auto* mesh = new Tessellation();
    Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
    Vertex* b = Tessellation::createVertex(mesh, {1, 0, 0});
    Vertex* c = Tessellation::createVertex(mesh, {1, 1, 0});
    Vertex* d = Tessellation::createVertex(mesh, {0, 1, 0});
    Polygon* first = Tessellation::createTriangle(mesh, a, b, c);
    Polygon* second = Tessellation::createTriangle(mesh, a, c, d);
    auto* normals = new NormalAttribute(mesh, "Normal");
    // Vertex a: pointing down in the first triangle, null in the second.
    normals->setValue(first, a, NormalizedVector3F(0, 0, -1));
    normals->setValue(second, a, NormalizedVector3F(0, 0.05, 0));
    normals->setValue(first, b, NormalizedVector3F(0, 0, 1));
    normals->setValue(first, c, NormalizedVector3F(0, 0, 1));
    normals->setValue(second, c, NormalizedVector3F(0.6, 0, -0.8));
    normals->setValue(second, d, NormalizedVector3F(0, 0.2, 0));

    orientNormals(mesh);
    EXPECT_FLOAT_EQ(normals->getValue(first, a).z, 1);
    EXPECT_FLOAT_EQ(normals->getValue(second, a).y, 0.05f);
    EXPECT_FLOAT_EQ(normals->getValue(second, c).x, -0.6f);
    EXPECT_FLOAT_EQ(normals->getValue(second, c).z, 0.8f);
    EXPECT_FLOAT_EQ(normals->getValue(first, c).z, 1);

    repairNullNormals(mesh);
    EXPECT_FLOAT_EQ(normals->getValue(second, a).y, 0);
    EXPECT_FLOAT_EQ(normals->getValue(second, a).z, 1);
    EXPECT_FLOAT_EQ(normals->getValue(first, a).z, 1);
    EXPECT_FLOAT_EQ(normals->getValue(second, d).y, 0.2f);
    EXPECT_FLOAT_EQ(normals->getValue(second, d).z, 0);
    mesh->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(NormalRepair, MeshesWithoutNormalsAreLeftAlone) {
    auto* compact = new StaticMesh();
    compact->editVertices() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    compact->editTriangles() = {{0, 1, 2}};
    compact->resetChanged();
    orientNormals(compact);
    repairNullNormals(compact);
    EXPECT_FALSE(compact->hasNormals());
    EXPECT_FALSE(compact->isChanged());
    compact->destroyIfRequested(Core::Entity::deletion);

    auto* editable = new Tessellation();
    Tessellation::createTriangle(editable, Tessellation::createVertex(editable, {0, 0, 0}),
                                 Tessellation::createVertex(editable, {1, 0, 0}),
                                 Tessellation::createVertex(editable, {0, 1, 0}));
    repairNullNormals(editable);
    orientNormals(editable);
    EXPECT_FALSE(editable->hasNormals());
    editable->destroyIfRequested(Core::Entity::deletion);
    orientNormals(nullptr);
}

} // namespace
} // namespace Ormel::Polygonal
