// Export of the scene selection: what tree the writer receives in flat and
// hierarchy form, and that the temporary tree goes afterwards.

#include "IOTestSupport.h"

#include "Core/Entities/EntityTable.h"
#include "ErrorMessages.h"
#include "Material/Material.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Selection/Selection.h"

namespace Ormel::IO {
namespace {

using Scene::Occurrence;

// "name(child,child)" of a tree, names as displayed (inherited ones too).
std::string treeText(const Occurrence* node) {
    std::string text = node->getName();
    if (node->getFirstChild() == nullptr)
        return text;
    text += "(";
    for (const Occurrence* c = node->getFirstChild(); c != nullptr; c = c->getNextSibling())
        text += (c == node->getFirstChild() ? "" : ",") + treeText(c);
    return text + ")";
}

class SelectionExport : public Testing::IOSession {
protected:
    void SetUp() override {
        IOSession::SetUp();
        //  root
        //  +- a (translated by 10 in x, red)
        //  |  +- a1 (translated by 1 in y)
        //  |  |  +- leaf
        //  |  +- a2
        //  +- b
        a = child(root(), "a");
        a->setTransform(Geom::Matrix4::translation({10, 0, 0}));
        red = new Mtl::Material("red", nullptr, true);
        a->setMaterial(red);
        a1 = child(a, "a1");
        a1->setTransform(Geom::Matrix4::translation({0, 1, 0}));
        leaf = child(a1, "leaf");
        a2 = child(a, "a2");
        b = child(root(), "b");
    }

    // Runs the selection export of the given selection; answers the tree the
    // writer saw ("" when it was not called).
    std::string exported(const std::vector<Occurrence*>& selected, bool keepIntermediaryNodes) {
        scene->getSelection().clear();
        scene->getSelection().add(selected);
        SceneFile* file = nullptr;
        std::string seen;
        Testing::StandInSceneFile writer("StlFile");
        writer.onExport = [&](Testing::StandInSceneFile&, Occurrence* exportedRoot) {
            seen = treeText(exportedRoot);
            seenRoot = exportedRoot;
            seenRootId = exportedRoot->getId();
            if (exportedRoot->getFirstChild() != nullptr) {
                firstGlobal = exportedRoot->getFirstChild()->getGlobalMatrix();
                firstMaterial = exportedRoot->getFirstChild()->getActiveMaterial();
            }
            if (failWriting)
                throw Exception("disk full", "", "", 0);
        };
        file = &writer;
        file->exportSelection(keepIntermediaryNodes);
        return seen;
    }

    Occurrence *a = nullptr, *a1 = nullptr, *leaf = nullptr, *a2 = nullptr, *b = nullptr;
    Mtl::Material* red = nullptr;
    Occurrence* seenRoot = nullptr;
    std::uint32_t seenRootId = 0;
    Geom::Matrix4 firstGlobal;
    Mtl::Material* firstMaterial = nullptr;
    bool failWriting = false;
};

TEST_F(SelectionExport, NothingSelectedWritesNothingAndTheRootAloneIsTheWholeScene) {
    EXPECT_EQ(exported({}, false), "");
    EXPECT_EQ(exported({root()}, false), treeText(root()));
    EXPECT_EQ(seenRoot, root());
}

TEST_F(SelectionExport, FlatFormKeepsWorldPlacementAndLookOfTopMostSelectionsInTreeOrder) {
    // Selected in an order unlike the tree's, with a descendant of a1.
    EXPECT_EQ(exported({b, leaf, a1}, false), "Selection(a1(leaf),b)");
    const Geom::Point3 origin = firstGlobal.transformPoint({0, 0, 0});
    EXPECT_EQ(origin, (Geom::Point3{10, 1, 0}));
    EXPECT_EQ(firstMaterial, red);
}

TEST_F(SelectionExport, HierarchyFormSharesOneCopyPerAncestor) {
    EXPECT_EQ(exported({a2, a1}, true), root()->getName() + "(a(a1(leaf),a2))");
    EXPECT_EQ(exported({leaf, b}, true), root()->getName() + "(a(a1(leaf)),b)");
}

TEST_F(SelectionExport, TheTemporaryTreeGoesAfterwardsAlsoWhenWritingFails) {
    const std::vector<Occurrence*> before = root()->getChildren();
    exported({a1, b}, false);
    ASSERT_NE(seenRootId, 0u);
    EXPECT_EQ(Core::getEntity(seenRootId), nullptr);
    failWriting = true;
    EXPECT_EQ(Tests::messageOf([&] { exported({a1}, true); }), "disk full");
    EXPECT_EQ(Core::getEntity(seenRootId), nullptr);
    EXPECT_EQ(root()->getChildren(), before);
    EXPECT_EQ(a->getChildCount(), 2);
}

} // namespace
} // namespace Ormel::IO
