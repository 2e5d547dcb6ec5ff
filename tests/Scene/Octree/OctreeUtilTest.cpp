#include "Scene/Octree/OctreeUtil.h"
#include "Scene/Octree/OctreeUtilManager.h"

#include "Scene/SceneTestSupport.h"

#include <atomic>

namespace Ormel::Scene {
namespace {

class OctreeMessageCount : public Core::SynchronousReceiver {
public:
    void handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) override {
        if (const auto* typed = dynamic_cast<const OctreeUtilManager::Message*>(message))
            (typed->kind == 0 ? created : discarded)++;
    }
    std::atomic<int> created{0};
    std::atomic<int> discarded{0};
};

class OctreeUtilTest : public Testing::SceneSession {
protected:
    void TearDown() override {
        OctreeUtilManager::instance()->clear();
        Testing::SceneSession::TearDown();
    }
};

std::vector<Geom::Localizable*> octreeMembers(OctreeUtil* octree) {
    std::vector<Geom::Localizable*> parts;
    octree->getParts(parts);
    return parts;
}

TEST_F(OctreeUtilTest, FirstRequestOnAnEmptySceneBuildsOverTheRoot) {
    OctreeUtilManager* manager = OctreeUtilManager::instance();
    OctreeMessageCount messages;
    manager->attach(&messages);
    manager->clear();
    EXPECT_EQ(messages.discarded.load(), 0);

    OctreeUtil* octree = manager->getOctree(true);
    EXPECT_TRUE(octree->isReady());
    EXPECT_NE(octree->getPartitioning(), nullptr);
    EXPECT_EQ(octreeMembers(octree), (std::vector<Geom::Localizable*>{root()->getLocalizable()}));
    EXPECT_EQ(manager->getOctree(true), octree);
    EXPECT_EQ(messages.created.load(), 1);

    // A reset discards it; the next request builds over the new root.
    core->resetSession(true);
    EXPECT_EQ(manager->getCurrent(), nullptr);
    EXPECT_EQ(messages.discarded.load(), 1);
    OctreeUtil* fresh = manager->getOctree(true);
    EXPECT_EQ(octreeMembers(fresh), (std::vector<Geom::Localizable*>{root()->getLocalizable()}));
    manager->detach(&messages, true);
}

TEST_F(OctreeUtilTest, RootChangesRebuildOnAThreadOfTheirOwn) {
    OctreeUtil* octree = OctreeUtilManager::instance()->getOctree(false);
    EXPECT_TRUE(octreeMembers(octree).empty());
    // A request with scene roots replaces one made without.
    OctreeUtil* withRoots = OctreeUtilManager::instance()->getOctree(true);
    ASSERT_TRUE(withRoots->isWithSceneRoots());

    Occurrence* part = child(root(), "part");
    new TessellatedShape(createPart(part), Testing::makeTriangle(3));
    scene->Core::Emitter::sendMessage(new OrmelScene::RootDeletedMessage());
    EXPECT_FALSE(withRoots->isReady());
    EXPECT_EQ(withRoots->getPartitioning(), nullptr);
    scene->Core::Emitter::sendMessage(new OrmelScene::RootCreatedMessage());
    withRoots->joinBuild();
    EXPECT_TRUE(withRoots->isReady());
    ASSERT_NE(withRoots->getPartitioning(), nullptr);
    EXPECT_NEAR(withRoots->getAABB().high.x, 3, 1e-9);
}

TEST_F(OctreeUtilTest, ResetsAndClearsWhileBuildsRun) {
    OctreeUtilManager* manager = OctreeUtilManager::instance();
    for (int round = 0; round < 100; ++round) {
        for (int i = 0; i < 5; ++i) {
            Occurrence* part = child(root(), "part");
            new TessellatedShape(createPart(part), Testing::makeTriangle(1 + i));
        }
        OctreeUtil* octree = manager->getOctree(true);
        // The root creation of the reset starts a build that nobody waits for.
        scene->Core::Emitter::sendMessage(new OrmelScene::RootDeletedMessage());
        scene->Core::Emitter::sendMessage(new OrmelScene::RootCreatedMessage());
        if (round % 2 == 0)
            manager->clear();
        else
            core->resetSession(true);
        EXPECT_EQ(manager->getCurrent(), nullptr);
        (void)octree;
        manager->getOctree(true);
        scene->Core::Emitter::sendMessage(new OrmelScene::RootCreatedMessage());
        core->resetSession(true);
    }
}

} // namespace
} // namespace Ormel::Scene
