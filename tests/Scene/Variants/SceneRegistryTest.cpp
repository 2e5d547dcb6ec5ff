// The scene's alternative trees and variants: roots, the active tree, the
// current variant and the messages of every change.

#include "Scene/SceneTestSupport.h"
#include "Scene/Variants/VariantsTestSupport.h"

#include "ErrorMessages.h"

#include <gtest/gtest.h>

namespace Ormel::Scene {
namespace {

using Strings = std::vector<std::string>;

class SceneRegistry : public Testing::SceneSession {
protected:
    void SetUp() override {
        SceneSession::SetUp();
        treeRoot = new Occurrence("TreeRoot", nullptr);
        tree = new AlternativeTree("T", treeRoot);
        log = std::make_unique<Testing::SceneMessageLog>();
    }
    void TearDown() override {
        log.reset();
        SceneSession::TearDown();
    }

    Occurrence* treeRoot = nullptr;
    AlternativeTree* tree = nullptr;
    std::unique_ptr<Testing::SceneMessageLog> log;
};

TEST_F(SceneRegistry, ActiveTreeGivesTheRootUntilItIsRemoved) {
    Occurrence* main = scene->getMainRoot();
    EXPECT_EQ(scene->getRoot(), main);
    EXPECT_TRUE(tree->isRegistered());
    scene->setActiveAlternativeTree(tree);
    EXPECT_EQ(scene->getRoot(), treeRoot);
    EXPECT_EQ(scene->getMainRoot(), main);
    EXPECT_TRUE(scene->isSceneRoot(treeRoot, false));
    EXPECT_EQ(scene->currentOccurrencesText(true, true), std::to_string(treeRoot->getId()));
    // Again: nothing.
    scene->setActiveAlternativeTree(tree);
    EXPECT_EQ(log->take(), (Strings{"8"}));

    scene->removeAlternativeTree(tree);
    EXPECT_EQ(scene->getRoot(), main);
    EXPECT_FALSE(tree->isRegistered());
    EXPECT_EQ(log->take(), (Strings{"8", "3:T"}));
    EXPECT_FALSE(scene->isSceneRoot(treeRoot, true));
    EXPECT_FALSE(scene->isSceneRoot(nullptr, true));
}

TEST_F(SceneRegistry, TreesAreListedAsOftenAsAddedAndRemovedAtOnce) {
    auto* other = new AlternativeTree("U", nullptr);
    scene->addAlternativeTree(tree);
    EXPECT_EQ(scene->getAlternativeTrees(), (std::vector<AlternativeTree*>{tree, other, tree}));
    EXPECT_EQ(log->take(), (Strings{"2:U", "2:T"}));
    EXPECT_TRUE(scene->isSceneRoot(treeRoot, true));
    EXPECT_FALSE(scene->isSceneRoot(treeRoot, false));

    scene->removeAlternativeTree(tree);
    EXPECT_EQ(scene->getAlternativeTrees(), (std::vector<AlternativeTree*>{other}));
    // Removing an unlisted tree still clears its flag and announces it.
    scene->removeAlternativeTree(tree);
    EXPECT_EQ(log->take(), (Strings{"3:T", "3:T"}));
}

TEST_F(SceneRegistry, UnregisteredTreeOrVariantIsRefusedWithoutAnyChange) {
    auto* loose = new AlternativeTree("Loose", nullptr, false);
    EXPECT_EQ(Tests::messageOf([&] { scene->setActiveAlternativeTree(loose); }),
              "Alternative tree not found.");
    EXPECT_EQ(scene->getActiveAlternativeTree(), nullptr);

    auto* a = new Variant("A", "", true);
    a->setTree(tree);
    scene->setCurrentVariant(a, true);
    log->take();
    auto* stray = new Variant("Stray", "", false);
    EXPECT_EQ(Tests::messageOf([&] { scene->setCurrentVariant(stray, true); }), "variant not found.");
    // The refusal comes before anything changes: nothing was announced and
    // the old variant is still current and active.
    EXPECT_TRUE(log->take().empty());
    EXPECT_EQ(scene->getCurrentVariant(), a);
    EXPECT_EQ(scene->getActiveAlternativeTree(), tree);
}

TEST_F(SceneRegistry, VariantSwitchesAnnounceThemselvesAndTheirTrees) {
    auto* a = new Variant("A", "", true);
    auto* b = new Variant("B", "", true);
    a->setTree(tree);
    EXPECT_EQ(scene->getVariants(), (std::vector<Variant*>{a, b}));
    EXPECT_EQ(log->take(), (Strings{"4:A", "4:B"}));

    scene->setCurrentVariant(a, true);
    EXPECT_EQ(scene->getRoot(), treeRoot);
    EXPECT_EQ(log->take(), (Strings{"9:A", "8", "10:A"}));

    // The current one again re-applies its tree and sends no variant message.
    scene->setActiveAlternativeTree(nullptr);
    log->take();
    scene->setCurrentVariant(a, true);
    EXPECT_EQ(scene->getActiveAlternativeTree(), tree);
    EXPECT_EQ(log->take(), (Strings{"8"}));

    // A variant without a tree deactivates the active one; without notify
    // only the tree change is heard.
    scene->setCurrentVariant(b, false);
    EXPECT_EQ(scene->getActiveAlternativeTree(), nullptr);
    EXPECT_EQ(log->take(), (Strings{"8"}));

    scene->setCurrentVariant(nullptr, true);
    scene->setCurrentVariant(nullptr, true);
    EXPECT_EQ(log->take(), (Strings{"9:-", "10:-"}));
}

TEST_F(SceneRegistry, DestroyingTheCurrentVariantMakesNoneCurrentFirst) {
    auto* a = new Variant("A", "", true);
    scene->setCurrentVariant(a, true);
    log->take();
    a->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(log->take(), (Strings{"9:-", "10:-", "5:A"}));
    EXPECT_EQ(scene->getCurrentVariant(), nullptr);
    EXPECT_TRUE(scene->getVariants().empty());
}

TEST_F(SceneRegistry, DestroyedTreesAndRootsLeaveNoDanglingPointer) {
    auto* a = new Variant("A", "", true);
    a->setTree(tree);
    scene->setActiveAlternativeTree(tree);
    log->take();
    treeRoot->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(tree->getRoot(), nullptr);
    tree->destroyIfRequested(Core::Entity::deletion);
    EXPECT_EQ(a->getTree(), nullptr);
    EXPECT_TRUE(scene->getAlternativeTrees().empty());
    EXPECT_EQ(scene->getRoot(), scene->getMainRoot());
    EXPECT_EQ(log->take(), (Strings{"8", "3:T"}));
}

TEST_F(SceneRegistry, DestroyedMaterialsLeaveTheOccurrencesOfEveryTree) {
    Mtl::OrmelMaterial* module = Mtl::OrmelMaterial::instance();
    Mtl::Material* material =
        module->getLibrary().createMaterial("m", module->getLibrary().getPattern("color"), true);
    Occurrence* leaf = child(treeRoot, "Leaf");
    leaf->setMaterial(material);
    child(root(), "Main")->setMaterial(material);
    core->getDataBase().deleteEntities({material});
    EXPECT_TRUE(leaf->isMaterialSet());
    EXPECT_EQ(leaf->getMaterial(), nullptr);
    EXPECT_EQ(root()->getFirstChild()->getMaterial(), nullptr);
}

TEST_F(SceneRegistry, SessionResetEmptiesTheRegistryWithoutPerEntryMessages) {
    auto* a = new Variant("A", "", true);
    scene->setCurrentVariant(a, true);
    scene->setActiveAlternativeTree(tree);
    log->take();
    core->resetSession(true);
    EXPECT_TRUE(scene->getAlternativeTrees().empty());
    EXPECT_TRUE(scene->getVariants().empty());
    EXPECT_EQ(scene->getCurrentVariant(), nullptr);
    EXPECT_EQ(scene->getActiveAlternativeTree(), nullptr);
    EXPECT_EQ(log->take(), (Strings{"1", "0"}));
}

TEST_F(SceneRegistry, PaletteColoursFollowTheCounterAndWrapAfter37) {
    const Geom::Point3 first = (new Variant("A", "", false))->getColor();
    int index = -1;
    for (int i = 0; i < Variant::paletteSize; ++i) {
        const Geom::Point3 entry = Variant::paletteColor(i);
        if (entry.x == first.x && entry.y == first.y && entry.z == first.z)
            index = i;
    }
    ASSERT_GE(index, 0);
    for (int step = 1; step <= Variant::paletteSize; ++step) {
        const Geom::Point3 colour = (new Variant("B", "", false))->getColor();
        const Geom::Point3 expected = Variant::paletteColor(index + step);
        EXPECT_EQ(colour.x, expected.x) << step;
        EXPECT_EQ(colour.y, expected.y) << step;
        EXPECT_EQ(colour.z, expected.z) << step;
    }
    EXPECT_EQ(Variant::paletteColor(1).y, 1.0);
    EXPECT_EQ(Variant::paletteColor(36).z, 1.0);
}

} // namespace
} // namespace Ormel::Scene
