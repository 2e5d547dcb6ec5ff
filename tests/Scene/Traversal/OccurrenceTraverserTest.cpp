// The traverser: hook order, what each occurrence pushes and pops, prototype
// visits, and agreement with the per-occurrence queries on random trees.

#include "Scene/SceneTestSupport.h"

#include "Core/Threads/Parallel.h"
#include "Scene/Components/VisualBehavior.h"
#include "Scene/Traversal/OccurrenceTraverser.h"
#include "Scene/Traversal/RandomScenes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace Ormel::Scene {
namespace {

using IB = Core::InheritableBool;

class Traverser : public Testing::SceneSession {};

// Records every hook as "<hook>:<name>".
class Recorder : public OccurrenceTraverser {
public:
    void onBegin() override { log.push_back("begin"); }
    void onEnd() override { log.push_back("end"); }
    bool tracksMaterials() override { return materials; }
    void onMaterialEntered(Mtl::Material* m) override { log.push_back("mIn:" + (m ? m->getName() : "-")); }
    void onMaterialLeft(Mtl::Material* m) override { log.push_back("mOut:" + (m ? m->getName() : "-")); }
    bool onEnterOccurrence(Occurrence* o) override {
        log.push_back("enter:" + o->getName());
        return o->getName() != refuse;
    }
    void onLeaveOccurrence(Occurrence* o) override { log.push_back("leave:" + o->getName()); }
    bool visitsPrototypeBefore(Occurrence*) override { return prototypeBefore; }
    bool visitsComponents() override { return true; }
    void onComponentAccepted(Component* c) override { log.push_back("component:" + c->getTypeName()); }

    std::vector<std::string> log;
    bool materials = false;
    bool prototypeBefore = false;
    std::string refuse;
};

TEST_F(Traverser, HookOrderRefusalAndPrototypeVisits) {
    Occurrence* leaf = child(nullptr, "leaf");
    {
        Recorder recorder;
        recorder.traverse(leaf);
        EXPECT_EQ(recorder.log, (std::vector<std::string>{"begin", "enter:leaf", "leave:leaf", "end"}));
        EXPECT_EQ(recorder.getCurrent(), leaf);
    }
    // A refused occurrence: no component, no child, no leave; the material
    // is still left.
    auto* red = new Mtl::Material("red", nullptr, false);
    Occurrence* a = child(root(), "a");
    a->setMaterial(red);
    createPart(a);
    child(a, "b");
    {
        Recorder recorder;
        recorder.materials = true;
        recorder.refuse = "a";
        recorder.traverseUnlocked(a);
        EXPECT_EQ(recorder.log, (std::vector<std::string>{"begin", "mIn:red", "enter:a", "mOut:red", "end"}));
    }
    // The prototype's sub-tree before the instance's own children;
    // inherited components offered once.
    Occurrence* prototype = child(nullptr, "P");
    createPart(prototype);
    new Metadata(prototype);
    child(prototype, "p1");
    child(prototype, "p2");
    Occurrence* instance = Occurrence::createInstance(prototype, "I");
    root()->addChildUnsafe(instance);
    instance->getChildren()[0]->setName("i1");
    instance->getChildren()[1]->setName("i2");
    {
        Recorder recorder;
        recorder.prototypeBefore = true;
        recorder.traverse(instance);
        EXPECT_EQ(recorder.log,
                  (std::vector<std::string>{"begin", "enter:P", "component:Part", "component:Metadata", "enter:p1",
                                            "leave:p1", "enter:p2", "leave:p2", "leave:P", "enter:I",
                                            "component:Part", "component:Metadata", "enter:p1", "leave:p1",
                                            "enter:i1", "leave:i1", "enter:p2", "leave:p2", "enter:i2",
                                            "leave:i2", "leave:I", "end"}))
            << "each instance child is preceded by its own prototype";
    }
}

// Snapshots the tracked values at every entered occurrence.
class Tracker : public OccurrenceTraverser {
public:
    bool tracksMatrices() override { return true; }
    bool tracksMaterials() override { return true; }
    bool tracksVisibility() override { return true; }
    bool tracksVisualBehavior() override { return true; }
    bool onEnterOccurrence(Occurrence* o) override {
        seen.push_back({o, getCurrentMatrix(), getCurrentMaterial(), isCurrentVisible(), isXRaySensitive(),
                        isOutlined(), getCurrentExplodeCenter()});
        return true;
    }
    struct Entry {
        Occurrence* occurrence;
        Geom::Matrix4 matrix;
        Mtl::Material* material;
        bool visible;
        bool xRay;
        bool outlined;
        Occurrence* explodeCenter;
    };
    std::vector<Entry> seen;
};

TEST_F(Traverser, PushesFollowTheEffectiveValuesAndAreUndone) {
    Occurrence* prototype = child(nullptr, "P");
    prototype->setVisible(IB::False);
    Occurrence* instance = child(root(), "I", prototype);
    Occurrence* plain = child(root(), "plain");
    plain->setTransform(Geom::Matrix4()); // identity set locally: nothing pushed
    auto* behavior = new VisualBehavior(root());
    behavior->outlined = IB::Inherited;
    behavior->xRaySensitive = IB::False;
    behavior->isExplodeCenter = true;
    Tracker tracker;
    tracker.traverse(root());
    ASSERT_EQ(tracker.seen.size(), 3u);
    EXPECT_FALSE(tracker.seen[1].visible) << "an unset Visible takes the prototype's False";
    EXPECT_TRUE(tracker.seen[2].visible) << "nothing set: visible from the root";
    EXPECT_EQ(tracker.seen[1].occurrence, instance);
    EXPECT_FALSE(tracker.seen[0].outlined) << "an Inherited Outlined keeps the enclosing false";
    EXPECT_FALSE(tracker.seen[2].xRay);
    EXPECT_EQ(tracker.seen[2].explodeCenter, root());
    EXPECT_EQ(tracker.getMatrices().size(), 1u);
    EXPECT_TRUE(tracker.isCurrentVisible());
    EXPECT_TRUE(tracker.isXRaySensitive());
    EXPECT_EQ(tracker.getCurrentExplodeCenter(), nullptr);
}

TEST_F(Traverser, AgreesWithTheQueriesOnRandomTrees) {
    std::vector<Mtl::Material*> materials{new Mtl::Material("m0", nullptr, false), new Mtl::Material("m1", nullptr, false),
                                          new Mtl::Material("m2", nullptr, false)};
    for (int round = 0; round < 20; ++round) {
        std::mt19937 random(static_cast<unsigned>(round));
        Occurrence* top = child(root(), "top" + std::to_string(round));
        Testing::randomTree(top, random, 1000, materials);
        Tracker tracker;
        tracker.traverse(top);
        ASSERT_EQ(tracker.seen.size(), 1000u);
        for (const Tracker::Entry& entry : tracker.seen) {
            Occurrence* node = entry.occurrence;
            // The walk starts at `top`: the root's values are not seeded.
            EXPECT_TRUE(Testing::nearlyEqual(entry.matrix, node->getGlobalMatrix(top)));
            EXPECT_EQ(entry.material, node->getActiveMaterial());
            EXPECT_EQ(entry.visible, node->getGlobalVisibility());
        }
        top->destroyIfRequested(Core::Entity::deletion);
    }
}

// Counts the occurrences entered.
class Counter : public OccurrenceTraverser {
public:
    bool tracksMatrices() override { return true; }
    bool tracksVisibility() override { return true; }
    bool onEnterOccurrence(Occurrence*) override {
        ++count;
        return true;
    }
    std::int64_t count = 0;
};

TEST_F(Traverser, WalksADeepChainAndSharesTheReadLock) {
    Occurrence* node = root();
    for (int depth = 0; depth < 100000; ++depth) {
        Occurrence* next = new Occurrence(std::string(), nullptr);
        next->setTransform(Geom::Matrix4::translation({1, 0, 0}));
        node->addChildUnsafe(next);
        node = next;
    }
    {
        Counter counter;
        counter.traverse(root());
        EXPECT_EQ(counter.count, 100001);
    }
    root()->getFirstChild()->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(Traverser, EightReadersThenTheWriterWithoutDeadlock) {
    // A chain with a fan at every level: long enough for the walks to
    // overlap the writer's wait.
    Occurrence* top = child(root(), "top");
    Occurrence* node = top;
    for (int depth = 0; depth < 300; ++depth) {
        for (int leaf = 0; leaf < 3; ++leaf)
            child(node, "leaf");
        node = child(node, "link");
    }
    const std::int64_t expected = 1 + 300 * 4;
    for (int round = 0; round < 100; ++round) {
        std::atomic<int> started{0};
        std::atomic<int> complete{0};
        Core::Parallel walkers;
        for (int job = 0; job < 8; ++job)
            walkers.run([&] {
                started.fetch_add(1);
                Counter counter;
                counter.traverse(top);
                if (counter.count == expected)
                    complete.fetch_add(1);
            });
        for (int spin = 0; spin < 100000 && started.load() == 0; ++spin)
            std::this_thread::yield();
        {
            SceneWriteLock lock;
            top->setName("round" + std::to_string(round));
        }
        walkers.wait();
        ASSERT_EQ(complete.load(), 8) << "round " << round;
    }
}

} // namespace
} // namespace Ormel::Scene
