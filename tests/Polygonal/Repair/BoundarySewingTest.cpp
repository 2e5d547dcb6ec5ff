// Boundary sewing: candidate corners, zipping a slit from its tip, closing a
// thin triangular hole in one zip, and what stays open.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"

#include "Polygonal/Repair/BoundarySewing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Ormel::Polygonal {
namespace {

using Dim = TopologyDimensionMask;
using Con = TopologyConnectivityMask;

class BoundarySewingTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
    }
    Vertex* at(double x, double y) { return Tessellation::createVertex(mesh, {x, y, 0}); }
    std::vector<Edge*> boundaryEdges() { return mesh->getEdges({Dim::FACE, Con::BOUNDARY}); }

    Tessellation* mesh = nullptr;
};

// A fan around `centre` that leaves a notch of `notchDegrees` open between
// its first and last rim vertex.
Vertex* buildSewingNotchedFan(Tessellation* mesh, double notchDegrees) {
    Vertex* centre = Tessellation::createVertex(mesh, {0, 0, 0});
    std::vector<Vertex*> rim;
    const int steps = 6;
    for (int i = 0; i <= steps; ++i) {
        const double degrees = notchDegrees + (360 - notchDegrees) * i / steps;
        Geom::Point3 p{std::cos(degrees * M_PI / 180), std::sin(degrees * M_PI / 180), 0};
        if (i == 0 && notchDegrees == 90)
            p = {0, 1, 0}; // exactly perpendicular to the last rim edge (1, 0, 0)
        if (i == steps)
            p = {1, 0, 0};
        rim.push_back(Tessellation::createVertex(mesh, p));
    }
    for (int i = 0; i < steps; ++i)
        Tessellation::createTriangle(mesh, centre, rim[static_cast<std::size_t>(i)],
                                     rim[static_cast<std::size_t>(i + 1)]);
    return centre;
}

TEST_F(BoundarySewingTest, OnlyCornersSharperThanARightAngleAreCandidates) {
    struct NotchCase {
        double degrees;
        bool candidate;
    };
    for (const NotchCase& c : {NotchCase{89.9, true}, NotchCase{90, false}, NotchCase{30, true}, NotchCase{120, false}}) {
        SCOPED_TRACE(c.degrees);
        mesh = new Tessellation();
        Vertex* centre = buildSewingNotchedFan(mesh, c.degrees);
        const std::vector<SewingLoop> loops = collectBoundaryLoops(*mesh);
        ASSERT_EQ(loops.size(), 1u);
        const std::set<SewCandidate> candidates = collectSewCandidates(loops[0]);
        const bool found = std::any_of(candidates.begin(), candidates.end(),
                                       [&](const SewCandidate& s) { return s.vertex == centre; });
        EXPECT_EQ(found, c.candidate);
        // The rim corners open outwards by more than a right angle.
        EXPECT_EQ(candidates.size(), c.candidate ? 1u : 0u);
        if (found) {
            EXPECT_NEAR(candidates.begin()->angle, c.degrees * M_PI / 180, 1e-9);
        }
    }
}

// A plate [-2, 2] x [-1, 4] with a slit from its tip (0, 0) up to the top
// edge; the slit's sides run along x = -s y (vertices at y = 1, 2, 3, 4)
// and x = s y (at y = 1.5, 2.5, 3.5, 4), so the gap at height y is 2 s y.
TEST_F(BoundarySewingTest, SlitZipsFromItsTipWhileTheGapIsNarrowEnough) {
    const double s = 0.02;
    Vertex* bottomLeft = at(-2, -1);
    Vertex* bottomMiddle = at(0, -1);
    Vertex* bottomRight = at(2, -1);
    Vertex* tip = at(0, 0);
    const std::vector<double> leftHeights{0, 1, 2, 3, 4};
    const std::vector<double> rightHeights{0, 1.5, 2.5, 3.5, 4};
    std::vector<Vertex*> outerLeft{at(-2, 0)}, slitLeft{tip}, outerRight{at(2, 0)}, slitRight{tip};
    for (std::size_t k = 1; k < leftHeights.size(); ++k) {
        outerLeft.push_back(at(-2, leftHeights[k]));
        slitLeft.push_back(at(-s * leftHeights[k], leftHeights[k]));
        outerRight.push_back(at(2, rightHeights[k]));
        slitRight.push_back(at(s * rightHeights[k], rightHeights[k]));
    }
    Tessellation::createQuadrangle(mesh, bottomLeft, bottomMiddle, tip, outerLeft[0]);
    Tessellation::createQuadrangle(mesh, bottomMiddle, bottomRight, outerRight[0], tip);
    for (std::size_t k = 0; k + 1 < slitLeft.size(); ++k) {
        Tessellation::createQuadrangle(mesh, outerLeft[k], slitLeft[k], slitLeft[k + 1], outerLeft[k + 1]);
        Tessellation::createQuadrangle(mesh, slitRight[k], outerRight[k], outerRight[k + 1], slitRight[k + 1]);
    }
    const double areaBefore = mesh->getTotalArea();

    // Gaps met while zipping: 0.04 (y = 1), 0.06 (1.5), 0.08 (2), then 0.1.
    sewBoundaries(*mesh, 0.09);

    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    double lowestOpen = 1e9;
    for (Edge* edge : boundaryEdges())
        for (Vertex* vertex : {edge->getFirstVertex(), edge->getSecondVertex()})
            if (std::abs(vertex->position.x) < 1 && vertex->position.y > -0.5)
                lowestOpen = std::min(lowestOpen, vertex->position.y);
    EXPECT_DOUBLE_EQ(lowestOpen, 2.0) << "the zip stops at the side vertex of y = 2";
    EXPECT_TRUE(slitRight[2]->isBoundary()) << "y = 2.5 stays open";
    for (Vertex* closed : {tip, slitLeft[1], slitRight[1]})
        EXPECT_TRUE(closed->isManifold());
    EXPECT_TRUE(mesh->getEdges({Dim::FACE, Con::NONMANIFOLD}).empty());
    // The sides were pulled together over the closed part of the gap.
    EXPECT_GT(mesh->getTotalArea(), areaBefore);
    EXPECT_LT(mesh->getTotalArea(), areaBefore + 0.2);
}

// A 3 x 2 plate around a thin triangular hole (0, 0), (1, -0.05), (1, 0.05).
TEST_F(BoundarySewingTest, TriangularHoleTakesOneZip) {
    Vertex* o0 = at(-1, -1);
    Vertex* o1 = at(2, -1);
    Vertex* o2 = at(2, 1);
    Vertex* o3 = at(-1, 1);
    Vertex* h0 = at(0, 0);
    Vertex* h1 = at(1, -0.05);
    Vertex* h2 = at(1, 0.05);
    for (const std::array<Vertex*, 3>& t : std::vector<std::array<Vertex*, 3>>{
             {o0, o1, h1}, {o1, o2, h2}, {o1, h2, h1}, {o2, o3, h2}, {o3, h0, h2}, {o3, o0, h0}, {o0, h1, h0}})
        Tessellation::createTriangle(mesh, t[0], t[1], t[2]);
    ASSERT_EQ(boundaryEdges().size(), 7u);

    sewBoundaries(*mesh, 0.2);

    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    EXPECT_EQ(boundaryEdges().size(), 4u) << "the hole is closed, the square's right corners stay";
    EXPECT_TRUE(h0->isManifold());
    EXPECT_TRUE(mesh->getEdges({Dim::FACE, Con::NONMANIFOLD}).empty());
}

TEST_F(BoundarySewingTest, FarCracksAndRightCornersStayOpen) {
    buildSewingNotchedFan(mesh, 30);
    // The notch's far point lies 0.5 from the other edge.
    sewBoundaries(*mesh, 0.4);
    EXPECT_EQ(boundaryEdges().size(), 8u);
    sewBoundaries(*mesh, 0.6);
    EXPECT_LT(boundaryEdges().size(), 8u);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

} // namespace
} // namespace Ormel::Polygonal
