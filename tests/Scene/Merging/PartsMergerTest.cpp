// Merging part occurrences by geometry kind, visibility and material, and
// removing hidden branches.

#include "Scene/Editing/EditingTestSupport.h"

#include "Scene/Merging/HiddenOccurrenceRemover.h"
#include "Scene/Merging/PartsMerger.h"
#include "Scene/Shapes/BRepShape.h"
#include "CAD/Topology/Model.h"

namespace Ormel::Scene {
namespace {

using Testing::meshPart;

class PartsMergerTest : public Testing::SceneSession {
protected:
    std::vector<std::string> namesBelow(Occurrence* parent) const {
        std::vector<std::string> names;
        for (Occurrence* occurrence : parent->getChildren())
            names.push_back(occurrence->getName() + (occurrence->isHidden() ? "(hidden)" : ""));
        return names;
    }
    static std::int32_t trianglesOf(Occurrence* occurrence) {
        auto* part = dynamic_cast<Part*>(occurrence->getComponent(TypeCode::Part, true));
        return part->getTessellatedShape()->getMesh()->triangleCount();
    }
};

TEST_F(PartsMergerTest, SingleAndSharedPartsMergeIntoTheFirst) {
    Occurrence* alone = child(root(), "alone");
    meshPart(alone);
    PartsMerger single({alone}, false, true, MergeHiddenPartsMode::MergeSeparately);
    EXPECT_EQ(single.mergedOccurrences(), std::vector<Occurrence*>{alone});

    Occurrence* parent = child(root(), "parent");
    Occurrence* prototype = new Occurrence("prototype", nullptr);
    meshPart(prototype);
    Occurrence* first = child(parent, "first", prototype);
    Occurrence* second = child(parent, "second", prototype);
    second->setTransform(Geom::Matrix4::translation({4, 0, 0}));
    const auto before = Testing::displayedVertices(root());
    PartsMerger merger({first, second}, false, true, MergeHiddenPartsMode::MergeSeparately);
    EXPECT_EQ(merger.mergedOccurrences(), std::vector<Occurrence*>{first});
    EXPECT_EQ(namesBelow(parent), std::vector<std::string>{"first"});
    EXPECT_EQ(trianglesOf(first), 2);
    EXPECT_EQ(Testing::compareDisplayed(before, Testing::displayedVertices(root())), "");
}

TEST_F(PartsMergerTest, HiddenPartsFollowTheMode) {
    struct ModeCase {
        MergeHiddenPartsMode mode;
        std::vector<std::string> names;
    };
    const std::vector<ModeCase> cases{
        {MergeHiddenPartsMode::Destroy, {"a"}},
        {MergeHiddenPartsMode::MakeVisible, {"a"}},
        {MergeHiddenPartsMode::MergeSeparately, {"c(hidden)", "a"}},
    };
    for (const ModeCase& modeCase : cases) {
        Occurrence* group = child(root(), "group");
        std::vector<Occurrence*> parts;
        for (const char* name : {"a", "b", "c", "d"})
            parts.push_back(child(group, name));
        for (Occurrence* part : parts)
            meshPart(part);
        parts[2]->hide();
        parts[3]->hide();
        PartsMerger merger(parts, false, true, modeCase.mode);
        EXPECT_EQ(namesBelow(group), modeCase.names) << static_cast<int>(modeCase.mode);
        group->destroyIfRequested(Core::Entity::deletion);
    }
}

TEST_F(PartsMergerTest, KindsAndMaterialsSeparateGroupsAndOtherTreesGetAMergedParent) {
    auto* paint = new Mtl::Material("paint", nullptr, true);
    Occurrence* meshA = child(root(), "meshA");
    meshPart(meshA);
    meshA->setMaterial(paint);
    Occurrence* bare = child(root(), "bare");
    meshPart(bare);
    Occurrence* brep = child(root(), "brep");
    new BRepShape(createPart(brep), new CAD::Model(0.01));
    // Another tree: no common ancestor with meshA.
    Occurrence* elsewhere = new Occurrence("elsewhere root", nullptr);
    Occurrence* meshB = child(elsewhere, "meshB");
    meshPart(meshB);
    meshB->setMaterial(paint);

    PartsMerger byMaterial({meshA, bare, brep, meshB}, true, false, MergeHiddenPartsMode::MergeSeparately);
    EXPECT_EQ(byMaterial.mergedOccurrences(), std::vector<Occurrence*>{meshA});
    EXPECT_EQ(meshA->getParent()->getName(), "Merged Parts");
    EXPECT_EQ(meshA->getMaterial(), paint);
    EXPECT_EQ(trianglesOf(meshA), 2);
    EXPECT_EQ(bare->getParent(), root());
    EXPECT_EQ(trianglesOf(bare), 1);
    EXPECT_EQ(brep->getParent(), root());
    elsewhere->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(PartsMergerTest, AHiddenRootGoesThroughOneEntry) {
    Occurrence* top = child(root(), "top");
    top->hide();
    child(child(top, "inner"), "leaf");
    Occurrence* kept = child(root(), "kept");
    Occurrence* hiddenLeaf = child(kept, "hidden leaf");
    hiddenLeaf->hide();
    child(kept, "shown leaf");
    HiddenOccurrenceRemover remover;
    remover.traverse(root());
    EXPECT_EQ(remover.getCollected(), (std::vector<Occurrence*>{top, hiddenLeaf}));
    // Nothing happens before the explicit call.
    EXPECT_EQ(namesBelow(root()), (std::vector<std::string>{"top(hidden)", "kept"}));
    remover.destroyCollected();
    EXPECT_EQ(namesBelow(root()), std::vector<std::string>{"kept"});
    EXPECT_EQ(namesBelow(kept), std::vector<std::string>{"shown leaf"});
}

} // namespace
} // namespace Ormel::Scene
