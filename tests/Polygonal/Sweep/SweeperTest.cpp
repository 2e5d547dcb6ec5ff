// Tubes along line edges: segment counts, shared bend sections, capped
// mitres, junction apexes, refused settings and the attributes written.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"

#include "Core/Logging/Console.h"
#include "Core/Logging/Log.h"
#include "Core/Logging/Logger.h"
#include "Polygonal/Sweep/Sweeper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <set>
#include <sstream>

namespace Ormel::Polygonal {
namespace {

class SweeperTest : public Testing::MeshSession {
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
    Vertex* at(const Geom::Point3& p) { return Tessellation::createVertex(mesh, p); }
    FreeEdge* line(Vertex* a, Vertex* b) { return Tessellation::createFreeEdge(mesh, a, b); }
    // Vertices that the sweep made: every vertex but the line vertices.
    std::size_t ringVertexCount(std::size_t lineVertices) {
        return mesh->getVertices({}).size() - lineVertices;
    }

    Tessellation* mesh = nullptr;
    std::ostringstream log;
    bool debugWasOn = false;
};

TEST_F(SweeperTest, OneEdgeMakesTwoTrianglesPerSide) {
    line(at({0, 0, 0}), at({0, 0, 5}));
    Sweeper sweeper(*mesh);
    sweeper.sides = 10;
    sweeper.radius = 0.5;
    sweeper.sweep();
    EXPECT_EQ(mesh->triangleCount(), 20);
    EXPECT_EQ(ringVertexCount(2), 20u);
    EXPECT_EQ(log.str().find("suppression"), std::string::npos);
    EXPECT_EQ(mesh->getEdges({TopologyDimensionMask::FACE, TopologyConnectivityMask::BOUNDARY}).size(), 20u)
        << "two open ends";
    for (Vertex* v : mesh->getVertices({TopologyDimensionMask::FACE, TopologyConnectivityMask::ALL}))
        EXPECT_NEAR(std::hypot(v->position.x, v->position.y), 0.5, 1e-12);
    // Outward triangles: each faces away from the axis.
    for (Polygon* p = mesh->getPolygons().first(); p != nullptr; p = p->getNext()) {
        const Geom::Point3 c = p->centroid();
        EXPECT_GT(p->computeNormal().dot({c.x, c.y, 0}), 0);
    }
    EXPECT_EQ(mesh->lineSegmentCount(), 1) << "the line stays";
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST_F(SweeperTest, BendsShareOneSection) {
    struct BendCase {
        const char* name;
        Geom::Point3 next;
        double across; // largest distance of the shared ring from the joint
    };
    const double r = 0.25;
    const BendCase cases[] = {
        {"collinear", {2, 0, 0}, r},
        {"right angle: ellipse of r / cos 45", {1, 1, 0}, r * std::sqrt(2.0)},
        {"179.9 degrees: capped at 4 radii",
         {1 + std::cos(179.9 * M_PI / 180), std::sin(179.9 * M_PI / 180), 0}, 4 * r},
    };
    for (const BendCase& c : cases) {
        SCOPED_TRACE(c.name);
        mesh = new Tessellation();
        Vertex* joint = at({1, 0, 0});
        FreeEdge* first = line(at({0, 0, 0}), joint);
        FreeEdge* second = line(joint, at(c.next));
        Sweeper sweeper(*mesh);
        sweeper.sides = 8;
        sweeper.radius = r;
        sweeper.sweep();
        EXPECT_EQ(mesh->triangleCount(), 32);
        EXPECT_EQ(ringVertexCount(3), 24u) << "one ring per end, the joint's shared";
        const Sweeper::Ring ring = sweeper.getRing(joint, first);
        EXPECT_EQ(sweeper.getRing(joint, second), ring);
        double largest = 0;
        double smallest = 1e9;
        for (Vertex* v : ring) {
            largest = std::max(largest, v->position.distance(joint->position));
            smallest = std::min(smallest, v->position.distance(joint->position));
        }
        EXPECT_NEAR(largest, c.across, 1e-9);
        EXPECT_NEAR(smallest, r, 1e-9) << "along the bend's normal the radius stays";
        EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    }
}

TEST_F(SweeperTest, PlanarJunctionSharesItsApexes) {
    for (int sides : {8, 7}) {
        SCOPED_TRACE(sides);
        mesh = new Tessellation();
        Vertex* centre = at({0, 0, 0});
        std::vector<FreeEdge*> arms;
        for (int k = 0; k < 3; ++k)
            arms.push_back(line(centre, at({std::cos(k * 2 * M_PI / 3), std::sin(k * 2 * M_PI / 3), 0})));
        Sweeper sweeper(*mesh);
        sweeper.sides = sides;
        sweeper.radius = 0.1;
        sweeper.sweep();
        std::set<Vertex*> shared;
        std::set<Vertex*> everyRing;
        for (std::size_t k = 0; k < arms.size(); ++k) {
            const Sweeper::Ring ring = sweeper.getRing(centre, arms[k]);
            ASSERT_EQ(ring.size(), static_cast<std::size_t>(sides));
            const std::set<Vertex*> members(ring.begin(), ring.end());
            if (k == 0)
                shared = members;
            std::set<Vertex*> kept;
            for (Vertex* v : shared)
                if (members.count(v) != 0)
                    kept.insert(v);
            shared = kept;
        }
        // Even n: both apexes in every ring; odd n: one, and a triangle
        // closes the gap at the other.
        ASSERT_EQ(shared.size(), sides % 2 == 0 ? 2u : 1u);
        for (Vertex* apex : shared) {
            EXPECT_NEAR(std::abs(apex->position.z), 0.1, 1e-12);
            EXPECT_NEAR(std::hypot(apex->position.x, apex->position.y), 0, 1e-12);
        }
        EXPECT_EQ(mesh->triangleCount(), 3 * 2 * sides + (sides % 2));
        EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    }
}

TEST_F(SweeperTest, FourArmsGetFourSeparateCircles) {
    Vertex* centre = at({0, 0, 0});
    std::vector<FreeEdge*> arms;
    for (const Geom::Point3& p : {Geom::Point3{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}})
        arms.push_back(line(centre, at(p)));
    Sweeper sweeper(*mesh);
    sweeper.sides = 6;
    sweeper.sweep();
    std::set<Vertex*> all;
    for (FreeEdge* arm : arms)
        for (Vertex* v : sweeper.getRing(centre, arm))
            all.insert(v);
    EXPECT_EQ(all.size(), 24u);
    EXPECT_EQ(mesh->triangleCount(), 4 * 12);
}

TEST_F(SweeperTest, FlagsOffStillLeaveTheAttributes) {
    line(at({0, 0, 0}), at({3, 0, 0}));
    Sweeper sweeper(*mesh);
    sweeper.createNormals = false;
    sweeper.generateUV = false;
    sweeper.sweep();
    EXPECT_TRUE(mesh->hasNormals());
    EXPECT_TRUE(mesh->hasUVChannel(0));
}

TEST_F(SweeperTest, MeshWithoutLinesIsUnchangedAndBadSettingsAreRefused) {
    Tessellation::createTriangle(mesh, at({0, 0, 0}), at({1, 0, 0}), at({0, 1, 0}));
    Sweeper(*mesh).sweep();
    EXPECT_EQ(mesh->triangleCount(), 1);
    EXPECT_FALSE(mesh->hasNormals());

    line(at({5, 0, 0}), at({6, 0, 0}));
    struct RefusedCase {
        std::int32_t sides;
        double radius;
        const char* message;
    };
    for (const RefusedCase& c : {RefusedCase{2, 1, "sweep sides must lie between 3 and 1024 (2 given)"},
                                 RefusedCase{1025, 1, "sweep sides must lie between 3 and 1024 (1025 given)"},
                                 RefusedCase{10, 0, "sweep radius must be positive (0 given)"},
                                 RefusedCase{10, -2, "sweep radius must be positive (-2 given)"}}) {
        Sweeper sweeper(*mesh);
        sweeper.sides = c.sides;
        sweeper.radius = c.radius;
        EXPECT_EQ(Testing::errorOf([&] { sweeper.sweep(); }), c.message);
    }
    EXPECT_EQ(mesh->triangleCount(), 1) << "nothing built before the refusal";
}

} // namespace
} // namespace Ormel::Polygonal
