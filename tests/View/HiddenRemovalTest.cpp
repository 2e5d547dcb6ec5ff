#include "View/HiddenRemoval/HiddenRemoval.h"

#include "Algo/Module/OrmelAlgo.h"
#include "Algo/Visibility/Viewpoints.h"
#include "ErrorMessages.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Scene/Components/Part.h"
#include "Scene/SceneTestSupport.h"

#include <cmath>

namespace Ormel::View {
namespace {

using Scene::Occurrence;

constexpr double kHiddenFov = 60 * 3.14159265358979323846 / 180;

// The twelve triangles of the surface of the cube centred at `centre` with
// edges of `size`, outward facing.
void appendHiddenCube(std::vector<Geom::Point3>& corners, const Geom::Point3& centre, double size) {
    const double h = size / 2;
    const auto p = [&](int x, int y, int z) { return centre + Geom::Point3(x * h, y * h, z * h); };
    // Each face: four corners counter-clockwise seen from outside.
    const int faces[6][4][3] = {
        {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
        {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
        {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
    };
    for (const auto& face : faces)
        for (int i : {0, 1, 2, 0, 2, 3})
            corners.push_back(p(face[i][0], face[i][1], face[i][2]));
}

Polygonal::StaticMesh* hiddenStaticMesh(const std::vector<Geom::Point3>& corners) {
    auto* mesh = new Polygonal::Tessellation();
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        auto* a = Polygonal::Tessellation::createVertex(mesh, corners[i]);
        auto* b = Polygonal::Tessellation::createVertex(mesh, corners[i + 1]);
        auto* c = Polygonal::Tessellation::createVertex(mesh, corners[i + 2]);
        Polygonal::Tessellation::createTriangle(mesh, a, b, c);
    }
    Polygonal::StaticMesh* staticMesh = Polygonal::StaticMesh::createFromTessellation(mesh);
    mesh->destroyIfRequested(Core::Entity::deletion);
    return staticMesh;
}

class HiddenRemovalTest : public Scene::Testing::SceneSession {
protected:
    void SetUp() override {
        SceneSession::SetUp();
        Algo::OrmelAlgo::instance()->getProperty("DisableGPUAlgorithms").setValueAsString("True", false, false);
    }
    void TearDown() override {
        Algo::OrmelAlgo::instance()->getProperty("DisableGPUAlgorithms").setValueAsString("False", false, false);
        SceneSession::TearDown();
    }

    Occurrence* addHiddenPart(Occurrence* parent, const std::string& name, const std::vector<Geom::Point3>& corners) {
        Occurrence* occurrence = child(parent, name);
        new Scene::TessellatedShape(Scene::createPart(occurrence), hiddenStaticMesh(corners));
        return occurrence;
    }
    Occurrence* addCubePart(const std::string& name, const Geom::Point3& centre, double size) {
        std::vector<Geom::Point3> corners;
        appendHiddenCube(corners, centre, size);
        return addHiddenPart(root(), name, corners);
    }
    static Polygonal::StaticMesh* meshOf(Occurrence* occurrence) {
        auto* part = dynamic_cast<Scene::Part*>(occurrence->getComponent(Scene::TypeCode::Part, true));
        return dynamic_cast<Polygonal::StaticMesh*>(part->getTessellatedShape()->getMesh());
    }
    static std::vector<Geom::Viewpoint> aroundTheScene() { return Algo::sceneSphereViewpoints(4, 60); }
};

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
