// The orientation inverter: every tessellated mesh below the selected
// occurrences flips once, B-rep shapes are left alone, and a thread waiting
// for the scene read lock does not stall the mesh jobs.

#include "Scene/Editing/EditingTestSupport.h"

#include "Scene/Destroyers/SelectionDestroyer.h"

#include <atomic>
#include <thread>

namespace Ormel::Scene {
namespace {

std::array<std::int32_t, 3> firstTriangle(Part* part) {
    auto* mesh = dynamic_cast<Polygonal::StaticMesh*>(part->getTessellatedShape()->getMesh());
    return mesh->getTriangles().front();
}

class OrientationInverterTest : public Testing::SceneSession {};

TEST_F(OrientationInverterTest, AnEmptySelectionFlipsEverySharedMeshOnce) {
    Occurrence* prototype = new Occurrence("prototype", nullptr);
    Part* shared = Testing::meshPart(prototype);
    child(root(), "first", prototype);
    child(root(), "second", prototype);
    Part* own = Testing::meshPart(child(root(), "own"));
    const auto sharedBefore = firstTriangle(shared);
    const auto ownBefore = firstTriangle(own);
    Selection selection;
    SelectionOrientationInverter inverter(&selection);
    inverter.run();
    // One flip each: the winding is reversed, not restored by a second flip.
    EXPECT_NE(firstTriangle(shared), sharedBefore);
    EXPECT_NE(firstTriangle(own), ownBefore);
}

TEST_F(OrientationInverterTest, TheInverterFinishesWhileAReaderWaits) {
    std::vector<Part*> parts;
    for (int i = 0; i < 8; ++i)
        parts.push_back(Testing::meshPart(child(root(), "part" + std::to_string(i))));
    const auto before = firstTriangle(parts.front());
    for (int round = 0; round < 100; ++round) {
        std::atomic<bool> started{false};
        std::thread reader;
        {
            SceneWriteLock hold;
            reader = std::thread([&started] {
                started = true;
                SceneReadLock waiting;
            });
            while (!started)
                std::this_thread::yield();
            Selection selection;
            SelectionOrientationInverter inverter(&selection);
            inverter.run();
        }
        reader.join();
    }
    // An even number of rounds brings every mesh back.
    EXPECT_EQ(firstTriangle(parts.front()), before);
}

} // namespace
} // namespace Ormel::Scene
