// The repair pipeline on soups built here: welding, sewing, duplicate
// removal, cracking of non-manifold edges and orientation, and the progress
// it declares.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"
#include "../Orientation/OrientationTestMeshes.h"

#include "Core/Events/Progress.h"
#include "Core/Events/ProgressManager.h"
#include "Polygonal/Repair/RepairTessellation.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>

namespace Ormel::Polygonal {
namespace {

using Dim = TopologyDimensionMask;
using Con = TopologyConnectivityMask;

class RepairTessellationTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
    }
    // A triangle on three vertices of its own.
    Polygon* soupTriangle(const Geom::Point3& a, const Geom::Point3& b, const Geom::Point3& c) {
        return Tessellation::createTriangle(mesh, Tessellation::createVertex(mesh, a), Tessellation::createVertex(mesh, b),
                                            Tessellation::createVertex(mesh, c));
    }
    // The twelve outward triangles of the unit cube at `origin`, each on
    // vertices of its own; `nudge` moves the corners of triangle `nudged`.
    void soupCube(const Geom::Point3& origin, int nudged, const Geom::Point3& nudge, int inverted) {
        const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        auto corner = [&](int i) { return origin + Geom::Point3{double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)}; };
        int index = 0;
        for (const auto& f : faces)
            for (const std::array<int, 3>& t : {std::array<int, 3>{f[0], f[1], f[2]}, std::array<int, 3>{f[0], f[2], f[3]}}) {
                const Geom::Point3 shift = index == nudged ? nudge : Geom::Point3{0, 0, 0};
                if (index == inverted)
                    soupTriangle(corner(t[0]) + shift, corner(t[2]) + shift, corner(t[1]) + shift);
                else
                    soupTriangle(corner(t[0]) + shift, corner(t[1]) + shift, corner(t[2]) + shift);
                ++index;
            }
    }

    Tessellation* mesh = nullptr;
};

TEST_F(RepairTessellationTest, SoupOfTwoCubesComesOutClosedOutwardAndWithoutRepeats) {
    const double t = 0.1;
    // Cube A: exact copies of corners, one face inverted, one triangle
    // repeated. Cube B: one triangle's corners 0.05 t off, another's 0.5 t.
    soupCube({0, 0, 0}, -1, {}, 5);
    soupTriangle({0, 0, 0}, {0, 1, 0}, {1, 1, 0});
    soupCube({3, 0, 0}, 2, {0.05 * t, 0, 0}, -1);
    soupCube({6, 0, 0}, 7, {0, 0.5 * t, 0}, -1);

    repairTessellation(*mesh, t, true, true);

    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    EXPECT_EQ(mesh->triangleCount(), 36);
    EXPECT_EQ(mesh->vertexCount(), 24);
    EXPECT_TRUE(mesh->getEdges({Dim::FACE, Con::BOUNDARY}).empty());
    EXPECT_TRUE(mesh->getEdges({Dim::FACE, Con::NONMANIFOLD}).empty());
    int inward = 0;
    std::set<std::set<Vertex*>> cornerSets;
    for (Polygon* p = mesh->getPolygons().first(); p != nullptr; p = p->getNext()) {
        const Geom::Point3 centroid = p->centroid();
        const Geom::Point3 centre{std::floor(centroid.x / 3) * 3 + 0.5, 0.5, 0.5};
        inward += Testing::facesAwayFrom(p, centre) ? 0 : 1;
        cornerSets.insert({p->getVertex(0), p->getVertex(1), p->getVertex(2)});
    }
    EXPECT_EQ(inward, 0);
    EXPECT_EQ(cornerSets.size(), 36u) << "no two triangles on the same corners";
}

TEST_F(RepairTessellationTest, FirstMergeJoinsCloseCornersSecondTheFartherOnes) {
    struct GapCase {
        double gap; // in units of the tolerance
        bool joined;
    };
    const double t = 1;
    for (const GapCase& c : {GapCase{0.05, true}, GapCase{0.5, true}, GapCase{0.99, true}, GapCase{1.0, false}}) {
        SCOPED_TRACE(c.gap);
        mesh = new Tessellation();
        // Two triangles meant to share the edge (0,0)-(10,0), the lower one's
        // copies of it lowered by the gap.
        soupTriangle({0, 0, 0}, {10, 0, 0}, {5, 10, 0});
        soupTriangle({10, -c.gap * t, 0}, {0, -c.gap * t, 0}, {5, -10, 0});
        repairTessellation(*mesh, t, false, false);
        EXPECT_EQ(mesh->vertexCount(), c.joined ? 4 : 6);
        EXPECT_EQ(mesh->triangleCount(), 2);
    }
}

TEST_F(RepairTessellationTest, TwoTrianglesOnTheSameCornersLeaveOne) {
    for (bool reversed : {false, true}) {
        mesh = new Tessellation();
        Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
        Vertex* b = Tessellation::createVertex(mesh, {1, 0, 0});
        Vertex* c = Tessellation::createVertex(mesh, {0, 1, 0});
        Tessellation::createTriangle(mesh, a, b, c);
        if (reversed)
            Tessellation::createTriangle(mesh, a, c, b);
        else
            Tessellation::createTriangle(mesh, a, b, c);
        repairTessellation(*mesh, 0.1, true, true);
        EXPECT_EQ(mesh->triangleCount(), 1);
        EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    }
}

TEST_F(RepairTessellationTest, FinOfThreePolygonsBecomesManifold) {
    Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
    Vertex* b = Tessellation::createVertex(mesh, {0, 0, 1});
    for (const Geom::Point3& wing : {Geom::Point3{1, 0, 0.5}, {-1, 0.2, 0.5}, {0, -1, 0.5}})
        Tessellation::createTriangle(mesh, a, b, Tessellation::createVertex(mesh, wing));
    ASSERT_EQ(mesh->getEdges({Dim::FACE, Con::NONMANIFOLD}).size(), 1u);

    repairTessellation(*mesh, 0.01, true, true);

    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    EXPECT_EQ(mesh->triangleCount(), 3);
    EXPECT_TRUE(mesh->getEdges({Dim::FACE, Con::NONMANIFOLD}).empty());
    EXPECT_TRUE(mesh->getVertices({Dim::FACE, Con::NONMANIFOLD}).empty());
}

// Reads the step count of the active progress whenever the mesh reports a
// change, that is while the pipeline runs.
class ProgressSpy : public Core::SynchronousReceiver {
public:
    ~ProgressSpy() override {
        if (emitter_ != nullptr)
            emitter_->detach(this, false);
    }
    void follow(Core::Emitter& emitter) {
        emitter.addReceiver(this);
        emitter_ = &emitter;
    }
    void handleMessage(Core::Emitter*, Core::Emitter::IMessage*) override {
        if (Core::ProgressBase* root = Core::ProgressManager::instance()->getRoot())
            seen.insert({root->getName(), root->getStepCount()});
    }
    void detached(Core::Emitter*) override { emitter_ = nullptr; }

    std::set<std::pair<std::string, int>> seen;

private:
    Core::Emitter* emitter_ = nullptr;
};

TEST_F(RepairTessellationTest, ProgressIsDeclaredWithOneStepPerAnnouncedStep) {
    struct StepCase {
        bool crack;
        bool orient;
        int steps;
    };
    for (const StepCase& c : {StepCase{false, false, 6}, StepCase{true, false, 7}, StepCase{true, true, 8}}) {
        mesh = new Tessellation();
        soupTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        soupTriangle({1, 0, 0}, {0, 0, 0}, {0, -1, 0});
        ProgressSpy spy;
        spy.follow(*mesh);
        repairTessellation(*mesh, 0.1, c.crack, c.orient);
        EXPECT_EQ(spy.seen, (std::set<std::pair<std::string, int>>{{"Repairing tessellation", c.steps}}));
        EXPECT_EQ(Core::ProgressManager::instance()->getRoot(), nullptr) << "the progress is ended";
    }
}

TEST_F(RepairTessellationTest, EmptyMeshPassesEveryStep) {
    repairTessellation(*mesh, 0.1, true, true);
    EXPECT_EQ(mesh->triangleCount(), 0);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

} // namespace
} // namespace Ormel::Polygonal
