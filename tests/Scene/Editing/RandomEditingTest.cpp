// Every editing operation on random trees (rotations, scales, mirrors,
// instances): each displayed vertex keeps its world position, and its
// material and visibility where the operation promises them, checked by
// brute force over all vertices.

#include "Scene/Editing/EditingTestSupport.h"

#include "Scene/Editing/Pivots.h"
#include "Scene/Editing/TreeRestructuring.h"
#include "Scene/Merging/PartsMerger.h"
#include "Scene/Search/OccurrenceLookups.h"

#include <functional>

namespace Ormel::Scene {
namespace {

using Testing::compareDisplayed;
using Testing::displayedVertices;

class RandomEditingTest : public Testing::SceneSession {
protected:
    void SetUp() override {
        SceneSession::SetUp();
        for (const char* name : {"red", "green", "blue"})
            materials.push_back(new Mtl::Material(name, nullptr, true));
    }

    // Runs `edit` on 12 random scenes of 40 occurrences; every scene's top
    // shows a material so that every vertex has one to keep.
    void checkKeepsDisplay(const std::string& label, bool withMaterials,
                           const std::function<void(Occurrence*, std::vector<Occurrence*>&, std::mt19937&)>& edit) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            std::mt19937 random(seed);
            Occurrence* top = child(root(), "top");
            top->setMaterial(materials[0]);
            std::vector<Occurrence*> nodes = Testing::randomPartScene(top, random, 40, materials);
            const auto before = displayedVertices(root(), withMaterials);
            ASSERT_FALSE(before.empty());
            edit(top, nodes, random);
            const auto after = displayedVertices(root(), withMaterials);
            EXPECT_EQ(compareDisplayed(before, after), "") << label << " seed " << seed;
            // The edit may have replaced the top (compress does).
            for (Occurrence* left : root()->getChildren())
                left->destroyIfRequested(Core::Entity::deletion);
        }
    }

    std::vector<Mtl::Material*> materials;
};

bool isBelow(const Occurrence* node, const Occurrence* ancestor) {
    for (const Occurrence* walk = node; walk != nullptr; walk = walk->getParent())
        if (walk == ancestor)
            return true;
    return false;
}

TEST_F(RandomEditingTest, TreeEditsKeepPositionsMaterialsAndVisibility) {
    checkKeepsDisplay("moveOccurrence", true, [](Occurrence* top, std::vector<Occurrence*>& nodes, std::mt19937& random) {
        for (int move = 0; move < 10; ++move) {
            Occurrence* moved = nodes[1 + random() % (nodes.size() - 1)];
            Occurrence* parent = nodes[random() % nodes.size()];
            if (isBelow(parent, moved))
                continue;
            moveOccurrence(moved, parent, nullptr);
        }
    });
    checkKeepsDisplay("compress", true, [](Occurrence* top, auto&, auto&) { compress(top); });
    checkKeepsDisplay("rake", true, [](Occurrence* top, auto&, auto&) { rake(top, false); });
    checkKeepsDisplay("rake keeping instances", true, [](Occurrence* top, auto&, auto&) { rake(top, true); });
    checkKeepsDisplay("transferMaterialsToParts", true,
                      [](Occurrence* top, auto&, auto&) { transferMaterialsToParts(top); });
}

TEST_F(RandomEditingTest, FrameEditsKeepPositions) {
    checkKeepsDisplay("resetTransform", true, [](Occurrence* top, auto&, auto&) {
        top->makeSubTreeUnique(true);
        resetTransform(top, top->getParent()->getGlobalMatrix().inverse(), true, true, Geom::Matrix4());
    });
    checkKeepsDisplay("resetTransform keeping instances", true, [](Occurrence* top, auto&, auto&) {
        resetTransform(top, top->getParent()->getGlobalMatrix().inverse(), true, true, Geom::Matrix4());
    });
    checkKeepsDisplay("removeSymmetryMatrices", true, [](Occurrence* top, auto&, auto&) { removeSymmetryMatrices(top); });
    checkKeepsDisplay("setPivot", true, [](Occurrence*, std::vector<Occurrence*>& nodes, std::mt19937& random) {
        for (int i = 0; i < 5; ++i)
            setPivot(nodes[random() % nodes.size()], Testing::randomFrame(random));
    });
    checkKeepsDisplay("movePivotToBoxCentre", true, [](Occurrence*, std::vector<Occurrence*>& nodes, std::mt19937& random) {
        for (int i = 0; i < 5; ++i)
            movePivotToBoxCentre(nodes[random() % nodes.size()]);
    });
}

TEST_F(RandomEditingTest, MergesKeepPositionsAndVisibility) {
    checkKeepsDisplay("mergeChildParts", false, [](Occurrence*, std::vector<Occurrence*>& nodes, std::mt19937& random) {
        mergeChildParts(nodes[random() % nodes.size()], MergeHiddenPartsMode::MergeSeparately, true);
    });
    checkKeepsDisplay("PartsMerger", false, [](Occurrence* top, auto&, auto&) {
        PartsMerger merger(findWithComponent(top, TypeCode::Part, true), false, true,
                           MergeHiddenPartsMode::MergeSeparately);
    });
}

} // namespace
} // namespace Ormel::Scene
