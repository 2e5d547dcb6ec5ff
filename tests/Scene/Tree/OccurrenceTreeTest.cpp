// The occurrence tree: links and their messages, the refused cycles, the
// ownership rules of destruction, names, matrices and boxes.

#include "Scene/SceneTestSupport.h"

#include "ErrorMessages.h"

#include <gtest/gtest.h>

namespace Ormel::Scene {
namespace {

using Testing::MessageLog;
using Tests::messageOf;

class OccurrenceTree : public Testing::SceneSession {};

TEST_F(OccurrenceTree, MovingAChildTellsTheOldParentThenTheNewOne) {
    Occurrence* a = child(root(), "A");
    Occurrence* b = child(root(), "B");
    Occurrence* c = child(a, "C");
    MessageLog onA, onB;
    a->attach(&onA);
    b->attach(&onB);
    b->addChildUnsafe(c);
    EXPECT_EQ(onA.entries, (std::vector<std::string>{"3:A:C", "4:A:C"}));
    EXPECT_EQ(onB.entries, (std::vector<std::string>{"5:B:C", "6:B:C"}));
    EXPECT_EQ(c->getParent(), b);
    EXPECT_EQ(a->getChildCount(), 0);
    EXPECT_EQ(b->getChildren(), std::vector<Occurrence*>{c});
    a->detach(&onA, true);
    b->detach(&onB, true);
}

TEST_F(OccurrenceTree, ChildrenKeepTheirOrderAndSiblingInsertion) {
    Occurrence* a = child(root(), "A");
    Occurrence* c = child(root(), "C");
    Occurrence* b = new Occurrence("B", nullptr);
    root()->addChildUnsafe(b, c);
    EXPECT_EQ(root()->getChildren(), (std::vector<Occurrence*>{a, b, c}));
    root()->removeChild(b);
    EXPECT_EQ(root()->getChildren(), (std::vector<Occurrence*>{a, c}));
    EXPECT_EQ(a->getNextSibling(), c);
    EXPECT_EQ(c->getPreviousSibling(), a);
    b->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(OccurrenceTree, RefusesCyclesAndInconsistentSiblings) {
    Occurrence* a = child(root(), "A");
    Occurrence* b = child(a, "B");
    Occurrence* c = child(b, "C");
    Occurrence* other = child(root(), "Other");
    const std::string cycle = "Cannot add occurrence %u under its own descendant %u";
    auto format = [&](Occurrence* moved, Occurrence* under) {
        char text[128];
        std::snprintf(text, sizeof text, cycle.c_str(), moved->getId(), under->getId());
        return std::string(text);
    };
    struct Case {
        Occurrence* parent;
        Occurrence* moved;
        Occurrence* before;
        std::string message;
    };
    const std::vector<Case> cases = {
        {a, a, nullptr, format(a, a)},
        {c, a, nullptr, format(a, c)},
        {b, a, nullptr, format(a, b)},
        {c, other, a, "LinkedTreeNode::addChildUnsafe : Inconsistent child or parent"},
        {b, c, c, "LinkedTreeNode::addChildUnsafe : Inconsistent child or parent"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(messageOf([&] { test.parent->addChildUnsafe(test.moved, test.before); }), test.message);
    EXPECT_EQ(messageOf([&] { a->removeChild(c); }), "LinkedTreeNode::removeChild : Inconsistent parent");
    // Nothing moved.
    EXPECT_EQ(a->getParent(), root());
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(c->getParent(), b);
    EXPECT_EQ(other->getParent(), root());
}

TEST_F(OccurrenceTree, DestroyingKeepsChildrenWithInstancesAndKillsInstances) {
    Occurrence* assembly = child(root(), "Assembly");
    Occurrence* shared = child(assembly, "Shared");
    Occurrence* plain = child(assembly, "Plain");
    Occurrence* user = child(root(), "User", shared);
    const std::uint32_t plainId = plain->getId();
    const std::uint32_t assemblyId = assembly->getId();
    assembly->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(Core::getEntity(assemblyId), nullptr);
    EXPECT_EQ(Core::getEntity(plainId), nullptr);
    ASSERT_EQ(Core::getEntity(shared->getId()), shared);
    EXPECT_EQ(shared->getParent(), nullptr);
    EXPECT_EQ(user->getPrototype(), shared);

    // The prototype outside the scene dies with its last instance; destroying
    // a prototype destroys its instances first.
    const std::uint32_t sharedId = shared->getId();
    user->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(Core::getEntity(sharedId), nullptr);

    Occurrence* prototype = child(root(), "Prototype");
    Occurrence* instance = child(root(), "Instance", prototype);
    Occurrence* nested = child(root(), "Nested", instance);
    const std::uint32_t instanceId = instance->getId();
    const std::uint32_t nestedId = nested->getId();
    MessageLog log;
    prototype->attach(&log);
    prototype->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(Core::getEntity(instanceId), nullptr);
    EXPECT_EQ(Core::getEntity(nestedId), nullptr);
    EXPECT_EQ(root()->getChildCount(), 0);
}

TEST_F(OccurrenceTree, AChainAMillionDeepIsDestroyed) {
    Occurrence* top = child(root(), "Top");
    Occurrence* last = top;
    for (int i = 0; i < 1000000; ++i)
        last = child(last, "");
    EXPECT_EQ(last->getRoot(), root());
    top->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(root()->getChildCount(), 0);
}

TEST_F(OccurrenceTree, MessagesReachInstancesNewestFirstWithTheOriginalSender) {
    Occurrence* prototype = child(root(), "P");
    Occurrence* first = child(root(), "I1", prototype);
    Occurrence* second = child(root(), "I2", prototype);
    Occurrence* nested = child(root(), "N", first);
    std::vector<std::string> order;
    struct Tracker : Core::SynchronousReceiver {
        Tracker(std::vector<std::string>& order, std::string name) : order(order), name(std::move(name)) {}
        void handleMessage(Core::Emitter*, Core::Emitter::IMessage* message) override {
            auto* typed = dynamic_cast<Occurrence::Message*>(message);
            order.push_back(name + "<" + typed->sender->getName());
        }
        std::vector<std::string>& order;
        std::string name;
    };
    Tracker onP(order, "P"), onFirst(order, "I1"), onSecond(order, "I2"), onNested(order, "N");
    prototype->attach(&onP);
    first->attach(&onFirst);
    second->attach(&onSecond);
    nested->attach(&onNested);
    prototype->setName("P");
    // Before and after the change, each to the whole family.
    EXPECT_EQ(order, (std::vector<std::string>{"P<P", "I2<P", "I1<P", "N<P", "P<P", "I2<P", "I1<P", "N<P"}));
    for (auto [occurrence, tracker] : {std::pair{prototype, &onP}, {first, &onFirst}, {second, &onSecond},
                                       {nested, &onNested}})
        occurrence->detach(tracker, true);
}

TEST_F(OccurrenceTree, NamesDisplayNamesAndMatrices) {
    Occurrence* prototype = child(root(), "Shown");
    auto* unnamed = new Occurrence(prototype);
    auto* emptyName = new Occurrence("", prototype);
    EXPECT_EQ(unnamed->getName(), "Shown");
    EXPECT_EQ(emptyName->getName(), "");
    EXPECT_EQ(emptyName->getDisplayName(), "Occurrence " + std::to_string(emptyName->getId()));
    root()->addChildUnsafe(unnamed);
    root()->addChildUnsafe(emptyName);

    Occurrence* a = child(root(), "A");
    Occurrence* b = child(a, "B");
    a->setTransform(Geom::Matrix4::translation({1, 0, 0}));
    b->setTransform(Geom::Matrix4::scaling({2, 2, 2}));
    // (1,1,1) scaled by b then moved by a.
    EXPECT_TRUE(b->getGlobalMatrix().transformPoint({1, 1, 1}).isEqual({3, 2, 2}, 1e-12));
    EXPECT_TRUE(b->getGlobalMatrix(b).isEqual(Geom::Matrix4::scaling({2, 2, 2})));
    EXPECT_TRUE(b->getGlobalMatrix(a).isEqual(b->getGlobalMatrix()));
    EXPECT_TRUE(a->getGlobalMatrix().isEqual(Geom::Matrix4::translation({1, 0, 0})));
}

TEST_F(OccurrenceTree, BoxesCoverTheChildrenPartsThroughTheTransforms) {
    Occurrence* a = child(root(), "A");
    Occurrence* b = child(a, "B");
    Part* part = createPart(b);
    new TessellatedShape(part, Testing::makeTriangle(2));
    b->setTransform(Geom::Matrix4::translation({10, 0, 0}));
    a->setTransform(Geom::Matrix4::translation({0, 5, 0}));
    const Geom::AABB world = b->getWorldAABB();
    ASSERT_TRUE(world.isValid());
    EXPECT_TRUE(world.low.isEqual({10, 5, 0}, 1e-12)) << world.toString();
    EXPECT_TRUE(world.high.isEqual({12, 7, 0}, 1e-12)) << world.toString();
    EXPECT_TRUE(a->getWorldAABB().low.isEqual({10, 5, 0}, 1e-12));
    EXPECT_FALSE(child(root(), "Empty")->getWorldAABB().isValid());
}

} // namespace
} // namespace Ormel::Scene
