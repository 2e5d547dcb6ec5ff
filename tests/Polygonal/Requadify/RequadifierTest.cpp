// Requadification of triangulated quad meshes: grids split along random
// diagonals come back as their quadrangles, unpairable meshes are left as
// they were, and no error leaves the mesh cracked open.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"

#include "Core/Logging/Console.h"
#include "Core/Logging/Log.h"
#include "Core/Logging/Logger.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Requadify/Requadifier.h"
#include "Polygonal/Requadify/VertexMergeTool.h"

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <sstream>

namespace Ormel::Polygonal {
namespace {

using Dim = TopologyDimensionMask;
using Con = TopologyConnectivityMask;

// Fails on purpose after a step of the run.
class FailingRequadifier : public Requadifier {
public:
    FailingRequadifier(Tessellation& tessellation, std::int32_t failingStep)
        : Requadifier(tessellation, true), failingStep_(failingStep) {}

protected:
    void stepDone(std::int32_t step) override {
        if (step == failingStep_)
            throw ExceptionPolygonal("injected failure after step %d", "", "", 0, step);
    }

private:
    std::int32_t failingStep_;
};

class RequadifierTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
        exceptionWasOn = (Core::Logger::instance().getConsoleVerbose() & (1u << Core::EXCEPTION)) != 0;
        Core::Logger::instance().addConsoleVerbose(Core::EXCEPTION);
        Core::Logger::instance().getConsole().setOutput(log);
    }
    void TearDown() override {
        Core::Logger::instance().getConsole().setOutput(std::cout);
        if (!exceptionWasOn)
            Core::Logger::instance().removeConsoleVerbose(Core::EXCEPTION);
        MeshSession::TearDown();
    }
    // An n x m grid of unit squares, each split along a random diagonal.
    std::vector<Vertex*> grid(int n, int m, unsigned seed) {
        std::mt19937 random(seed);
        std::vector<Vertex*> v;
        for (int j = 0; j <= m; ++j)
            for (int i = 0; i <= n; ++i)
                v.push_back(Tessellation::createVertex(mesh, {double(i), double(j), 0}));
        auto at = [&](int i, int j) { return v[static_cast<std::size_t>(j * (n + 1) + i)]; };
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < n; ++i) {
                Vertex* a = at(i, j);
                Vertex* b = at(i + 1, j);
                Vertex* c = at(i + 1, j + 1);
                Vertex* d = at(i, j + 1);
                if (random() % 2 == 0) {
                    Tessellation::createTriangle(mesh, a, b, c);
                    Tessellation::createTriangle(mesh, a, c, d);
                } else {
                    Tessellation::createTriangle(mesh, a, b, d);
                    Tessellation::createTriangle(mesh, b, c, d);
                }
            }
        return v;
    }
    struct Shape {
        std::size_t edges, vertices, boundary;
        std::int32_t triangles, quadrangles;
        bool operator==(const Shape& o) const {
            return edges == o.edges && vertices == o.vertices && boundary == o.boundary && triangles == o.triangles &&
                   quadrangles == o.quadrangles;
        }
    };
    Shape shape() {
        return {mesh->getEdges({}).size(), mesh->getVertices({}).size(),
                mesh->getEdges({Dim::ALL, Con::BOUNDARY}).size(), mesh->triangleCount(), mesh->quadrangleCount()};
    }

    Tessellation* mesh = nullptr;
    std::ostringstream log;
    bool exceptionWasOn = false;
};

TEST_F(RequadifierTest, SquareOfTwoTrianglesBecomesOneQuadrangle) {
    grid(1, 1, 1);
    Requadifier(*mesh, true).run();
    EXPECT_EQ(mesh->triangleCount(), 0);
    EXPECT_EQ(mesh->quadrangleCount(), 1);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST_F(RequadifierTest, RandomlySplitGridComesBackAsItsQuadrangles) {
    for (unsigned seed : {3u, 11u}) {
        SCOPED_TRACE(seed);
        Testing::clearEntities();
        mesh = new Tessellation();
        grid(12, 9, seed);
        Requadifier(*mesh, true).run();
        EXPECT_EQ(mesh->triangleCount(), 0) << log.str();
        EXPECT_EQ(mesh->quadrangleCount(), 108);
        // Every quadrangle is a unit square of the grid.
        for (Polygon* p = mesh->getPolygons().first(); p != nullptr; p = p->getNext())
            EXPECT_NEAR(p->area(), 1, 1e-12);
        EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    }
}

TEST_F(RequadifierTest, LargeGrid) {
    grid(50, 50, 7);
    Requadifier(*mesh, true).run();
    EXPECT_EQ(mesh->triangleCount(), 0) << log.str();
    EXPECT_EQ(mesh->quadrangleCount(), 2500);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST_F(RequadifierTest, UnpairableStripKeepsItsTriangles) {
    // Three triangles in a row: one is left over.
    Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
    Vertex* b = Tessellation::createVertex(mesh, {1, 0, 0});
    Vertex* c = Tessellation::createVertex(mesh, {2, 0, 0});
    Vertex* d = Tessellation::createVertex(mesh, {0, 1, 0});
    Vertex* e = Tessellation::createVertex(mesh, {1, 1, 0});
    Tessellation::createTriangle(mesh, a, b, e);
    Tessellation::createTriangle(mesh, a, e, d);
    Tessellation::createTriangle(mesh, b, c, e);
    const Shape before = shape();
    Requadifier(*mesh, true).run();
    EXPECT_NE(log.str().find("unable to transform tessellation " + std::to_string(mesh->getId()) +
                             " in pure quad tessellation"),
              std::string::npos)
        << log.str();
    EXPECT_TRUE(shape() == before);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");

    // Without the full-quad demand, the pairable pair merges.
    Requadifier(*mesh, false).run();
    EXPECT_EQ(mesh->triangleCount(), 1);
    EXPECT_EQ(mesh->quadrangleCount(), 1);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST_F(RequadifierTest, TooFewTrianglesAreLeftAlone) {
    Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
    Vertex* b = Tessellation::createVertex(mesh, {1, 0, 0});
    Vertex* c = Tessellation::createVertex(mesh, {0, 1, 0});
    Tessellation::createTriangle(mesh, a, b, c);
    Requadifier(*mesh, true).run();
    EXPECT_EQ(mesh->triangleCount(), 1);
    EXPECT_EQ(log.str(), "");
}

TEST_F(RequadifierTest, NormalSeamIsNeverDissolvedAndIsClosedAgain) {
    grid(2, 1, 5);
    // A normal seam along the vertical edge x = 1: every cell keeps its own
    // pairing, the seam stays an edge and the mesh stays connected.
    auto* normals = new NormalAttribute(mesh, "");
    for (Polygon* p = mesh->getPolygons().first(); p != nullptr; p = p->getNext()) {
        const bool left = p->centroid().x < 1;
        for (std::int32_t k = 0; k < 3; ++k)
            normals->setValue(p, p->getVertex(k), left ? NormalizedVector3F(0.3, 0, 1) : NormalizedVector3F(-0.3, 0, 1));
    }
    const Shape before = shape();
    Requadifier(*mesh, true).run();
    EXPECT_EQ(mesh->quadrangleCount(), 2) << log.str();
    EXPECT_EQ(mesh->getEdges({}).size(), before.edges - 2);
    EXPECT_EQ(mesh->getVertices({}).size(), before.vertices);
    EXPECT_EQ(mesh->getEdges({Dim::ALL, Con::BOUNDARY}).size(), before.boundary);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST_F(RequadifierTest, ErrorMidRunLeavesTheMeshAsItWas) {
    for (std::int32_t step : {3, 5, 6, 7, 9}) {
        SCOPED_TRACE(step);
        Testing::clearEntities();
        mesh = new Tessellation();
        grid(3, 2, 9);
        auto* normals = new NormalAttribute(mesh, "");
        for (Polygon* p = mesh->getPolygons().first(); p != nullptr; p = p->getNext())
            for (std::int32_t k = 0; k < 3; ++k)
                normals->setValue(p, p->getVertex(k),
                                  p->centroid().x < 1 ? NormalizedVector3F(0.3, 0, 1) : NormalizedVector3F(0, 0, 1));
        const Shape before = shape();
        log.str("");
        FailingRequadifier(*mesh, step).run();
        EXPECT_NE(log.str().find("injected failure after step"), std::string::npos);
        EXPECT_TRUE(shape() == before);
        EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    }
}

TEST_F(RequadifierTest, DecisionsPropagateAndUndo) {
    grid(1, 1, 1);
    Requadifier requadifier(*mesh, true);
    // Without candidates nothing can be dissolved.
    Edge* diagonal = nullptr;
    for (Edge* edge : mesh->getEdges({Dim::ALL, Con::MANIFOLD}))
        diagonal = edge;
    ASSERT_NE(diagonal, nullptr);
    std::vector<Edge*> diagonals, kept;
    EXPECT_FALSE(requadifier.dissolveEdge(diagonal, diagonals, kept, -1));
    EXPECT_TRUE(diagonals.empty() && kept.empty());
    // Keeping two sides of a triangle forces the third to be its diagonal,
    // which fails when it is not a candidate; nothing stays set.
    Polygon* triangle = diagonal->getFirstPolygon();
    std::vector<Edge*> sides;
    for (std::int32_t i = 0; i < 3; ++i)
        if (triangle->getEdge(i) != diagonal)
            sides.push_back(triangle->getEdge(i));
    EXPECT_TRUE(requadifier.keepEdge(sides[0], diagonals, kept, -1));
    EXPECT_FALSE(requadifier.keepEdge(sides[1], diagonals, kept, -1));
    EXPECT_EQ(kept.size(), 1u);
    sides[0]->clearProcessFlag(Element::ProcessMark2);
    // As a candidate it is dissolved, and every other side is kept.
    diagonal->setProcessFlag(Element::ProcessMark3);
    kept.clear();
    EXPECT_TRUE(requadifier.dissolveEdge(diagonal, diagonals, kept, -1));
    EXPECT_EQ(diagonals.size(), 1u);
    EXPECT_EQ(kept.size(), 4u);
    for (Edge* edge : mesh->getEdges({}))
        edge->clearProcessFlag(Element::ProcessMark1 | Element::ProcessMark2 | Element::ProcessMark3);
}

TEST_F(RequadifierTest, VertexMergeGroups) {
    std::vector<Vertex*> v;
    for (int i = 0; i < 5; ++i)
        v.push_back(Tessellation::createVertex(mesh, {double(i), 0, 0}));
    VertexMergeTool tool;
    tool.addPair(v[0], v[1]);
    tool.addPair(v[2], v[3]);
    const std::uint32_t secondId = tool.groupOf(v[2])->id;
    tool.addPair(v[1], v[2]);
    VertexMergeTool::VertexGroup* group = tool.groupOf(v[0]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->vertices.size(), 4u);
    EXPECT_EQ(tool.groupOf(v[3]), group);
    // The deleted group's id is handed out again.
    tool.addPair(v[4], v[4]);
    EXPECT_EQ(tool.groupOf(v[4])->id, secondId);
    EXPECT_EQ(tool.groupOf(v[4])->vertices.size(), 1u);
    tool.addPair(v[0], v[3]);
    EXPECT_EQ(group->vertices.size(), 4u);
}

TEST_F(RequadifierTest, VertexMergeJoinsCrackedCopies) {
    // Two triangles sharing an edge, cracked apart, then merged back.
    Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
    Vertex* b = Tessellation::createVertex(mesh, {1, 0, 0});
    Vertex* c = Tessellation::createVertex(mesh, {1, 1, 0});
    Vertex* a2 = Tessellation::createVertex(mesh, {0, 0, 0});
    Vertex* c2 = Tessellation::createVertex(mesh, {1, 1, 0});
    Vertex* d = Tessellation::createVertex(mesh, {0, 1, 0});
    Tessellation::createTriangle(mesh, a, b, c);
    Tessellation::createTriangle(mesh, a2, c2, d);
    ASSERT_EQ(mesh->getEdges({Dim::ALL, Con::BOUNDARY}).size(), 6u);
    {
        VertexMergeTool tool;
        tool.addPair(a, a2);
        tool.addPair(c2, c);
        tool.mergeAll();
        // Each group keeps its first vertex only; the merged-away ones
        // have left the map.
        EXPECT_EQ(tool.groupOf(a)->vertices.size(), 1u);
        EXPECT_EQ(tool.groupOf(c)->vertices.size(), 1u);
        EXPECT_EQ(tool.vertexGroups.size(), 2u);
    }
    EXPECT_EQ(mesh->getEdges({Dim::ALL, Con::BOUNDARY}).size(), 4u);
    EXPECT_EQ(mesh->getEdges({Dim::ALL, Con::MANIFOLD}).size(), 1u);
    EXPECT_EQ(mesh->getVertices({}).size(), 4u);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

} // namespace
} // namespace Ormel::Polygonal
