// Instances: making them, carrying new prototype children to them, and
// detaching them again, with the prototype's lifetime.

#include "Scene/SceneTestSupport.h"

#include "Core/Entities/DestroyedDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace Ormel::Scene {
namespace {

using IB = Core::InheritableBool;

class Instances : public Testing::SceneSession {
protected:
    // Ids of the occurrences destroyed while the object lives.
    struct DestroyedIds : Core::DestroyedListener<Core::Entity> {
        DestroyedIds() { Core::DestroyedDispatcher<Occurrence, Core::Entity>::addListener(this); }
        ~DestroyedIds() override { Core::DestroyedDispatcher<Occurrence, Core::Entity>::removeListener(this); }
        void entityDestroyed(Core::Entity* entity) override { ids.insert(entity->getId()); }
        std::set<std::uint32_t> ids;
    };
};

bool hasPrototypeBelow(Occurrence* start) {
    std::vector<Occurrence*> pending{start};
    while (!pending.empty()) {
        Occurrence* node = pending.back();
        pending.pop_back();
        if (node->getPrototype() != nullptr)
            return true;
        for (Occurrence* child : node->getChildren())
            pending.push_back(child);
    }
    return false;
}

TEST_F(Instances, EdgeCases) {
    struct Case {
        const char* name;
        std::function<void(Occurrence*)> check;
    };
    const Case cases[] = {
        {"createInstance mirrors the children and copies custom properties",
         [](Occurrence* sceneRoot) {
             Occurrence* prototype = child(nullptr, "P");
             child(prototype, "c1");
             child(prototype, "c2");
             prototype->addUserProperty("Supplier", Core::StringProperty::typeCode).setValueAsString("ACME", true, true);
             Occurrence* instance = Occurrence::createInstance(prototype, "");
             sceneRoot->addChildUnsafe(instance);
             EXPECT_EQ(instance->getName(), "P");
             EXPECT_FALSE(instance->isNameSet());
             ASSERT_EQ(instance->getChildCount(), 2);
             EXPECT_EQ(instance->getChildren()[0]->getName(), "c1");
             EXPECT_EQ(instance->getChildren()[1]->getPrototype(), prototype->getChildren()[1]);
             EXPECT_EQ(instance->findUserProperty("Supplier").getValueAsString(), "ACME");
             EXPECT_TRUE(instance->matchesPrototypeStructure());
         }},
        {"detaching the only instance of a parentless prototype destroys it; its children with instances survive",
         [](Occurrence* sceneRoot) {
             Occurrence* prototype = child(nullptr, "P");
             Occurrence* inner = child(prototype, "inner");
             Occurrence* instance = Occurrence::createInstance(prototype, "I");
             sceneRoot->addChildUnsafe(instance);
             const std::uint32_t prototypeId = prototype->getId();
             DestroyedIds destroyed;
             instance->detachFromPrototype(true);
             EXPECT_TRUE(destroyed.ids.count(prototypeId));
             EXPECT_FALSE(destroyed.ids.count(inner->getId()));
             EXPECT_EQ(inner->getParent(), nullptr);
             EXPECT_EQ(instance->getChildren()[0]->getPrototype(), inner);
             EXPECT_EQ(instance->getName(), "I");
         }},
        {"a prototype under the scene root survives and its components are cloned, not moved",
         [](Occurrence* sceneRoot) {
             Occurrence* prototype = child(sceneRoot, "P");
             Part* part = createPart(prototype);
             Occurrence* instance = child(sceneRoot, "I", prototype);
             instance->detachFromPrototype(true);
             EXPECT_EQ(part->getOccurrence(), prototype);
             Component* own = instance->getComponent(TypeCode::Part, false);
             ASSERT_NE(own, nullptr);
             EXPECT_NE(own, part);
             EXPECT_EQ(prototype->getParent(), sceneRoot);
         }},
        {"a parentless prototype used once gives its component up",
         [](Occurrence* sceneRoot) {
             Occurrence* prototype = child(nullptr, "P");
             Part* part = createPart(prototype);
             Occurrence* instance = child(sceneRoot, "I", prototype);
             instance->detachFromPrototype(true);
             EXPECT_EQ(part->getOccurrence(), instance);
         }},
        {"a material set two levels up is copied with its notifications",
         [](Occurrence* sceneRoot) {
             auto* red = new Mtl::Material("red", nullptr, false);
             Occurrence* top = child(sceneRoot, "top");
             top->setMaterial(red);
             Occurrence* middle = child(sceneRoot, "middle", top);
             Occurrence* instance = child(sceneRoot, "I", middle);
             Testing::MessageLog log;
             instance->addReceiver(&log);
             instance->detachFromPrototype(false);
             instance->detach(&log, true);
             EXPECT_TRUE(instance->isMaterialSet());
             EXPECT_EQ(instance->getMaterial(), red);
             EXPECT_EQ(instance->getPrototype(), nullptr);
             const std::vector<std::string> expected{"1:I:Material", "2:I:Material"};
             ASSERT_GE(log.entries.size(), 2u);
             EXPECT_EQ(std::vector<std::string>(log.entries.begin(), log.entries.begin() + 2), expected);
         }},
        {"updateInstanceChildren adds the missing child once",
         [](Occurrence* sceneRoot) {
             Occurrence* prototype = child(nullptr, "P");
             Occurrence* a = child(sceneRoot, "a", prototype);
             Occurrence* b = child(sceneRoot, "b", prototype);
             child(prototype, "late");
             a->updateInstanceChildren();
             b->updateInstanceChildren();
             a->updateInstanceChildren();
             ASSERT_EQ(a->getChildCount(), 1);
             EXPECT_EQ(b->getChildCount(), 1);
             EXPECT_EQ(a->getFirstChild()->getName(), "late");
         }},
        {"propagateChildToInstances reaches instances of instances",
         [](Occurrence* sceneRoot) {
             Occurrence* prototype = child(nullptr, "P");
             Occurrence* middle = Occurrence::createInstance(prototype, "M");
             Occurrence* leaf = child(sceneRoot, "L", middle);
             Occurrence* added = child(prototype, "new");
             prototype->propagateChildToInstances(added);
             ASSERT_EQ(middle->getChildCount(), 1);
             ASSERT_EQ(leaf->getChildCount(), 1);
             EXPECT_EQ(leaf->getFirstChild()->getPrototype(), middle->getFirstChild());
             EXPECT_EQ(leaf->getFirstChild()->getName(), "new");
             EXPECT_EQ(prototype->collectInstances(),
                       (std::vector<Occurrence*>{prototype, middle, leaf}));
             EXPECT_EQ(prototype->collectInstances(sceneRoot), (std::vector<Occurrence*>{leaf}));
         }},
        {"removeUselessInstances leaves no prototype link when each is used once",
         [](Occurrence* sceneRoot) {
             Occurrence* prototype = child(nullptr, "P");
             child(prototype, "c");
             Occurrence* top = child(sceneRoot, "top");
             top->addChildUnsafe(Occurrence::createInstance(prototype, "I"));
             top->removeUselessInstances();
             EXPECT_FALSE(hasPrototypeBelow(top));
             EXPECT_EQ(top->getFirstChild()->getFirstChild()->getName(), "c");
         }},
        {"makeSubTreeUnique detaches the sub-tree and the instances met",
         [](Occurrence* sceneRoot) {
             Occurrence* prototype = child(nullptr, "P");
             Occurrence* c = child(prototype, "c");
             Occurrence* first = child(sceneRoot, "first");
             first->addChildUnsafe(Occurrence::createInstance(prototype, "I1"));
             sceneRoot->addChildUnsafe(Occurrence::createInstance(prototype, "I2"));
             first->makeSubTreeUnique(false);
             EXPECT_FALSE(hasPrototypeBelow(first));
             EXPECT_EQ(prototype->getInstances().size(), 1u);
             EXPECT_EQ(c->getInstances().size(), 1u);
         }},
        {"makeSubTreeUnique on a parentless prototype detaches its instances last",
         [](Occurrence* sceneRoot) {
             Occurrence* prototype = child(nullptr, "P");
             child(prototype, "c");
             Occurrence* instance = Occurrence::createInstance(prototype, "I");
             sceneRoot->addChildUnsafe(instance);
             prototype->makeSubTreeUnique(false); // the prototype dies at the end
             EXPECT_FALSE(hasPrototypeBelow(instance));
             EXPECT_EQ(instance->getFirstChild()->getName(), "c");
         }},
        {"detachBranchFromPrototypes clears the path to the root",
         [](Occurrence* sceneRoot) {
             Occurrence* outer = child(nullptr, "Outer");
             Occurrence* inner = child(outer, "inner");
             Occurrence* instance = Occurrence::createInstance(outer, "I");
             sceneRoot->addChildUnsafe(instance);
             Occurrence* other = child(sceneRoot, "other", instance->getFirstChild());
             instance->getFirstChild()->detachBranchFromPrototypes(false);
             EXPECT_EQ(instance->getPrototype(), nullptr);
             EXPECT_EQ(instance->getFirstChild()->getPrototype(), nullptr);
             EXPECT_EQ(other->getPrototype(), nullptr);
             EXPECT_EQ(other->getName(), "other");
             (void)inner;
         }},
        {"queries along the prototype chain",
         [](Occurrence* sceneRoot) {
             Occurrence* base = child(nullptr, "B");
             Occurrence* middle = child(nullptr, "M", base);
             Occurrence* holder = child(sceneRoot, "H");
             Occurrence* plain = child(holder, "plain");
             Occurrence* leaf = child(holder, "L", middle);
             EXPECT_EQ(leaf->getFinalPrototype(), base);
             EXPECT_EQ(plain->getFinalPrototype(), plain);
             EXPECT_TRUE(base->isPrototypeOf(leaf, true));
             EXPECT_FALSE(base->isPrototypeOf(leaf, false));
             EXPECT_EQ(holder->findChildInstanceOf(base), leaf);
             EXPECT_EQ(holder->findInstantiatingChild(base), middle);
             EXPECT_EQ(holder->findInstantiatingChild(middle), leaf);
             EXPECT_EQ(holder->findInstantiatingChild(plain), plain);
             EXPECT_EQ(holder->findChildInstanceOf(sceneRoot), nullptr);
         }},
        {"structure flags and a mismatch",
         [](Occurrence* sceneRoot) {
             Occurrence* prototype = child(nullptr, "P");
             child(prototype, "c");
             Occurrence* instance = Occurrence::createInstance(prototype, "I");
             sceneRoot->addChildUnsafe(instance);
             instance->getFirstChild()->setVisible(IB::False);
             bool visibility = false, transform = true, material = true;
             EXPECT_TRUE(instance->matchesPrototypeStructure(&visibility, &transform, &material));
             EXPECT_TRUE(visibility);
             EXPECT_FALSE(transform);
             EXPECT_FALSE(material);
             child(instance, "extra");
             EXPECT_FALSE(instance->matchesPrototypeStructure());
             EXPECT_FALSE(prototype->matchesPrototypeStructure());
         }},
        {"freezeInstanceTransforms keeps instances in place",
         [](Occurrence* sceneRoot) {
             Occurrence* prototype = child(sceneRoot, "P");
             prototype->setTransform(Geom::Matrix4::translation({1, 2, 3}));
             Occurrence* loose = child(sceneRoot, "loose", prototype);
             Occurrence* fixed = child(sceneRoot, "fixed", prototype);
             fixed->setTransform(Geom::Matrix4::translation({5, 0, 0}));
             prototype->freezeInstanceTransforms();
             prototype->setTransform(Geom::Matrix4());
             EXPECT_EQ(loose->getTransform()(0, 3), 1);
             EXPECT_EQ(loose->getTransform()(2, 3), 3);
             EXPECT_EQ(fixed->getTransform()(0, 3), 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(root());
        core->resetSession(true);
    }
}

TEST_F(Instances, DeepChainsWithoutRecursion) {
    Occurrence* prototype = child(nullptr, "P");
    Occurrence* node = prototype;
    for (int depth = 0; depth < 100000; ++depth)
        node = child(node, "");
    Occurrence* instance = Occurrence::createInstance(prototype, "I");
    root()->addChildUnsafe(instance);
    EXPECT_TRUE(instance->matchesPrototypeStructure());
    instance->makeSubTreeUnique(false);
    EXPECT_FALSE(hasPrototypeBelow(instance));
}

} // namespace
} // namespace Ormel::Scene
