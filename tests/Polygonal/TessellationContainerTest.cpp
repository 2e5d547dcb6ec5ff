// The tessellation as a container: its change lock, what registration
// notifies, clearing, and destruction with and without the session reset.

#include "PolygonalTestSupport.h"
#include "TessellationTestSupport.h"

#include "Core/Exception.h"
#include "Geom/AABB.h"

#include <gtest/gtest.h>

namespace Ormel::Polygonal {
namespace {

class TessellationContainerTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
        receiver.follow(*mesh);
    }
    void TearDown() override {
        if (mesh != nullptr)
            mesh->destroyIfRequested(Core::Entity::deletion);
        MeshSession::TearDown();
    }
    Triangle* triangle(double z) {
        return Tessellation::createTriangle(mesh, Tessellation::createVertex(mesh, {0, 0, z}),
                                            Tessellation::createVertex(mesh, {1, 0, z}),
                                            Tessellation::createVertex(mesh, {0, 1, z}));
    }

    Tessellation* mesh = nullptr;
    Testing::CountingReceiver receiver;
};

// Registering a plain vertex is silent; every incidence change of an
// element of the mesh notifies, so edits outside a lock notify many times.
TEST_F(TessellationContainerTest, PlainVerticesRegisterSilentlyAndEditsNotify) {
    Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
    Vertex* b = Tessellation::createVertex(mesh, {1, 0, 0});
    Vertex* c = Tessellation::createVertex(mesh, {0, 1, 0});
    EXPECT_EQ(receiver.changed, 0);
    EXPECT_EQ(mesh->vertexCount(), 3);
    Tessellation::createTriangle(mesh, a, b, c);
    EXPECT_GT(receiver.changed, 1);
    EXPECT_EQ(mesh->edgeCount(), 3);
    EXPECT_EQ(mesh->getAABB().high.y, 1);
}

TEST_F(TessellationContainerTest, TwoLocksAndTwoUnlocksSendOneNotification) {
    mesh->lockChanges();
    mesh->lockChanges();
    triangle(0);
    triangle(1);
    mesh->unlockChanges();
    EXPECT_EQ(receiver.changed, 0);
    mesh->unlockChanges();
    EXPECT_EQ(receiver.changed, 1);
    // A lock without change sends nothing.
    { MeshChangeGuard guard(*mesh); }
    EXPECT_EQ(receiver.changed, 1);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

// A stray unlock does not take the level below 0, so the next lock defers.
TEST_F(TessellationContainerTest, AStrayUnlockFollowedByALockStillDefers) {
    mesh->unlockChanges();
    EXPECT_EQ(mesh->getChangeLockCount(), 0);
    mesh->lockChanges();
    triangle(0);
    EXPECT_EQ(receiver.changed, 0);
    mesh->unlockChanges();
    EXPECT_EQ(receiver.changed, 1);
}

TEST_F(TessellationContainerTest, ClearDestroysEveryElementUnderOneNotification) {
    triangle(0);
    Vertex* a = Tessellation::createVertex(mesh, {2, 0, 0});
    Vertex* b = Tessellation::createVertex(mesh, {3, 0, 0});
    Tessellation::createFreeEdge(mesh, a, b);
    Tessellation::createFreeVertex(mesh, {4, 0, 0});
    receiver.changed = 0;
    mesh->clear(true);
    EXPECT_EQ(receiver.changed, 1);
    EXPECT_EQ(mesh->triangleCount() + mesh->lineSegmentCount() + mesh->freeVertexCount(), 0);
    EXPECT_EQ(mesh->vertexCount(), 0);
    EXPECT_EQ(mesh->edgeCount(), 0);
    EXPECT_TRUE(mesh->getPolygons().empty());
    EXPECT_GT(mesh->computeAABB().low.x, mesh->computeAABB().high.x);
}

TEST_F(TessellationContainerTest, DestroyingAMeshDestroysItsElements) {
    struct Counter : Core::DestroyedListener<Core::Entity> {
        void entityDestroyed(Core::Entity*) override { ++count; }
        int count = 0;
    };
    Counter elements;
    Triangle* first = triangle(0);
    first->Element::addDestroyedListener(&elements);
    Tessellation::createQuadrangle(mesh, Tessellation::createVertex(mesh, {0, 0, 5}),
                                   Tessellation::createVertex(mesh, {1, 0, 5}),
                                   Tessellation::createVertex(mesh, {1, 1, 5}),
                                   Tessellation::createVertex(mesh, {0, 1, 5}));
    Tessellation* destroyed = mesh;
    mesh = nullptr;
    destroyed->destroyIfRequested(Core::Entity::deletion);
    first = nullptr;
    // Two polygons, seven edges, seven vertices.
    EXPECT_EQ(elements.count, 16);
    Tessellation other;
    Triangle* probe = Tessellation::createTriangle(&other, Tessellation::createVertex(&other, {}),
                                                   Tessellation::createVertex(&other, {1, 0, 0}),
                                                   Tessellation::createVertex(&other, {0, 1, 0}));
    probe->Element::removeDestroyedListener(&elements);
    other.clear(true);
}

// A session reset destroys elements and meshes in table order without
// detaching them from each other (AddressSanitizer watches).
TEST_F(TessellationContainerTest, ASessionResetFreesEverything) {
    triangle(0);
    triangle(1);
    mesh = nullptr;
    Testing::clearEntities();
}

} // namespace
} // namespace Ormel::Polygonal
