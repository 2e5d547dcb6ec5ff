// The tessellation as a container: its change lock, what registration
// notifies, clearing, and destruction with and without the session reset.

#include "PolygonalTestSupport.h"
#include "TessellationTestSupport.h"

#include "Core/Exception.h"
#include "Core/Logging/Console.h"
#include "Core/Logging/Logger.h"
#include "Geom/AABB.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <utility>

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

// Every mark on every position of the walk is reported with its words.
TEST_F(TessellationContainerTest, CheckFlagsReportsTheFirstMarkWithItsPosition) {
    Triangle* triangle = this->triangle(0);
    FreeEdge* line = Tessellation::createFreeEdge(mesh, Tessellation::createVertex(mesh, {5, 0, 0}),
                                                  Tessellation::createVertex(mesh, {6, 0, 0}));
    FreeVertex* point = Tessellation::createFreeVertex(mesh, {7, 0, 0});
    Edge* edge = triangle->getEdge(0);
    const std::pair<Element*, const char*> positions[] = {
        {triangle, "poly"},
        {edge, "edge"},
        {edge->getFirstVertex(), "edgeVtx1"},
        {edge->getSecondVertex(), "edgeVtx2"},
        {line, "lineEdge"},
        {line->getFirstVertex(), "lineEdgeVtx1"},
        {line->getSecondVertex(), "lineEdgeVtx2"},
        {point, "vtx"},
    };
    const std::pair<std::uint8_t, const char*> flags[] = {
        {Element::TessellationMark, "Tessellation"}, {Element::Tessellation2Mark, "Tessellation2"},
        {Element::AttributeMark, "Attribute"}};
    const std::pair<std::uint8_t, const char*> processFlags[] = {
        {Element::ProcessMark1, "Process"},  {Element::ProcessMark2, "Process2"}, {Element::ProcessMark3, "Process3"},
        {Element::ProcessMark4, "Process4"}, {Element::ProcessMark5, "Process5"}, {Element::PatchMark, "Patch"}};
    EXPECT_FALSE(mesh->checkFlags());
    int checked = 0;
    auto expectReport = [&](Element* element, const char* position, const char* word) {
        std::ostringstream log;
        Core::Logger::instance().getConsole().setOutput(log);
        const bool found = mesh->checkFlags();
        Core::Logger::instance().getConsole().setOutput(std::cout);
        EXPECT_TRUE(found) << word << " " << position;
        EXPECT_NE(log.str().find(std::string(word) + " flag on " + position + "\n"), std::string::npos) << log.str();
        ++checked;
    };
    for (const auto& [element, position] : positions) {
        for (const auto& [bit, word] : flags) {
            element->setFlag(bit);
            expectReport(element, position, word);
            element->clearFlag(bit);
        }
        for (const auto& [bit, word] : processFlags) {
            element->setProcessFlag(bit);
            expectReport(element, position, word);
            element->clearProcessFlag(bit);
        }
    }
    EXPECT_EQ(checked, 72);
    EXPECT_FALSE(mesh->checkFlags());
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
