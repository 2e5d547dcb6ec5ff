#include "OctreeTestSupport.h"

#include "Geom/DebugTools.h"
#include "Geom/Matrix4.h"
#include "Geom/OrmelGeom.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace Ormel::Geom {
namespace {

TEST(DebugDrawing, ModuleInstanceIsCreatedOnceAcrossThreads) {
    std::vector<OrmelGeom*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = OrmelGeom::instance(); });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(std::set<OrmelGeom*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_NE(seen[0]->getDebugTools(), nullptr);
}

TEST(DebugDrawing, DefaultToolsDrawNothingAndTheOctreeDrawsThroughThem) {
    {
        DebugScope scope("Parametrizer2D debug");
        for (int i = 0; i < 1000; ++i)
            scope.drawColouredSegment(Point3(i, 0, 0), Point3(i, 1, 0), Point3(1, 0, 0), Matrix4::identity());
    }
    EXPECT_TRUE(OrmelGeom::instance()->getDebugTools()->getMatrix().isIdentity());
    auto boxes = Testing::randomBoxes(100, 10, 1, 4);
    Octree octree(Testing::pointers(boxes), 8, 10);
    octree.drawDebug();
    std::vector<Localizable*> all;
    octree.collectAll(all);
    EXPECT_EQ(all.size(), 100u);
}

// Counts what reaches the interface.
struct RecordingTools : DebugTools {
    int groupsBegun = 0, groupsEnded = 0, points = 0, segments = 0, triangles = 0, pauses = 0, refreshes = 0;
    void beginGroup(DebugScope*, bool) override { ++groupsBegun; }
    void endGroup() override { ++groupsEnded; }
    void pause() override { ++pauses; }
    void refresh() override { ++refreshes; }
    void drawPoint(const Point3&, const Point3&, const Matrix4&) override { ++points; }
    void drawColouredSegment(const Point3&, const Point3&, const Point3&, const Matrix4&) override { ++segments; }
    void drawColouredTriangle(const Point3&, const Point3&, const Point3&, const Point3&, const Matrix4&) override {
        ++triangles;
    }
};

TEST(DebugDrawing, ScopesForwardAndOnlyNamedOnesOpenAGroup) {
    RecordingTools tools;
    OrmelGeom::instance()->setDebugTools(&tools);
    const Point3 red(1, 0, 0);
    const Matrix4 identity = Matrix4::identity();
    {
        DebugScope unnamed;
        unnamed.drawPoint(Point3(0, 0, 0), red, identity).refresh().pause();
    }
    EXPECT_EQ(tools.groupsBegun, 0);
    EXPECT_EQ(tools.groupsEnded, 0);
    EXPECT_EQ(tools.points, 1);
    EXPECT_EQ(tools.refreshes, 1);
    EXPECT_EQ(tools.pauses, 1);
    {
        DebugScope named("curvature steps");
        named.drawColouredSegment(Point3(0, 0, 0), Point3(1, 0, 0), red, identity)
            .drawTriangle(Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0), red, identity);
        EXPECT_EQ(tools.groupsBegun, 1);
        EXPECT_EQ(tools.groupsEnded, 0);
    }
    EXPECT_EQ(tools.groupsEnded, 1);
    EXPECT_EQ(tools.segments, 1);
    EXPECT_EQ(tools.triangles, 1);
    OrmelGeom::instance()->setDebugTools(nullptr);
    EXPECT_NE(OrmelGeom::instance()->getDebugTools(), &tools);
}

} // namespace
} // namespace Ormel::Geom
