// Snapping a point on a polygon (or on an edge) to the corner or edge it lies
// on: corners before edges, the first within the tolerance in polygon order,
// strict comparisons, and the end on the parameter's side for a point given
// on an edge.

#include "PolygonalTestSupport.h"

#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Snapping/PolygonPointSnap.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <gtest/gtest.h>

#include <string>

namespace Ormel::Polygonal {
namespace {

// The right triangle (0, 0, 0), (1, 0, 0), (0, 1, 0): (u, v) are x and y.
class PolygonPointSnapTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
        a = Tessellation::createVertex(mesh, {0, 0, 0});
        b = Tessellation::createVertex(mesh, {1, 0, 0});
        c = Tessellation::createVertex(mesh, {0, 1, 0});
        triangle = Tessellation::createTriangle(mesh, a, b, c);
    }

    // "vertex (x, y)", "edge i at t" or "nothing".
    std::string answer(const PolygonPointSnap& snap) const {
        if (snap.vertex != nullptr)
            return "vertex (" + std::to_string(int(snap.vertex->position.x)) + ", " +
                   std::to_string(int(snap.vertex->position.y)) + ")";
        if (snap.edge != nullptr)
            return "edge " + std::to_string(triangle->indexOfEdge(snap.edge)) + " at " +
                   std::to_string(snap.edgeParameter);
        return "nothing";
    }

    Tessellation* mesh = nullptr;
    Vertex* a = nullptr;
    Vertex* b = nullptr;
    Vertex* c = nullptr;
    Polygon* triangle = nullptr;
};

TEST_F(PolygonPointSnapTest, APointOnThePolygonSnapsToTheFirstCornerOrEdgeWithinTheTolerance) {
    struct Case {
        double u;
        double v;
        double tolerance;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, 1e-9, "vertex (0, 0)"},           // on a corner, which also lies on two edges
        {1, 0, 1e-9, "vertex (1, 0)"},
        {0.5, 0, 1e-9, "edge 0 at 0.500000"},    // on an edge, far from both ends
        {0.25, 0.75, 1e-9, "edge 1 at 0.750000"}, // on the hypotenuse, from b towards c
        {0, 0.5, 1e-9, "edge 2 at 0.500000"},
        {0.3, 0.3, 0.1, "nothing"},              // inside, away from everything
        {0.05, 0.05, 0.1, "vertex (0, 0)"},      // corners are tried first
        {0.25, 0.25, 0.25, "nothing"},           // exactly at the tolerance: no snap
        {0.25, 0.25, 0.2500001, "edge 0 at 0.250000"},
    };
    for (const Case& c : cases) {
        PolygonPointSnap snap;
        snap.polygon = triangle;
        snap.u = c.u;
        snap.v = c.v;
        snap.snap(c.tolerance);
        EXPECT_EQ(answer(snap), c.expected) << c.u << ", " << c.v;
    }
}

TEST_F(PolygonPointSnapTest, APointGivenOnAnEdgeSnapsToTheEndOnItsSide) {
    // The edge from a to b is one unit long: shorter than four tolerances.
    Edge* edge = a->getEdgeTo(b);
    ASSERT_NE(edge, nullptr);
    const bool fromA = edge->getFirstVertex() == a;
    struct Case {
        double parameter;
        double tolerance;
        Vertex* expected;
    };
    Vertex* first = edge->getFirstVertex();
    Vertex* second = edge->getSecondVertex();
    const Case cases[] = {{0.75, 0.3, second}, {0.25, 0.3, first}, {0.5, 0.6, second}, {0.4, 0.3, nullptr}};
    for (const Case& c : cases) {
        PolygonPointSnap snap;
        snap.edge = edge;
        snap.edgeParameter = c.parameter;
        snap.snap(c.tolerance);
        EXPECT_EQ(snap.vertex, c.expected) << c.parameter << (fromA ? " from a" : " from b");
        EXPECT_EQ(snap.edge, edge);
    }
}

TEST_F(PolygonPointSnapTest, AnAnsweredRecordIsLeftAsItIs) {
    PolygonPointSnap snap;
    snap.vertex = c;
    snap.polygon = triangle;
    snap.u = 0;
    snap.v = 0;
    snap.snap(1);
    EXPECT_EQ(snap.vertex, c);
    EXPECT_EQ(snap.edge, nullptr);
}

} // namespace
} // namespace Ormel::Polygonal
