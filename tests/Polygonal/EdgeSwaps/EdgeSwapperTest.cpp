// Edge swapping towards equilateral triangles, and the smoothing swapper,
// on small flat meshes whose triangle angles are worked out by hand.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/EdgeSwaps/EdgeSwapSmoother.h"
#include "Polygonal/EdgeSwaps/EdgeSwapper.h"
#include "Polygonal/EdgeSwaps/TriangleShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Ormel::Polygonal {
namespace {

using Dim = TopologyDimensionMask;
using Con = TopologyConnectivityMask;

class EdgeSwapperTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
    }
    Vertex* vertex(double x, double y, double z = 0) { return Tessellation::createVertex(mesh, {x, y, z}); }
    // A rhombus of side 1 with acute angles of 30 degrees at p0 and p2,
    // split along its long diagonal p0-p2.
    void rhombus() {
        const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
        p[0] = vertex(0, 0);
        p[1] = vertex(1, 0);
        p[2] = vertex(1 + c, s);
        p[3] = vertex(c, s);
        first = Tessellation::createTriangle(mesh, p[0], p[1], p[2]);
        second = Tessellation::createTriangle(mesh, p[0], p[2], p[3]);
    }
    // A triangular lattice of equilateral triangles, n by n rhombi.
    void equilateralGrid(int n) {
        std::vector<std::vector<Vertex*>> rows;
        for (int j = 0; j <= n; ++j) {
            std::vector<Vertex*> row;
            for (int i = 0; i <= n; ++i)
                row.push_back(vertex(i + 0.5 * j, j * std::sqrt(3.0) / 2));
            rows.push_back(row);
        }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                Vertex* a = rows[j][i];
                Vertex* b = rows[j][i + 1];
                Vertex* c = rows[j + 1][i + 1];
                Vertex* d = rows[j + 1][i];
                Tessellation::createTriangle(mesh, a, b, d);
                Tessellation::createTriangle(mesh, b, c, d);
            }
    }
    std::size_t featureMarks() {
        std::size_t marked = 0;
        for (Edge* edge : mesh->getEdges({}))
            marked += edge->hasFlag(Element::FeatureMark) ? 1 : 0;
        return marked;
    }

    Tessellation* mesh = nullptr;
    Vertex* p[4] = {};
    Polygon* first = nullptr;
    Polygon* second = nullptr;
};

TEST_F(EdgeSwapperTest, TriangleQualityOfHandComputedShapes) {
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    // 15, 150, 15 degrees: 0.1; 30, 75, 75 degrees: 0.4.
    EXPECT_NEAR(triangleQuality({0, 0, 0}, {1, 0, 0}, {1 + c, s, 0}), 0.1, 1e-12);
    EXPECT_NEAR(triangleQuality({0, 0, 0}, {1, 0, 0}, {c, s, 0}), 0.4, 1e-12);
    EXPECT_NEAR(triangleQuality({0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(3.0) / 2, 0}), 1, 1e-12);
    EXPECT_EQ(triangleQuality({0, 0, 0}, {0, 0, 0}, {1, 0, 0}), 0);
}

TEST_F(EdgeSwapperTest, ThinRhombusSwapsToItsShortDiagonal) {
    rhombus();
    Edge* diagonal = p[0]->getEdgeTo(p[2]);
    {
        EdgeSwapper swapper(*mesh);
        EXPECT_EQ(swapper.run(0), 0);
        EXPECT_NE(p[0]->getEdgeTo(p[2]), nullptr);
        EXPECT_EQ(swapper.run(-1), 2);
    }
    EXPECT_EQ(p[0]->getEdgeTo(p[2]), nullptr);
    // The same edge object now joins the short diagonal.
    EXPECT_EQ(p[1]->getEdgeTo(p[3]), diagonal);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");

    // One pass asked: one pass done.
    Testing::clearEntities();
    mesh = new Tessellation();
    rhombus();
    EXPECT_EQ(EdgeSwapper(*mesh).run(1), 1);
    EXPECT_NE(p[1]->getEdgeTo(p[3]), nullptr);
}

TEST_F(EdgeSwapperTest, EquilateralGridSwapsNothing) {
    equilateralGrid(4);
    const std::size_t edges = mesh->getEdges({}).size();
    std::vector<std::pair<Vertex*, Vertex*>> ends;
    for (Edge* edge : mesh->getEdges({}))
        ends.emplace_back(edge->getFirstVertex(), edge->getSecondVertex());
    EXPECT_EQ(EdgeSwapper(*mesh).run(5), 1);
    std::size_t i = 0;
    for (Edge* edge : mesh->getEdges({})) {
        ASSERT_LT(i, ends.size());
        EXPECT_EQ(edge->getFirstVertex(), ends[i].first);
        EXPECT_EQ(edge->getSecondVertex(), ends[i].second);
        ++i;
    }
    EXPECT_EQ(i, edges);
}

TEST_F(EdgeSwapperTest, ValenceThreeFansRunWithoutError) {
    // A triangle split at an inner point: every spoke's opposite corners are
    // already joined. Inner points near the sides and corners, raised or not.
    for (double x : {0.05, 0.3, 0.5, 0.9})
        for (double y : {0.02, 0.2, 0.5})
            for (double z : {0.0, 0.3, -2.0}) {
                SCOPED_TRACE(::testing::Message() << x << " " << y << " " << z);
                Testing::clearEntities();
                mesh = new Tessellation();
                Vertex* a = vertex(0, 0);
                Vertex* b = vertex(1, 0);
                Vertex* c = vertex(0.5, 0.9);
                Vertex* centre = vertex(x, y * 0.9, z);
                Tessellation::createTriangle(mesh, a, b, centre);
                Tessellation::createTriangle(mesh, b, c, centre);
                Tessellation::createTriangle(mesh, c, a, centre);
                EXPECT_EQ(Testing::errorOf([&] { EdgeSwapper(*mesh).run(-1); }), "no error");
                EXPECT_EQ(mesh->triangleCount(), 3);
                EXPECT_EQ(Testing::checkTessellation(*mesh), "");
            }
}

TEST_F(EdgeSwapperTest, SeamsBoundariesAndQuadranglesNeverSwap) {
    rhombus();
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    // Different values at the diagonal's ends on its two sides: a UV seam.
    uv->setValue(first, p[0], UVCoords(0, 0));
    uv->setValue(second, p[0], UVCoords(5, 5));
    {
        EdgeSwapper swapper(*mesh);
        EXPECT_EQ(swapper.run(-1), 1);
        EXPECT_GT(featureMarks(), 0u);
    }
    EXPECT_NE(p[0]->getEdgeTo(p[2]), nullptr);
    EXPECT_EQ(featureMarks(), 0u);

    // A triangle beside a quadrangle, with the same thin shape.
    Testing::clearEntities();
    mesh = new Tessellation();
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    Vertex* a = vertex(0, 0);
    Vertex* b = vertex(1, 0);
    Vertex* d = vertex(1 + c, s);
    Vertex* e = vertex(c, s);
    Vertex* f = vertex(c - 0.2, s + 1);
    Tessellation::createTriangle(mesh, a, b, d);
    Tessellation::createQuadrangle(mesh, a, d, f, e);
    EXPECT_EQ(EdgeSwapper(*mesh).run(-1), 1);
    EXPECT_NE(a->getEdgeTo(d), nullptr);
}

TEST_F(EdgeSwapperTest, SmootherOnAFlatPatch) {
    // A 3 by 3 grid of squares split along one diagonal each: every angle
    // is 0, so each swappable edge swaps once in the first sweep (ties swap).
    std::vector<Vertex*> grid;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            grid.push_back(vertex(i, j));
    auto at = [&](int i, int j) { return grid[static_cast<std::size_t>(4 * j + i)]; };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Tessellation::createTriangle(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1));
            Tessellation::createTriangle(mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    Edge* centre = at(1, 1)->getEdgeTo(at(2, 2));
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(EdgeSwapSmoother(*mesh, EdgeSwapSmoother::SumEvaluation, false).run(0), 0);
    EXPECT_NE(at(1, 1)->getEdgeTo(at(2, 2)), nullptr);
    const std::int32_t sweeps = EdgeSwapSmoother(*mesh, EdgeSwapSmoother::MaxEvaluation, false).run(100);
    EXPECT_GE(sweeps, 2);
    EXPECT_LT(sweeps, 100);
    EXPECT_EQ(mesh->triangleCount(), 18);
    for (Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
        EXPECT_GT(polygon->computeNormal().z, 0.99);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST_F(EdgeSwapperTest, SmootherLeavesLockedSeamsAndBoundaries) {
    std::vector<Vertex*> grid;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            grid.push_back(vertex(i, j));
    auto at = [&](int i, int j) { return grid[static_cast<std::size_t>(4 * j + i)]; };
    std::vector<Polygon*> triangles;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            triangles.push_back(Tessellation::createTriangle(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1)));
            triangles.push_back(Tessellation::createTriangle(mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1)));
        }
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    // The centre diagonal (1,1)-(2,2) becomes a UV seam.
    Polygon* lower = triangles[8];
    Polygon* upper = triangles[9];
    uv->setValue(lower, at(1, 1), UVCoords(0, 0));
    uv->setValue(upper, at(1, 1), UVCoords(3, 3));
    {
        EdgeSwapSmoother smoother(*mesh, EdgeSwapSmoother::AverageEvaluation, true);
        smoother.run(10);
    }
    EXPECT_NE(at(1, 1)->getEdgeTo(at(2, 2)), nullptr);
    EXPECT_EQ(featureMarks(), 0u);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST(EdgeSwapSmootherCost, AggregatesByMode) {
    EXPECT_DOUBLE_EQ(EdgeSwapSmoother::aggregateCost(0, 1, 2, 3, 4, 5), 15);
    EXPECT_DOUBLE_EQ(EdgeSwapSmoother::aggregateCost(1, 1, 2, 3, 4, 5), 5);
    EXPECT_DOUBLE_EQ(EdgeSwapSmoother::aggregateCost(1, -1, -2, -3, -4, -5), 0);
    EXPECT_DOUBLE_EQ(EdgeSwapSmoother::aggregateCost(2, 1, 2, 3, 4, 5), 3);
    EXPECT_DOUBLE_EQ(EdgeSwapSmoother::aggregateCost(7, 1, 2, 3, 4, 5), 0);
}

} // namespace
} // namespace Ormel::Polygonal
