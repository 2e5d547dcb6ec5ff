// What observers of a static mesh hear: changes outside and under the change
// lock, unbalanced unlocks, clear, session resets, muted emitters and the
// two ways of destroying a mesh.

#include "PolygonalTestSupport.h"

#include "Core/Entities/DestroyedDispatcher.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <gtest/gtest.h>

namespace Ormel::Polygonal {
namespace {

using Testing::CountingReceiver;

class MeshNotificationTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new StaticMesh();
        receiver.follow(*mesh);
    }
    void TearDown() override {
        if (mesh != nullptr)
            mesh->destroyIfRequested(Core::Entity::deletion);
        MeshSession::TearDown();
    }

    StaticMesh* mesh = nullptr;
    CountingReceiver receiver;
};

TEST_F(MeshNotificationTest, ChangesOutsideALockNotifyAtOnceAndMarkTheMeshChanged) {
    mesh->editVertices().push_back({1, 2, 3});
    EXPECT_EQ(receiver.changed, 1);
    EXPECT_TRUE(mesh->isChanged());
    mesh->resetChanged();
    mesh->addUVChannel(-1);
    EXPECT_EQ(receiver.changed, 2);
}

TEST_F(MeshNotificationTest, NestedLocksNotifyAtEachUnlockOnceSomethingChanged) {
    mesh->lockChanges();
    mesh->lockChanges();
    mesh->editNormals();
    mesh->editTangents();
    EXPECT_EQ(receiver.changed, 0);
    mesh->unlockChanges();
    EXPECT_EQ(receiver.changed, 1);
    mesh->unlockChanges();
    EXPECT_EQ(receiver.changed, 2);
    EXPECT_EQ(mesh->getChangeLockCount(), 0);
}

TEST_F(MeshNotificationTest, AnUnlockWithoutChangeStaysQuiet) {
    {
        MeshChangeGuard guard(*mesh);
        EXPECT_EQ(mesh->getChangeLockCount(), 1);
    }
    EXPECT_EQ(receiver.changed, 0);
    EXPECT_EQ(mesh->getChangeLockCount(), 0);
}

TEST_F(MeshNotificationTest, AStrayUnlockResetsTheCountAndNotifiesAChangedMesh) {
    mesh->unlockChanges();
    EXPECT_EQ(mesh->getChangeLockCount(), 0);
    EXPECT_EQ(receiver.changed, 0);

    mesh->editVertices();
    mesh->unlockChanges();
    EXPECT_EQ(mesh->getChangeLockCount(), 0);
    EXPECT_EQ(receiver.changed, 2);
    // The count is usable again: a lock defers as before.
    mesh->lockChanges();
    mesh->editVertices();
    EXPECT_EQ(receiver.changed, 2);
    mesh->unlockChanges();
    EXPECT_EQ(receiver.changed, 3);
}

TEST_F(MeshNotificationTest, AGuardUnlocksWhenAnExceptionPasses) {
    EXPECT_ANY_THROW({
        MeshChangeGuard guard(*mesh);
        mesh->editVertices();
        mesh->getUVSlot(4);
    });
    EXPECT_EQ(mesh->getChangeLockCount(), 0);
    EXPECT_EQ(receiver.changed, 1);
}

TEST_F(MeshNotificationTest, ClearNotifiesThreeTimesAndKeepsTheJoints) {
    mesh->editVertices().assign(3, Geom::Point3());
    mesh->editDressedPolys().push_back(std::make_unique<StaticMesh::DressedPolys>());
    mesh->addJoint(nullptr, Geom::Matrix4(), false);
    receiver.changed = 0;

    mesh->clear();
    EXPECT_EQ(receiver.changed, 3);
    EXPECT_TRUE(mesh->getVertices().empty());
    EXPECT_TRUE(mesh->getDressedPolys().empty());
    EXPECT_EQ(mesh->getJoints().size(), 1u);
    EXPECT_EQ(mesh->getInverseBindMatricesList().size(), 1u);
}

TEST_F(MeshNotificationTest, NothingIsSentWhileTheSessionIsCleared) {
    Core::OrmelCore* core = Core::OrmelCore::instance();
    core->setResetting(true);
    mesh->editVertices();
    mesh->lockChanges();
    mesh->editVertices();
    mesh->unlockChanges();
    mesh->clear();
    core->setResetting(false);
    EXPECT_EQ(receiver.changed, 0);
    EXPECT_TRUE(mesh->isChanged());
}

TEST_F(MeshNotificationTest, AMutedMeshSendsNothing) {
    mesh->mute();
    mesh->editVertices();
    EXPECT_EQ(receiver.changed, 0);
    mesh->unmute();
    mesh->editVertices();
    EXPECT_EQ(receiver.changed, 1);
}

TEST_F(MeshNotificationTest, DestroyingAndDeletingDetachesTheReceiversBeforeDestroyed) {
    StaticMesh* destroyed = mesh;
    mesh = nullptr;
    destroyed->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(receiver.detachments, 1);
    EXPECT_EQ(receiver.destroyed, 0);
    EXPECT_FALSE(receiver.isAttached());
}

TEST_F(MeshNotificationTest, DestroyingWithoutDeletingKeepsTheReceiversAndTellsThem) {
    mesh->destroyIfRequested(Core::Entity::DestroyRequest{true, true, false});
    EXPECT_EQ(receiver.destroyed, 1);
    EXPECT_EQ(receiver.detachments, 0);
    EXPECT_TRUE(receiver.isAttached());
}

TEST_F(MeshNotificationTest, DestroyedListenersOfEachLevelHearTheMesh) {
    struct Recorder : Core::DestroyedListener<Core::Entity> {
        void entityDestroyed(Core::Entity* entity) override { heard.push_back(entity); }
        std::vector<Core::Entity*> heard;
    };
    Recorder staticMeshes;
    Recorder meshes;
    mesh->addDestroyedListener(&staticMeshes);
    mesh->Mesh::addDestroyedListener(&meshes);
    StaticMesh* destroyed = mesh;
    mesh = nullptr;
    destroyed->destroyIfRequested(Core::Entity::deletion);
    destroyed = nullptr;
    StaticMesh other;
    other.addDestroyedListener(&staticMeshes);
    other.removeDestroyedListener(&staticMeshes);
    other.Mesh::removeDestroyedListener(&meshes);
    EXPECT_EQ(staticMeshes.heard.size(), 1u);
    EXPECT_EQ(meshes.heard.size(), 1u);
}

TEST(MeshIdentity, KindsNamesAndAttributeTypes) {
    StaticMesh mesh(Core::Entity::Unregistered{});
    EXPECT_EQ(mesh.getId(), 0u);
    EXPECT_EQ(mesh.getTypeId(), 4040);
    EXPECT_EQ(mesh.getTypeName(), "StaticMesh");
    for (std::int32_t code : {1, 1000, 4040, 4041})
        EXPECT_TRUE(mesh.isKindOf(code)) << code;
    for (std::int32_t code : {0, 4008, 4000, 4052})
        EXPECT_FALSE(mesh.isKindOf(code)) << code;
    EXPECT_TRUE(mesh.isTypeName("StaticMesh"));
    EXPECT_FALSE(mesh.isTypeName("Mesh"));
    EXPECT_TRUE(mesh.isStatic());
    EXPECT_EQ(mesh.getAttributeTypes(), (std::vector<std::int32_t>{4036, 4035, 4037, 4038, 4021, 4022}));
}

} // namespace
} // namespace Ormel::Polygonal
