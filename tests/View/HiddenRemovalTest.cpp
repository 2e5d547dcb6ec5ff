#include "View/HiddenRemoval/HiddenRemoval.h"

#include "ErrorMessages.h"
#include "View/ViewTestSupport.h"

#include <cmath>

namespace Ormel::View {
namespace {

using Scene::Occurrence;

using Testing::appendHiddenCube;
using Testing::hiddenStaticMesh;
using Testing::kHiddenFov;
using HiddenRemovalTest = Testing::HiddenSession;

TEST_F(HiddenRemovalTest, TheGPUEngineIsRefusedBeforeAnythingChanges) {
    Algo::OrmelAlgo::instance()->getProperty("DisableGPUAlgorithms").setValueAsString("False", false, false);
    addCubePart("box", {0, 0, 0}, 100);
    addCubePart("inside", {0, 0, 0}, 10);
    EXPECT_TRUE(HiddenRemoval::useGPUFromSettings());
    EXPECT_EQ(Tests::messageOf([] {
                  HiddenRemoval removal(HiddenRemoval::useGPUFromSettings(), {}, 16, 16, true, false, false, false,
                                        false, 0);
              }),
              "GPU visibility rendering is not available yet: set the Algo setting DisableGPUAlgorithms to True to "
              "ray-trace on the CPU");
    EXPECT_EQ(root()->getChildCount(), 2);
}

TEST_F(HiddenRemovalTest, PartLevelDeletesWhatNoCameraSees) {
    Occurrence* box = addCubePart("box", {0, 0, 0}, 100);
    Occurrence* inside = addCubePart("inside", {0, 0, 0}, 10);
    Occurrence* beside = addCubePart("beside", {150, 0, 0}, 20);
    // Hidden by its visibility: no ray can see it.
    Occurrence* switchedOff = addCubePart("switchedOff", {-150, 0, 0}, 20);
    switchedOff->setVisible(Core::InheritableBool::False);
    {
        HiddenRemoval removal(false, {}, 32, 32, true, false, false, false, false, 0);
        // Nothing shot yet: nothing removed.
        removal.removeHidden();
        EXPECT_EQ(root()->getChildCount(), 4);
        removal.shootViewPoints(aroundTheScene(), kHiddenFov);
        ASSERT_EQ(removal.getSeen().size(), 4u);
        EXPECT_EQ(removal.getSeen(), (std::vector<bool>{true, false, true, false}));
        // Reported: the enclosed part and the one switched off.
        EXPECT_EQ(removal.collectHiddenOccurrences(), (std::vector<Occurrence*>{inside, switchedOff}));
        removal.removeHidden();
    }
    EXPECT_EQ(root()->getChildren(), (std::vector<Occurrence*>{box, beside}));

    Occurrence* again = addCubePart("again", {0, 0, 0}, 10);
    Occurrence* alsoInside = addCubePart("alsoInside", {20, 0, 0}, 10);
    HiddenRemoval selected(false, {again}, 32, 32, true, false, false, false, false, 0);
    selected.shootViewPoints(aroundTheScene(), kHiddenFov);
    EXPECT_EQ(selected.collectHiddenOccurrences(), (std::vector<Occurrence*>{again}));
    EXPECT_NE(alsoInside, nullptr);
}

TEST_F(HiddenRemovalTest, PolygonLevelKeepsTheOuterFacesOfAThickWalledBox) {
    std::vector<Geom::Point3> corners;
    appendHiddenCube(corners, {0, 0, 0}, 100);
    appendHiddenCube(corners, {0, 0, 0}, 80);
    Occurrence* wall = addHiddenPart(root(), "wall", corners);
    {
        HiddenRemoval removal(false, {}, 32, 32, false, false, true, false, false, 0);
        removal.shootViewPoints(aroundTheScene(), kHiddenFov);
        removal.removeHidden();
    }
    const Polygonal::StaticMesh* mesh = meshOf(wall);
    ASSERT_EQ(mesh->getTriangles().size(), 12u);
    for (const auto& triangle : mesh->getTriangles())
        for (std::int32_t corner : triangle) {
            const Geom::Point3& p = mesh->getVertices()[static_cast<std::size_t>(corner)];
            EXPECT_NEAR(std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}), 50, 1e-9);
        }
}

TEST_F(HiddenRemovalTest, APartSharedWithAnUnselectedOccurrenceKeepsItsPolygons) {
    std::vector<Geom::Point3> corners;
    appendHiddenCube(corners, {0, 0, 0}, 100);
    appendHiddenCube(corners, {0, 0, 0}, 80);
    Occurrence* prototype = addHiddenPart(nullptr, "prototype", corners);
    Occurrence* first = Occurrence::createInstance(prototype, "first");
    Occurrence* second = Occurrence::createInstance(prototype, "second");
    root()->addChildUnsafe(first);
    root()->addChildUnsafe(second);
    second->setTransform(Geom::Matrix4::translation({300, 0, 0}));
    {
        HiddenRemoval removal(false, {first}, 32, 32, false, false, true, false, false, 0);
        removal.shootViewPoints(aroundTheScene(), kHiddenFov);
        removal.removeHidden();
    }
    EXPECT_EQ(meshOf(first)->getTriangles().size(), 24u);
}

// A strip of four triangles over shared vertices, each sharing an edge with
// the next.
TEST(HiddenRemovalNeighboursTest, SeenPolygonsSpreadRingByRing) {
    auto* strip = new Polygonal::Tessellation();
    std::vector<decltype(Polygonal::Tessellation::createVertex(strip, {}))> v;
    for (const Geom::Point3& p : {Geom::Point3(0, 0, 0), Geom::Point3(0, 1, 0), Geom::Point3(1, 0, 0),
                                  Geom::Point3(1, 1, 0), Geom::Point3(2, 0, 0), Geom::Point3(2, 1, 0)})
        v.push_back(Polygonal::Tessellation::createVertex(strip, p));
    Polygonal::Tessellation::createTriangle(strip, v[0], v[2], v[1]);
    Polygonal::Tessellation::createTriangle(strip, v[2], v[3], v[1]);
    Polygonal::Tessellation::createTriangle(strip, v[2], v[4], v[3]);
    Polygonal::Tessellation::createTriangle(strip, v[4], v[5], v[3]);
    Polygonal::StaticMesh* mesh = Polygonal::StaticMesh::createFromTessellation(strip);
    strip->destroyIfRequested(Core::Entity::deletion);
    ASSERT_EQ(mesh->getTriangles().size(), 4u);
    for (std::int32_t depth = 0; depth < 5; ++depth) {
        MeshCounters counters;
        counters.frontTriangles = {2, 0, 0, 0};
        counters.backTriangles = {0, 0, 0, 3};
        HiddenRemoval::propagateToNeighbours(*mesh, counters, depth);
        for (std::int32_t t = 0; t < 4; ++t) {
            EXPECT_EQ(counters.frontTriangles[static_cast<std::size_t>(t)] > 0, t <= depth) << depth << " " << t;
            EXPECT_EQ(counters.backTriangles[static_cast<std::size_t>(t)] > 0, 3 - t <= depth) << depth << " " << t;
        }
    }
    mesh->destroyIfRequested(Core::Entity::deletion);
}

} // namespace
} // namespace Ormel::View
