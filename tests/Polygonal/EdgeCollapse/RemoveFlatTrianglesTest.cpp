// Flat triangles before a decimation: corners near an end of their
// opposite edge merge there, others split the edge (and the polygon across
// it); the tolerance is inclusive for the choice of candidates.

#include "EdgeCollapseTestSupport.h"

#include "Polygonal/EdgeCollapse/FlatTriangles.h"

#include <gtest/gtest.h>

namespace Ormel::Polygonal {
namespace {

class RemoveFlatTrianglesTest : public Testing::MeshSession {
protected:
    void TearDown() override {
        if (mesh != nullptr)
            mesh->destroyIfRequested(Core::Entity::deletion);
        MeshSession::TearDown();
    }

    // Base (0,0)-(4,0) shared by a flat triangle below it, apex at
    // (apexX, -height), and a proper triangle above it, apex (2, 3).
    void build(double apexX, double height) {
        mesh = new Tessellation();
        Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
        Vertex* b = Tessellation::createVertex(mesh, {4, 0, 0});
        Vertex* top = Tessellation::createVertex(mesh, {2, 3, 0});
        Vertex* low = Tessellation::createVertex(mesh, {apexX, -height, 0});
        Tessellation::createTriangle(mesh, a, b, top);
        Tessellation::createTriangle(mesh, b, a, low);
    }

    std::multiset<std::string> triangles() const {
        std::multiset<std::string> result;
        for (Polygon* p = mesh->getPolygons().first(); p != nullptr; p = p->getNext()) {
            std::multiset<std::string> corners;
            for (std::int32_t k = 0; k < p->vertexCount(); ++k) {
                const Geom::Point3& q = p->getVertex(k)->position;
                corners.insert("(" + std::to_string(std::lround(q.x * 1000)) + "," +
                               std::to_string(std::lround(q.y * 1000)) + ")");
            }
            std::string text;
            for (const std::string& c : corners)
                text += c;
            result.insert(text);
        }
        return result;
    }

    Tessellation* mesh = nullptr;
};

TEST_F(RemoveFlatTrianglesTest, CornerNearAnEndMergesIntoIt) {
    build(0.05, 0.01);
    removeFlatTriangles(*mesh, 0.1);
    EXPECT_EQ(triangles(), (std::multiset<std::string>{"(0,0)(2000,3000)(4000,0)"}));
}

TEST_F(RemoveFlatTrianglesTest, CornerInTheMiddleSplitsTheEdgeAndTheTriangleAcross) {
    build(2.5, 0.01);
    removeFlatTriangles(*mesh, 0.1);
    // The apex merged into the point split into the base; the triangle
    // above is cut in two there.
    EXPECT_EQ(triangles(),
              (std::multiset<std::string>{"(0,0)(2000,3000)(2500,0)", "(2000,3000)(2500,0)(4000,0)"}));
    EXPECT_EQ(mesh->vertexCount(), 4);
}

TEST_F(RemoveFlatTrianglesTest, ToleranceIsInclusive) {
    for (const auto& [tolerance, removed] : {std::pair{0.25, true}, std::pair{0.2499, false}}) {
        build(2, 0.25);
        removeFlatTriangles(*mesh, tolerance);
        EXPECT_EQ(triangles().count("(0,0)(2000,-250)(4000,0)"), removed ? 0u : 1u) << tolerance;
        mesh->destroyIfRequested(Core::Entity::deletion);
        mesh = nullptr;
    }
}

TEST_F(RemoveFlatTrianglesTest, RoundingToleranceLeavesAProperMeshAlone) {
    mesh = Testing::makeCollapseTerrain(6);
    const std::string before = Testing::dumpCollapseGeometry(*mesh);
    removeFlatTriangles(*mesh, 2e-12);
    EXPECT_EQ(Testing::dumpCollapseGeometry(*mesh), before);
}

} // namespace
} // namespace Ormel::Polygonal
