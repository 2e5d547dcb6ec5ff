// The scene lock: readers on worker jobs walk the tree under the read lock
// while the main thread restructures it under the write lock; the lock's
// guards nest and the try form gives way to a writer.

#include "Scene/SceneTestSupport.h"

#include "Core/Threads/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace Ormel::Scene {
namespace {

class SceneLock : public Testing::SceneSession {
protected:
    // Every node reachable from the root, pre-order.
    std::vector<Occurrence*> allNodes() {
        std::vector<Occurrence*> nodes;
        std::vector<Occurrence*> pending{root()};
        while (!pending.empty()) {
            Occurrence* node = pending.back();
            pending.pop_back();
            nodes.push_back(node);
            for (Occurrence* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
                pending.push_back(child);
        }
        return nodes;
    }
};

// Walks the whole tree once under the read lock and answers whether every
// link agreed with its other side.
bool readOnce(Occurrence* root, std::atomic<std::int64_t>& nodesSeen) {
    SceneReadLock lock;
    std::vector<Occurrence*> pending{root};
    bool sound = true;
    while (!pending.empty()) {
        Occurrence* node = pending.back();
        pending.pop_back();
        std::int32_t count = 0;
        Occurrence* previous = nullptr;
        for (Occurrence* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
            sound = sound && child->getParent() == node && child->getPreviousSibling() == previous;
            previous = child;
            ++count;
            pending.push_back(child);
        }
        sound = sound && count == node->getChildCount() && previous == node->getLastChild();
        const Geom::Matrix4 matrix = node->getGlobalMatrix();
        sound = sound && matrix.isInvertible();
        (void)node->getGlobalVisibility();
        // A box covers the whole sub-tree: asked on leaves only.
        if (node->getFirstChild() == nullptr) {
            const Geom::AABB box = node->getWorldAABB();
            sound = sound && (!box.isValid() || box.low.x <= box.high.x);
        }
        nodesSeen.fetch_add(1, std::memory_order_relaxed);
    }
    return sound;
}

TEST_F(SceneLock, ReadersOnOtherThreadsSeeNoTornLinkWhileTheMainThreadEdits) {
    for (int a = 0; a < 20; ++a) {
        Occurrence* assembly = child(root(), "A" + std::to_string(a));
        for (int p = 0; p < 10; ++p) {
            Occurrence* leaf = child(assembly, "P");
            new TessellatedShape(createPart(leaf), Testing::makeTriangle(1 + p));
        }
    }
    std::atomic<bool> stop{false};
    std::atomic<std::int32_t> tornWalks{0};
    std::atomic<std::int32_t> walks{0};
    std::atomic<std::int64_t> nodesSeen{0};
    Occurrence* top = root();
    {
        // Threads of their own, not pool jobs: a pool on one core has no
        // worker, and its jobs would run only once the edits are over. Two
        // readers: more only slow the writer down on a small machine.
        std::vector<std::thread> readers;
        for (int job = 0; job < 2; ++job)
            readers.emplace_back([&] {
                while (!stop.load()) {
                    if (!readOnce(top, nodesSeen))
                        tornWalks.fetch_add(1);
                    walks.fetch_add(1);
                }
            });
        std::mt19937 random(7);
        for (int edit = 0; edit < 10000; ++edit) {
            const std::vector<Occurrence*> nodes = allNodes();
            auto pick = [&] { return nodes[random() % nodes.size()]; };
            Occurrence* target = pick();
            SceneWriteLock lock;
            switch (random() % 4) {
            case 0: {
                Occurrence* added = child(target, "new");
                added->setTransform(Geom::Matrix4::translation({1, 0, 0}));
                break;
            }
            case 1: {
                Occurrence* moved = pick();
                bool below = false;
                for (Occurrence* node = target; node != nullptr && !below; node = node->getParent())
                    below = node == moved;
                if (moved != root() && !below)
                    target->addChildUnsafe(moved);
                break;
            }
            case 2:
                if (target != root() && nodes.size() > 50)
                    target->destroyIfRequested(Core::Entity::deletion);
                break;
            default:
                target->setVisible(random() % 2 ? Core::InheritableBool::False : Core::InheritableBool::True);
                target->setTransform(Geom::Matrix4::scaling({2, 2, 2}));
                break;
            }
            if (edit % 1000 == 0)
                std::this_thread::yield();
        }
        stop.store(true);
        for (std::thread& reader : readers)
            reader.join();
    }
    EXPECT_EQ(tornWalks.load(), 0);
    EXPECT_GT(walks.load(), 0);
}

TEST_F(SceneLock, GuardsNestAndTheTryFormGivesWayToAWriter) {
    {
        SceneReadLock read;
        // A sole reader may upgrade; the holds nest.
        SceneWriteLock write;
        SceneReadLock again;
        bool otherThreadGotIt = true;
        std::thread other([&] {
            SceneTryReadLock attempt;
            otherThreadGotIt = attempt.isLocked();
        });
        other.join();
        EXPECT_FALSE(otherThreadGotIt);
    }
    bool afterwards = false;
    std::thread other([&] {
        SceneTryReadLock attempt;
        afterwards = attempt.isLocked();
    });
    other.join();
    EXPECT_TRUE(afterwards);

    {
        VariantRecordingBlocker outer;
        {
            VariantRecordingBlocker inner;
            {
                VariantRecordingEnabler enabler;
                EXPECT_FALSE(scene->isVariantRecordingBlocked());
            }
            EXPECT_TRUE(scene->isVariantRecordingBlocked());
        }
        EXPECT_TRUE(scene->isVariantRecordingBlocked());
    }
    EXPECT_FALSE(scene->isVariantRecordingBlocked());
}

} // namespace
} // namespace Ormel::Scene
