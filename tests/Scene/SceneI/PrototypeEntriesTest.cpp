// Prototype links through the scene entries: reading, re-pointing with the
// instance lists kept in step, loops refused, sub-trees instantiated.

#include "Scene/SceneI/SceneApiTestSupport.h"
#include "Scene/SceneTestSupport.h"

namespace Ormel::SceneI::Testing {
namespace {

using Scene::Occurrence;

class ScenePrototypeEntries : public Scene::Testing::SceneSession {};

TEST_F(ScenePrototypeEntries, LinksAndLoops) {
    Occurrence* top = child(nullptr, "Top");
    Occurrence* middle = child(nullptr, "Middle", top);
    Occurrence* instance = child(root(), "I", middle);
    EXPECT_EQ(getPrototype(idOf(instance)), idOf(middle));
    EXPECT_EQ(getPrototype(idOf(top)), 0u);
    EXPECT_EQ(entryError([] { getPrototype(0); }), "The given identifier (0) is not a valid occurrence");
    EXPECT_EQ(entryError([&] { setPrototype(idOf(instance), 0); }),
              "The given identifier (0) is not a valid occurrence");

    // Itself, or through others: refused, nothing changes.
    EXPECT_NE(entryError([&] { setPrototype(idOf(top), idOf(top)); }), "no error");
    EXPECT_NE(entryError([&] { setPrototype(idOf(top), idOf(instance)); }), "no error");
    EXPECT_EQ(getPrototype(idOf(top)), 0u);
    EXPECT_EQ(getPrototype(idOf(instance)), idOf(middle));
}

TEST_F(ScenePrototypeEntries, RepointedPrototypeDeletedLeavesNoDanglingInstance) {
    Occurrence* former = child(root(), "Former");
    Occurrence* next = child(root(), "Next");
    Occurrence* instance = child(root(), "I", former);
    setPrototype(idOf(instance), idOf(next));
    EXPECT_EQ(getPrototype(idOf(instance)), idOf(next));
    EXPECT_TRUE(former->getInstances().empty());
    EXPECT_EQ(next->getInstances(), std::vector<Occurrence*>({instance}));
    // Deleting either prototype leaves nothing that refers to freed memory
    // (the sanitizers watch): the former one's deletion leaves the instance
    // alone, the new one's does not leave it linked to a dead prototype.
    deleteOccurrences(ids({idOf(former)}));
    ASSERT_NE(Scene::getOccurrence(idOf(instance)), nullptr);
    EXPECT_EQ(getPrototype(idOf(instance)), idOf(next));
    const std::uint32_t instanceId = idOf(instance);
    deleteOccurrences(ids({idOf(next)}));
    if (Scene::getOccurrence(instanceId) != nullptr) {
        EXPECT_EQ(getPrototype(instanceId), 0u);
    }
}

TEST_F(ScenePrototypeEntries, SubTreeInstances) {
    Occurrence* prototype = child(root(), "P");
    child(prototype, "A");
    child(prototype, "B");
    const std::uint32_t made = prototypeSubTree(idOf(prototype));
    Occurrence* copy = Scene::getOccurrence(made);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(getPrototype(made), idOf(prototype));
    const std::vector<Occurrence*> children = copy->getChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->getName(), "A");
    EXPECT_EQ(children[1]->getName(), "B");
    setParent(made, idOf(root()), false, 0);
}

} // namespace
} // namespace Ormel::SceneI::Testing
