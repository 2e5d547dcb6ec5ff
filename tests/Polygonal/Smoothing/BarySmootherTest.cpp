// Barycentric smoothing on small hand-built meshes whose answers are worked
// out by hand: borders held to themselves, feature corners fixed, Jacobi
// passes, and nothing of the tool left on the mesh.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"

#include "Polygonal/Smoothing/BarySmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Ormel::Polygonal {
namespace {

class BarySmootherTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
    }
    // A flat 3 x 3 grid of unit quadrangles; grid[i][j] at (i, j, 0).
    void buildGrid() {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                grid[i][j] = Tessellation::createVertex(mesh, {double(i), double(j), 0});
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                Tessellation::createQuadrangle(mesh, grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1]);
    }

    Tessellation* mesh = nullptr;
    Vertex* grid[4][4] = {};
};

void expectSmoothedAt(const Vertex* vertex, const Geom::Point3& expected) {
    EXPECT_NEAR(vertex->position.x, expected.x, 1e-12);
    EXPECT_NEAR(vertex->position.y, expected.y, 1e-12);
    EXPECT_NEAR(vertex->position.z, expected.z, 1e-12);
}

TEST_F(BarySmootherTest, GridBordersStayStraightAndCornersAreCutInwards) {
    struct PassCase {
        int iterations;
        Geom::Point3 corner;      // grid[0][0]
        Geom::Point3 borderNext;  // grid[1][0]
        Geom::Point3 interior;    // grid[1][1]
    };
    const PassCase cases[] = {
        {0, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
        {-3, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
        // One pass: the corner goes to the midpoint of (1, 0) and (0, 1).
        {1, {0.5, 0.5, 0}, {1, 0, 0}, {1, 1, 0}},
        // The second pass starts from the first pass's positions.
        {2, {0.5, 0.5, 0}, {1.25, 0.25, 0}, {1, 1, 0}},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.iterations);
        mesh = new Tessellation();
        buildGrid();
        const std::int32_t attributesBefore = mesh->getAttributeCount();
        {
            BarySmoother smoother(*mesh);
            EXPECT_EQ(mesh->getAttributeCount(), attributesBefore + 1);
            smoother.smooth(c.iterations);
        }
        expectSmoothedAt(grid[0][0], c.corner);
        expectSmoothedAt(grid[1][0], c.borderNext);
        expectSmoothedAt(grid[1][1], c.interior);
        EXPECT_EQ(mesh->getAttributeCount(), attributesBefore) << "the saved positions are gone";
        for (Vertex* vertex : mesh->getVertices({}))
            EXPECT_FALSE(vertex->hasFlag(Element::FeatureMark));
        EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    }
}

TEST_F(BarySmootherTest, InteriorVertexGoesToTheMeanOfItsNeighbours) {
    buildGrid();
    grid[1][1]->position = {1.3, 0.6, 0.9};
    BarySmoother(*mesh).smooth(1);
    // Neighbours (0, 1), (2, 1), (1, 0), (1, 2): all where the grid put them.
    expectSmoothedAt(grid[1][1], {1, 1, 0});
    // Its neighbour (2, 1) saw the moved vertex: mean of (1.3, 0.6, 0.9),
    // (3, 1, 0), (2, 0, 0), (2, 2, 0).
    expectSmoothedAt(grid[2][1], {(1.3 + 3 + 2 + 2) / 4, (0.6 + 1 + 0 + 2) / 4, 0.9 / 4});
}

TEST_F(BarySmootherTest, VerticesWhereOtherThanTwoFeatureEdgesMeetStay) {
    // Three triangles on one edge: its ends carry one non-manifold and
    // three boundary edges each.
    Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
    Vertex* b = Tessellation::createVertex(mesh, {0, 0, 1});
    std::vector<Vertex*> wings;
    for (const Geom::Point3& p : {Geom::Point3{1, 0, 0.5}, {-1, 0.2, 0.5}, {0, -1, 0.5}}) {
        wings.push_back(Tessellation::createVertex(mesh, p));
        Tessellation::createTriangle(mesh, a, b, wings.back());
    }
    FreeVertex* lonely = Tessellation::createFreeVertex(mesh, {7, 7, 7});
    BarySmoother(*mesh).smooth(3);
    expectSmoothedAt(a, {0, 0, 0});
    expectSmoothedAt(b, {0, 0, 1});
    expectSmoothedAt(lonely, {7, 7, 7});
    // A wing lies on two boundary edges: it moves to the middle of a and b.
    expectSmoothedAt(wings[0], {0, 0, 0.5});
}

} // namespace
} // namespace Ormel::Polygonal
