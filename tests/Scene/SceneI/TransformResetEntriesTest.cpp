// Pushing matrices into the geometry through the scene entries: every mesh
// vertex keeps its world position.

#include "Geom/Matrix4.h"
#include "Scene/Components/Part.h"
#include "Scene/SceneI/SceneApiTestSupport.h"
#include "Scene/SceneI/WorldPlacesSupport.h"
#include "Scene/SceneTestSupport.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Shapes/Shape.h"

#include <cmath>
#include <map>

namespace Ormel::SceneI::Testing {
namespace {

using Scene::Occurrence;

Geom::Matrix4 placed(double angleDegrees, double x, double y, double z) {
    return Geom::Matrix4::translation({x, y, z}) *
           Geom::Matrix4::rotation(angleDegrees * M_PI / 180, {1, 2, 3});
}

class SceneTransformResetEntries : public Scene::Testing::SceneSession {
protected:
    // Root > A (placed) > [I1, I2 instances of a shared part prototype],
    // Root > B (scaled) with its own part > C with its own part; every part
    // transform differs from the identity.
    void buildTree() {
        prototype = child(nullptr, "P");
        givePart(prototype, makeCountedMesh(2, 1))->setTransform(placed(10, 1, 0, 0));
        a = child(root(), "A");
        a->setTransform(placed(30, 2, 3, 4));
        first = child(a, "I1", prototype);
        first->setTransform(placed(45, 0, 1, 0));
        second = child(a, "I2", prototype);
        second->setTransform(placed(-20, 0, 0, 5));
        b = child(root(), "B");
        b->setTransform(Geom::Matrix4::scaling3(2, 3, 1) * placed(60, -1, 0, 0));
        givePart(b, makeCountedMesh(1, 0))->setTransform(placed(5, 0, 0, 1));
        c = child(b, "C");
        c->setTransform(placed(90, 0, 2, 0));
        givePart(c, makeCountedMesh(0, 2))->setTransform(placed(15, 1, 1, 1));
    }

    Occurrence* prototype = nullptr;
    Occurrence* a = nullptr;
    Occurrence* first = nullptr;
    Occurrence* second = nullptr;
    Occurrence* b = nullptr;
    Occurrence* c = nullptr;
};

TEST_F(SceneTransformResetEntries, GeometryKeepsItsPlace) {
    struct ResetRow {
        bool recursive;
        bool keepInstantiation;
        bool keepPartTransform;
    };
    for (const ResetRow& row : {ResetRow{true, true, false}, ResetRow{true, true, true},
                                ResetRow{true, false, false}, ResetRow{false, true, false}}) {
        core->resetSession(true);
        buildTree();
        const auto before = worldVertices(root());
        ASSERT_EQ(before.size(), 4u);
        resetTransform(0, row.recursive, row.keepInstantiation, row.keepPartTransform);
        SCOPED_TRACE(std::to_string(row.recursive) + std::to_string(row.keepInstantiation) +
                     std::to_string(row.keepPartTransform));
        expectSamePlaces(before, worldVertices(root()));
        if (row.recursive) {
            EXPECT_TRUE(b->getTransform().isIdentity());
            EXPECT_TRUE(c->getTransform().isIdentity());
        }
        if (row.recursive && !row.keepPartTransform) {
            auto* part = dynamic_cast<Scene::Part*>(c->getComponent(Scene::Part::typeCode, true));
            EXPECT_TRUE(part->getTransform().isIdentity());
        }
        // Two instances of one prototype stay shared unless told otherwise.
        EXPECT_EQ(first->getPrototype() == prototype, row.keepInstantiation);
    }
}

TEST_F(SceneTransformResetEntries, PartTransformsAloneAndErrors) {
    buildTree();
    const auto before = worldVertices(root());
    resetPartTransform(idOf(a));
    expectSamePlaces(before, worldVertices(root()));
    auto* shared = dynamic_cast<Scene::Part*>(prototype->getComponent(Scene::Part::typeCode, false));
    EXPECT_TRUE(shared->getTransform().isIdentity());
    EXPECT_FALSE(dynamic_cast<Scene::Part*>(b->getComponent(Scene::Part::typeCode, false))
                     ->getTransform()
                     .isIdentity());

    const std::uint32_t part = shared->getId();
    EXPECT_EQ(entryError([&] { resetTransform(part, true, true, false); }),
              std::to_string(part) + " is an invalid occurrence identifier");
    EXPECT_EQ(entryError([&] { resetPartTransform(part); }),
              std::to_string(part) + " is an invalid occurrence identifier");
}

} // namespace
} // namespace Ormel::SceneI::Testing
