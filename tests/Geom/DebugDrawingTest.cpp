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

} // namespace
} // namespace Ormel::Geom
