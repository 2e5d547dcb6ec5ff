// Scoped mesh access: a change made through the access is reported once, at
// its end; nothing is reported when nothing changed.

#include "Scene/SceneTestSupport.h"

#include "Scene/Shapes/MeshAccess.h"
#include "Core/Undo/UndoRedoManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Ormel::Scene {
namespace {

class MeshAccess : public Testing::SceneSession {
protected:
    static long changes(const Testing::MessageLog& log) {
        return std::count_if(log.entries.begin(), log.entries.end(),
                             [](const std::string& entry) { return entry.rfind("9:", 0) == 0; });
    }
};

TEST_F(MeshAccess, AStaticMeshReportsItsChangeOnceAtTheEnd) {
    Occurrence* holder = child(root(), "Holder");
    auto* mesh = new Polygonal::StaticMesh();
    auto* shape = new TessellatedShape(createPart(holder), mesh);
    Testing::MessageLog log;
    holder->attach(&log);
    {
        StaticMeshAccess access(shape);
        EXPECT_EQ(access.getStaticMesh(), mesh);
        access.finish();
    }
    EXPECT_EQ(changes(log), 0) << "nothing changed, nothing reported";
    {
        StaticMeshAccess access(shape);
        mesh->lockChanges();
        mesh->setChanged();
        mesh->unlockChanges();
        const long before = changes(log);
        access.finish();
        EXPECT_EQ(changes(log), before + 1);
        EXPECT_EQ(shape->getMesh(), mesh);
    }
    holder->detach(&log, true);
}

TEST_F(MeshAccess, ATessellationIsEditedInPlaceThroughTheProvider) {
    Occurrence* holder = child(root(), "Holder");
    Polygonal::Tessellation* tessellation = Testing::makeTriangle();
    auto* shape = new TessellatedShape(createPart(holder), tessellation);
    Testing::MessageLog log;
    holder->attach(&log);
    {
        DynamicMeshProvider provider(shape, false, false);
        EXPECT_EQ(provider.getMesh(), tessellation);
        EXPECT_EQ(Core::UndoRedoManager::getThreadDisableDepth(), 0) << "nothing converted, nothing suspended";
        provider.finish();
    }
    EXPECT_EQ(shape->getMesh(), tessellation);
    EXPECT_EQ(changes(log), 0);
    holder->detach(&log, true);
    // Without a mesh both answer none and end quietly.
    auto* empty = new TessellatedShape(nullptr, nullptr);
    StaticMeshAccess access(empty);
    EXPECT_EQ(access.getStaticMesh(), nullptr);
    DynamicMeshProvider provider(empty, false, false);
    EXPECT_EQ(provider.getMesh(), nullptr);
    empty->destroyIfRequested(Core::Entity::deletion);
}

// A shape holding a tessellation is read through a temporary static copy: an
// unchanged copy leaves the shape its tessellation object, a changed one
// becomes the shape's new tessellation.
TEST_F(MeshAccess, ATessellationIsReadThroughATemporaryStaticCopy) {
    Polygonal::Tessellation* tessellation = Testing::makeTriangle();
    auto* shape = new TessellatedShape(nullptr, tessellation);
    {
        StaticMeshAccess access(shape);
        ASSERT_NE(access.getStaticMesh(), nullptr);
        EXPECT_NE(static_cast<Polygonal::Mesh*>(access.getStaticMesh()), shape->getMesh());
        EXPECT_EQ(access.getStaticMesh()->triangleCount(), 1);
    }
    EXPECT_EQ(shape->getMesh(), tessellation) << "an unchanged copy keeps the tessellation object";
    {
        StaticMeshAccess access(shape);
        Polygonal::StaticMesh* copy = access.getStaticMesh();
        Polygonal::Tessellation* two = Testing::makeTriangle(2);
        Polygonal::Tessellation::createTriangle(two, Polygonal::Tessellation::createVertex(two, {5, 5, 5}),
                                                Polygonal::Tessellation::createVertex(two, {6, 5, 5}),
                                                Polygonal::Tessellation::createVertex(two, {5, 6, 5}));
        copy->fromTessellation(*two);
        two->destroyIfRequested(Core::Entity::deletion);
        copy->lockChanges();
        copy->setChanged();
        copy->unlockChanges();
        access.finish();
    }
    Polygonal::Mesh* replaced = shape->getMesh();
    ASSERT_NE(replaced, nullptr);
    EXPECT_FALSE(replaced->isStatic());
    EXPECT_EQ(replaced->triangleCount(), 2) << "the edited copy became the shape's tessellation";
    shape->destroyIfRequested(Core::Entity::deletion);
}

// A static mesh is edited as a tessellation; at the end the shape holds the
// same static mesh object, refilled, and undo recording is back.
TEST_F(MeshAccess, AStaticMeshIsEditedAsATessellationAndRefilled) {
    Occurrence* holder = child(root(), "Holder");
    Polygonal::Tessellation* source = Testing::makeTriangle();
    Polygonal::StaticMesh* mesh = Polygonal::StaticMesh::createFromTessellation(source);
    source->destroyIfRequested(Core::Entity::deletion);
    auto* shape = new TessellatedShape(createPart(holder), mesh);
    Testing::MessageLog log;
    holder->attach(&log);
    for (const bool keepUndoActive : {false, true}) {
        const long before = changes(log);
        DynamicMeshProvider provider(shape, keepUndoActive, true);
        auto* editable = dynamic_cast<Polygonal::Tessellation*>(provider.getMesh());
        ASSERT_NE(editable, nullptr);
        EXPECT_EQ(Core::UndoRedoManager::getThreadDisableDepth(), keepUndoActive ? 0 : 1);
        Polygonal::Tessellation::createTriangle(editable, Polygonal::Tessellation::createVertex(editable, {5, 5, 5}),
                                                Polygonal::Tessellation::createVertex(editable, {6, 5, 5}),
                                                Polygonal::Tessellation::createVertex(editable, {5, 6, 5}));
        provider.finish();
        EXPECT_EQ(Core::UndoRedoManager::getThreadDisableDepth(), 0);
        EXPECT_EQ(shape->getMesh(), mesh) << "the same static mesh object";
        EXPECT_GE(changes(log), before + 1) << "the edit reached the owner";
    }
    EXPECT_EQ(mesh->triangleCount(), 3);
    holder->detach(&log, true);
}

// A shape older than its mesh (as a clone is) is deleted first by a session
// reset; the mesh's later deletion must not reach the freed shape.
TEST_F(MeshAccess, AShapeOlderThanItsMeshSurvivesASessionReset) {
    auto* shape = new TessellatedShape(createPart(child(root(), "Holder")), nullptr);
    shape->setMesh(Testing::makeTriangle());
    ASSERT_LT(shape->getId(), shape->getMesh()->getId());
    core->resetSession(true);
    EXPECT_NE(scene->getRoot(), nullptr);
}

} // namespace
} // namespace Ormel::Scene
