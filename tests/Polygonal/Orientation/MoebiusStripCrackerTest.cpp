// Moebius-strip detection and cracking on bands of triangles built by hand:
// a half-twisted band is found and cut so that orientation succeeds, a plain
// annulus is left alone.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"
#include "OrientationTestMeshes.h"

#include "Core/Logging/Logger.h"
#include "Core/Logging/Console.h"
#include "Core/Logging/Log.h"
#include "Polygonal/Orientation/MoebiusStripCracker.h"
#include "Polygonal/Orientation/PolygonOrienter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <sstream>

namespace Ormel::Polygonal {
namespace {

using Dim = TopologyDimensionMask;
using Con = TopologyConnectivityMask;

class MoebiusStripCrackerTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
        debugWasOn = (Core::Logger::instance().getConsoleVerbose() & (1u << Core::DEBUG)) != 0;
        Core::Logger::instance().addConsoleVerbose(Core::DEBUG);
        Core::Logger::instance().getConsole().setOutput(log);
    }
    void TearDown() override {
        Core::Logger::instance().getConsole().setOutput(std::cout);
        if (!debugWasOn)
            Core::Logger::instance().removeConsoleVerbose(Core::DEBUG);
        MeshSession::TearDown();
    }
    std::size_t count(std::int32_t connectivity) { return mesh->getEdges({Dim::ALL, connectivity}).size(); }
    bool everyManifoldEdgeConsistent() {
        for (Edge* edge : mesh->getEdges({Dim::ALL, Con::MANIFOLD}))
            if (!edge->isConsistentlyOriented())
                return false;
        return true;
    }

    Tessellation* mesh = nullptr;
    std::ostringstream log;
    bool debugWasOn = false;
};

TEST_F(MoebiusStripCrackerTest, CrackedBandOrientsConsistently) {
    Testing::buildBand(mesh, 10, 1, true);
    MoebiusStripCracker cracker(*mesh);
    ASSERT_EQ(cracker.findMoebiusCycles().size(), 1u);
    // Not orientable as it stands: some manifold edge stays inconsistent.
    PolygonOrienter(*mesh).orient(PolygonOrienter::ExteriorOnly, false);
    EXPECT_FALSE(everyManifoldEdgeConsistent());

    cracker.crack(3);
    EXPECT_NE(log.str().find("1 moebius strip cycles detected"), std::string::npos) << log.str();
    EXPECT_EQ(log.str().find("unable to crack"), std::string::npos);
    EXPECT_TRUE(cracker.findMoebiusCycles().empty());
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    PolygonOrienter(*mesh).orient(PolygonOrienter::ExteriorOnly, false);
    EXPECT_TRUE(everyManifoldEdgeConsistent());
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST_F(MoebiusStripCrackerTest, CutPathHoldsEveryEdgeFromLoopToLoop) {
    // A band two rows wide: every rung from one side of the loop to the
    // other crosses a middle vertex, so a cut needs two edges.
    Testing::buildBand(mesh, 12, 2, false);
    MeshChainFactories factories;
    std::vector<MeshChain*> loops;
    mesh->getBoundaryChains(loops, factories);
    ASSERT_EQ(loops.size(), 2u);
    // Join both loops into one cycle, as the loop of a Moebius band is.
    MeshChain& inner = *loops[0];
    Vertex* start = inner.getStartVertex(true);
    MoebiusStripCracker cracker(*mesh);
    auto markOther = [&](bool on) {
        for (Vertex* v : loops[1]->getVertices(true, false))
            on ? v->setProcessFlag(Element::ProcessMark1) : v->clearProcessFlag(Element::ProcessMark1);
    };
    EXPECT_EQ(cracker.findCrackPath(start, inner, 1, -1), nullptr);
    markOther(true);
    std::unique_ptr<MoebiusStripCracker::CrackPath> path = cracker.findCrackPath(start, inner, 2, -1);
    markOther(false);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->edges.size(), 2u);
    // The shortest: the two halves of the rung, 1 each.
    EXPECT_NEAR(path->length, 2, 1e-9);
    EXPECT_NE(path->edges[0]->getOtherVertex(start), nullptr);
    EXPECT_EQ(path->edges[0]->getCommonVertex(path->edges[1]), path->edges[0]->getOtherVertex(start));
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST_F(MoebiusStripCrackerTest, SingleEdgeCutIsTheShortestRung) {
    Testing::buildBand(mesh, 10, 1, true);
    const std::size_t manifoldBefore = count(Con::MANIFOLD);
    MoebiusStripCracker(*mesh).crack(1);
    EXPECT_EQ(count(Con::MANIFOLD), manifoldBefore - 1);
    EXPECT_TRUE(MoebiusStripCracker(*mesh).findMoebiusCycles().empty());
    // The rungs (length 2) are shorter than the diagonals and the loop's
    // edges: the cracked edge's two copies are a rung.
    int rungs = 0;
    for (Edge* edge : mesh->getEdges({Dim::ALL, Con::BOUNDARY}))
        rungs += std::fabs(edge->getLength() - 2) < 1e-9 ? 1 : 0;
    EXPECT_EQ(rungs, 2);
}

TEST_F(MoebiusStripCrackerTest, AnnulusAndClosedMeshesAreUntouched) {
    Testing::buildBand(mesh, 12, 2, false);
    const std::size_t edgesBefore = count(Con::ALL);
    MoebiusStripCracker cracker(*mesh);
    EXPECT_TRUE(cracker.findMoebiusCycles().empty());
    cracker.crack(3);
    EXPECT_EQ(count(Con::ALL), edgesBefore);
    EXPECT_NE(log.str().find("0 moebius strip cycles detected"), std::string::npos);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");

    Tessellation* cube = new Tessellation();
    Testing::buildCube(cube);
    log.str("");
    MoebiusStripCracker(*cube).crack(3);
    EXPECT_NE(log.str().find("0 moebius strip cycles detected"), std::string::npos);
}

TEST_F(MoebiusStripCrackerTest, EdgeCountOutsideTheSearchRange) {
    Testing::buildBand(mesh, 10, 1, true);
    const std::size_t manifoldBefore = count(Con::MANIFOLD);
    MoebiusStripCracker(*mesh).crack(0);
    EXPECT_NE(log.str().find("unable to crack it"), std::string::npos);
    EXPECT_EQ(count(Con::MANIFOLD), manifoldBefore);

    // A huge count is served with the largest searched one, with a warning.
    log.str("");
    MoebiusStripCracker(*mesh).crack(1000);
    EXPECT_NE(log.str().find("moebius strip cut limited to 8 edges (1000 asked)"), std::string::npos);
    EXPECT_TRUE(MoebiusStripCracker(*mesh).findMoebiusCycles().empty());
}

} // namespace
} // namespace Ormel::Polygonal
