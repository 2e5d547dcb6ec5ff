// Around a vertex: polygons, edges in turning order, and corner normals, on
// a closed cube of quadrangles and on open fans.

#include "PolygonalTestSupport.h"
#include "TessellationTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <set>

namespace Ormel::Polygonal {
namespace {

class VertexNeighbourhoodTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
    }
    // Vertex i at (i & 1, i >> 1 & 1, i >> 2 & 1); faces seen from outside
    // counter-clockwise.
    std::vector<Quadrangle*> cube() {
        for (int i = 0; i < 8; ++i)
            corners[i] = Tessellation::createVertex(mesh, {double(i & 1), double(i >> 1 & 1), double(i >> 2 & 1)});
        const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        std::vector<Quadrangle*> quadrangles;
        for (const auto& face : faces)
            quadrangles.push_back(Tessellation::createQuadrangle(mesh, corners[face[0]], corners[face[1]],
                                                                 corners[face[2]], corners[face[3]]));
        return quadrangles;
    }

    Tessellation* mesh = nullptr;
    std::array<Vertex*, 8> corners{};
};

TEST_F(VertexNeighbourhoodTest, ACubeSmoothedWithPiHasUnitCornerNormalsEqualAtEachVertex) {
    const std::vector<Quadrangle*> faces = cube();
    ASSERT_EQ(Testing::checkTessellation(*mesh), "");
    for (int i = 0; i < 8; ++i) {
        Vertex* vertex = corners[i];
        EXPECT_EQ(vertex->getConnectivity(), 0);
        EXPECT_EQ(vertex->getOrderedEdges().size(), 3u);
        const Geom::Point3 expected =
            Geom::Point3((i & 1) ? 1 : -1, (i >> 1 & 1) ? 1 : -1, (i >> 2 & 1) ? 1 : -1) * (1 / std::sqrt(3.0));
        int cornersSeen = 0;
        for (Quadrangle* face : faces) {
            if (face->getOutgoingEdge(vertex) == nullptr)
                continue;
            ++cornersSeen;
            const Geom::Point3 normal = face->getVertexNormal(vertex, false, std::numbers::pi, false);
            EXPECT_NEAR(normal.x, expected.x, 1e-12) << i;
            EXPECT_NEAR(normal.y, expected.y, 1e-12) << i;
            EXPECT_NEAR(normal.z, expected.z, 1e-12) << i;
        }
        EXPECT_EQ(cornersSeen, 3);
    }
    // Below the angle between the faces, every corner keeps its face normal.
    const Geom::Point3 sharp = faces[0]->getVertexNormal(corners[0], false, 1.0, false);
    EXPECT_NEAR(sharp.z, -1, 1e-15);
}

TEST_F(VertexNeighbourhoodTest, NeighboursAndPolygonsAroundACubeCorner) {
    cube();
    Vertex* corner = corners[0];
    const std::vector<Vertex*> neighbours = corner->getOrderedNeighbours();
    ASSERT_EQ(neighbours.size(), 6u);
    // Edge ends (1, 2, 4) alternate with the opposite corners of the three
    // faces (3, 5, 6).
    std::set<Vertex*> ends;
    std::set<Vertex*> opposite;
    for (std::size_t k = 0; k < 6; ++k)
        (k % 2 == 0 ? ends : opposite).insert(neighbours[k]);
    EXPECT_EQ(ends, (std::set<Vertex*>{corners[1], corners[2], corners[4]}));
    EXPECT_EQ(opposite, (std::set<Vertex*>{corners[3], corners[5], corners[6]}));

    const std::vector<Edge*> edges = corner->getOrderedEdges();
    std::vector<Polygon*> between;
    EXPECT_TRUE(corner->collectPolygonsBetween(edges[0], edges[0], between));
    EXPECT_TRUE(between.empty());
    EXPECT_TRUE(corner->collectPolygonsBetween(edges[0], edges[2], between));
    EXPECT_EQ(between.size(), 2u);
    EXPECT_FALSE(corner->collectPolygonsBetween(edges[0], corners[7]->getFirstEdge(), between));
    std::int32_t count = 0;
    EXPECT_TRUE(corner->isConsistentlyOriented(&count));
    EXPECT_EQ(count, 3);
    EXPECT_NEAR(corner->getAngleSum(), 3 * std::numbers::pi / 2, 1e-12);
}

TEST_F(VertexNeighbourhoodTest, OrderedEdgesOfInteriorAndBoundaryVertices) {
    // A fan of four triangles around a centre, open between its last and
    // first rim vertices.
    Vertex* centre = Tessellation::createVertex(mesh, {0, 0, 0});
    std::array<Vertex*, 5> rim{};
    for (int i = 0; i < 5; ++i)
        rim[static_cast<std::size_t>(i)] = Tessellation::createVertex(
            mesh, {std::cos(i * std::numbers::pi / 2.5), std::sin(i * std::numbers::pi / 2.5), 0});
    for (std::size_t i = 0; i < 4; ++i)
        Tessellation::createTriangle(mesh, centre, rim[i], rim[i + 1]);
    std::vector<Edge*> open = centre->getOrderedEdges();
    ASSERT_EQ(open.size(), 5u);
    EXPECT_TRUE(open.front()->isBoundary());
    EXPECT_TRUE(open.back()->isBoundary());
    for (std::size_t k = 0; k + 1 < open.size(); ++k)
        EXPECT_NE(open[k]->getFirstPolygon(), nullptr);
    // Closing the fan makes the centre interior: one edge per polygon.
    Tessellation::createTriangle(mesh, centre, rim[4], rim[0]);
    EXPECT_EQ(centre->getConnectivity(), 0);
    EXPECT_EQ(centre->getOrderedEdges().size(), 5u);
    EXPECT_EQ(centre->getPolygons().size(), 5u);
    // A flat fan: every corner normal is the face normal, a unit vector.
    const Geom::Point3 normal = centre->computeNormal();
    EXPECT_NEAR(normal.z, 1, 1e-12);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST_F(VertexNeighbourhoodTest, ANonManifoldVertexHasNoOrderedEdges) {
    Vertex* centre = Tessellation::createVertex(mesh, {0, 0, 0});
    auto vertex = [&](double x, double y) { return Tessellation::createVertex(mesh, {x, y, 0}); };
    Tessellation::createTriangle(mesh, centre, vertex(1, 0), vertex(0, 1));
    Tessellation::createTriangle(mesh, centre, vertex(-1, 0), vertex(0, -1));
    EXPECT_EQ(Testing::errorOf([&] { centre->getOrderedEdges(); }),
              "cannot have ordered edges on a non-manifold or bad-oriented vertex");
    // The corner normal falls back on the face normal.
    Polygon* face = centre->getFirstEdge()->getFirstPolygon();
    EXPECT_NEAR(face->getVertexNormal(centre, false, std::numbers::pi, false).z, 1, 1e-15);
}

TEST_F(VertexNeighbourhoodTest, WedgesRunBetweenCutEdges) {
    // Triangle i is (centre, rim i, rim i + 1); edge i joins the centre to
    // rim i. Triangle i leaves the centre along edge i.
    Vertex* centre = Tessellation::createVertex(mesh, {0, 0, 0});
    std::array<Vertex*, 5> rim{};
    for (int i = 0; i < 5; ++i)
        rim[static_cast<std::size_t>(i)] = Tessellation::createVertex(
            mesh, {std::cos(i * std::numbers::pi / 2.5), std::sin(i * std::numbers::pi / 2.5), 0});
    std::vector<Polygon*> t;
    for (std::size_t i = 0; i < 4; ++i)
        t.push_back(Tessellation::createTriangle(mesh, centre, rim[i], rim[i + 1]));
    auto edge = [&](std::size_t i) { return centre->getEdgeTo(rim[i]); };
    using Wedges = std::vector<std::vector<Polygon*>>;
    struct Result {
        std::vector<Edge*> cuts;
        Wedges wedges;
        std::vector<std::vector<bool>> directions;
    };
    auto wedgesWith = [&](std::vector<Edge*> cuts) {
        Result result{std::move(cuts), {}, {}};
        centre->getWedges(result.cuts, result.wedges, result.directions);
        EXPECT_EQ(Testing::checkTessellation(*mesh), "");
        return result;
    };

    // Open fan: the two boundary edges become the cuts (newest edge first);
    // the walk from edge 4 runs against the polygons and is turned round.
    Result open = wedgesWith({});
    EXPECT_EQ(open.cuts, (std::vector<Edge*>{edge(4), edge(0)}));
    EXPECT_EQ(open.wedges, (Wedges{{t[0], t[1], t[2], t[3]}}));
    EXPECT_EQ(open.directions, (std::vector<std::vector<bool>>{{true, true, true, true}}));

    // Closed fan without cuts: cut at the first edge of the list (edge 4),
    // whose newest polygon is the closing triangle.
    t.push_back(Tessellation::createTriangle(mesh, centre, rim[4], rim[0]));
    Result closed = wedgesWith({});
    EXPECT_EQ(closed.cuts, (std::vector<Edge*>{edge(4)}));
    EXPECT_EQ(closed.wedges, (Wedges{{t[4], t[0], t[1], t[2], t[3]}}));

    // Two given cuts: two wedges; the second is walked backwards from
    // triangle 1 and turned round.
    Result two = wedgesWith({edge(2), edge(0)});
    EXPECT_EQ(two.cuts.size(), 2u);
    EXPECT_EQ(two.wedges, (Wedges{{t[2], t[3], t[4]}, {t[0], t[1]}}));
    EXPECT_EQ(two.directions, (std::vector<std::vector<bool>>{{true, true, true}, {true, true}}));
}

} // namespace
} // namespace Ormel::Polygonal
