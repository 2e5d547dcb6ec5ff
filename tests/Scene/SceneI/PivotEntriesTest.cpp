// Moving pivots through the scene entries: the local frames change, every
// mesh vertex keeps its world position.

#include "Geom/GeomI/GeomConversions.h"
#include "Geom/Matrix4.h"
#include "Scene/SceneI/SceneApiTestSupport.h"
#include "Scene/SceneI/WorldPlacesSupport.h"
#include "Scene/SceneTestSupport.h"

#include <cmath>
#include <functional>

namespace Ormel::SceneI::Testing {
namespace {

using Scene::Occurrence;

Geom::Matrix4 pivotPlacement(double angleDegrees, double x, double y, double z) {
    return Geom::Matrix4::translation({x, y, z}) *
           Geom::Matrix4::rotation(angleDegrees * M_PI / 180, {3, 1, 2});
}

Geom::Point3 worldOrigin(const Occurrence* occurrence) {
    return occurrence->getGlobalMatrix().transformPoint({0, 0, 0});
}

class ScenePivotEntries : public Scene::Testing::SceneSession {
public:
    // Root > Asm (placed) > [Shared instance of a part prototype, Own part
    // with a child part], every frame and part transform away from the
    // identity; a second instance of the prototype elsewhere.
    void buildTree() {
        prototype = child(nullptr, "P");
        givePart(prototype, makeCountedMesh(2, 1))->setTransform(pivotPlacement(10, 1, 0, 0));
        assembly = child(root(), "Asm");
        assembly->setTransform(pivotPlacement(30, 2, 3, 4));
        shared = child(assembly, "Shared", prototype);
        shared->setTransform(pivotPlacement(45, 0, 1, 0));
        own = child(assembly, "Own");
        own->setTransform(Geom::Matrix4::scaling3(2, 1, 1) * pivotPlacement(60, -1, 0, 0));
        givePart(own, makeCountedMesh(1, 0))->setTransform(pivotPlacement(5, 0, 0, 1));
        Occurrence* below = child(own, "Below");
        below->setTransform(pivotPlacement(90, 0, 2, 0));
        givePart(below, makeCountedMesh(0, 2));
        other = child(root(), "Other", prototype);
        other->setTransform(pivotPlacement(-30, 5, 5, 5));
    }

    Occurrence* prototype = nullptr;
    Occurrence* assembly = nullptr;
    Occurrence* shared = nullptr;
    Occurrence* own = nullptr;
    Occurrence* other = nullptr;
};

TEST_F(ScenePivotEntries, GeometryKeepsItsPlace) {
    const std::vector<std::pair<const char*, std::function<void(ScenePivotEntries&)>>> calls = {
        {"setPivotOnly",
         [](ScenePivotEntries& t) {
             setPivotOnly(idOf(t.shared), GeomI::toInterface(pivotPlacement(20, 3, 2, 1)));
         }},
        {"origin", [](ScenePivotEntries& t) { movePivotPointToOrigin(idOf(t.assembly), true); }},
        {"centre",
         [](ScenePivotEntries& t) { movePivotPointToOccurrenceCenter(ids({idOf(t.assembly)}), true); }},
        {"selection",
         [](ScenePivotEntries& t) {
             movePivotPointToSelectionCenter(ids({idOf(t.own), 0, idOf(t.shared)}));
         }},
        {"target",
         [](ScenePivotEntries& t) {
             movePivotPointToTargetedOccurrenceCenter(ids({idOf(t.assembly)}), idOf(t.other), true);
         }},
        {"align",
         [](ScenePivotEntries& t) {
             alignPivotPointToWorld(ids({idOf(t.assembly), idOf(t.other)}), true);
         }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        core->resetSession(true);
        buildTree();
        const auto before = worldVertices(root());
        ASSERT_EQ(before.size(), 4u);
        call(*this);
        expectSamePlaces(before, worldVertices(root()));
    }
}

TEST_F(ScenePivotEntries, PivotsLandWhereAsked) {
    buildTree();
    const Geom::Matrix4 pivot = pivotPlacement(20, 3, 2, 1);
    setPivotOnly(idOf(shared), GeomI::toInterface(pivot));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(shared->getTransform().m[i], pivot.m[i], 1e-12);

    // The shared pivots meet at the centre of the common world box.
    const Geom::AABB ownBox = own->getWorldAABB();
    Geom::AABB common = shared->getWorldAABB();
    common.add(ownBox);
    movePivotPointToSelectionCenter(ids({idOf(own), idOf(shared)}));
    for (const Occurrence* moved : {own, shared}) {
        EXPECT_LT((worldOrigin(moved) - common.center()).length(), 1e-9);
    }
    const Geom::Point3 ownCentre = own->getWorldAABB().center();
    movePivotPointToOccurrenceCenter(ids({idOf(own)}), false);
    EXPECT_LT((worldOrigin(own) - ownCentre).length(), 1e-9);

    // Without geometry the centre is the world origin.
    Occurrence* empty = child(assembly, "Empty");
    movePivotPointToOccurrenceCenter(ids({idOf(empty)}), false);
    EXPECT_LT(worldOrigin(empty).length(), 1e-9);
    // The start's translation becomes the negated translation of its
    // parent's frame, (2, 3, 4).
    movePivotPointToOrigin(idOf(own), false);
    EXPECT_NEAR(own->getTransform().m[3], -2, 1e-12);
    EXPECT_NEAR(own->getTransform().m[7], -3, 1e-12);
    EXPECT_NEAR(own->getTransform().m[11], -4, 1e-12);
}

TEST_F(ScenePivotEntries, TargetAndWorldAlignment) {
    buildTree();
    const Geom::Matrix4 before = shared->getTransform();
    movePivotPointToTargetedOccurrenceCenter(ids({idOf(shared)}), 0, true);
    EXPECT_EQ(shared->getPrototype(), prototype);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(shared->getTransform().m[i], before.m[i]);

    const Geom::Point3 centre = other->getWorldAABB().center();
    movePivotPointToTargetedOccurrenceCenter(ids({idOf(shared)}), idOf(other), false);
    EXPECT_EQ(shared->getPrototype(), nullptr);
    EXPECT_LT((worldOrigin(shared) - centre).length(), 1e-9);

    // A quarter turn about z with translation (1, 2, 3) under the root: the
    // pivot keeps the translation and loses the turn.
    Occurrence* turned = child(root(), "Turned");
    turned->setTransform(Geom::Matrix4::translation({1, 2, 3}) *
                         Geom::Matrix4::rotation(M_PI / 2, {0, 0, 1}));
    Occurrence* inside = child(turned, "Inside");
    alignPivotPointToWorld(ids({idOf(turned)}), false);
    const Geom::Matrix4 expected = Geom::Matrix4::translation({1, 2, 3});
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(turned->getTransform().m[i], expected.m[i], 1e-12) << i;
    // The child took the turn: its x axis now points along y.
    const Geom::Point3 xAxis = inside->getTransform().getColumn(0);
    EXPECT_NEAR(xAxis.y, 1, 1e-12);
    turned->setTransform(Geom::Matrix4::scaling3(0, 0, 0));
    EXPECT_EQ(entryError([&] { alignPivotPointToWorld(ids({idOf(turned)}), false); }),
              "Scale vector is null");
}

TEST_F(ScenePivotEntries, RefusalsChangeNothing) {
    buildTree();
    const Geom::Matrix4 before = own->getTransform();
    EXPECT_EQ(
        entryError([&] { setPivotOnly(idOf(own), GeomI::toInterface(Geom::Matrix4::scaling3(1, 0, 1))); }),
        "Matrix is not invertible");
    EXPECT_EQ(entryError([] { setPivotOnly(0, GeomI::toInterface(Geom::Matrix4())); }), "invalid occurrence");
    EXPECT_EQ(entryError([] { movePivotPointToOrigin(0, true); }), "invalid occurrence");
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(own->getTransform().m[i], before.m[i]);
}

} // namespace
} // namespace Ormel::SceneI::Testing
