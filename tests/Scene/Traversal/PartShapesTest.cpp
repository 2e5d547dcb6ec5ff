// The flattened part lists and the visibility export helper against
// brute-force recomputation from the per-occurrence queries.

#include "Scene/SceneTestSupport.h"

#include "Scene/Components/VisualBehavior.h"
#include "Scene/Traversal/PartShapes.h"
#include "Scene/Traversal/RandomScenes.h"
#include "Scene/Traversal/VisibilityExportHelper.h"

#include <gtest/gtest.h>

#include <set>

namespace Ormel::Scene {
namespace {

using IB = Core::InheritableBool;

class PartShapes : public Testing::SceneSession {};

struct AllLists {
    PartShapeLists lists;
    std::vector<Mtl::Material*> materials;
    std::vector<Geom::Matrix4> matrices;
    std::vector<std::uint8_t> visibilities;
    std::vector<VisualFlags> flags;
    AllLists() {
        lists.materials = &materials;
        lists.matrices = &matrices;
        lists.visibilities = &visibilities;
        lists.flags = &flags;
    }
};

TEST_F(PartShapes, AgreeWithTheQueriesOnRandomTrees) {
    std::vector<Mtl::Material*> materials{new Mtl::Material("m0", nullptr, false),
                                          new Mtl::Material("m1", nullptr, false)};
    for (int round = 0; round < 20; ++round) {
        std::mt19937 random(static_cast<unsigned>(100 + round));
        Occurrence* top = child(root(), "top");
        const std::vector<Occurrence*> nodes = Testing::randomTree(top, random, 1000, materials);
        AllLists all;
        collectPartShapes(root(), all.lists);
        std::vector<Occurrence*> expected;
        for (Occurrence* node : nodes)
            if (node->hasComponent(TypeCode::Part, true))
                expected.push_back(node);
        ASSERT_EQ(all.lists.shapes.size(), expected.size());
        std::set<Occurrence*> listed;
        for (std::size_t i = 0; i < all.lists.shapes.size(); ++i) {
            Occurrence* node = all.lists.shapes[i].first;
            listed.insert(node);
            EXPECT_TRUE(Testing::nearlyEqual(all.matrices[i], node->getGlobalMatrix()));
            EXPECT_EQ(all.materials[i], node->getActiveMaterial());
            EXPECT_EQ(all.visibilities[i] == 1, node->getGlobalVisibility());
            EXPECT_EQ(all.lists.shapes[i].second,
                      dynamic_cast<Part*>(node->getComponent(TypeCode::Part, true))->getActiveShape());
        }
        EXPECT_EQ(listed, std::set<Occurrence*>(expected.begin(), expected.end()));

        // Plain per-node inheritance of the helper's answers gives every
        // leaf its visibility in the scene.
        VisibilityExportHelper helper;
        helper.traverse(top);
        for (Occurrence* node : nodes) {
            if (node->getFirstChild() != nullptr)
                continue;
            bool shown = true;
            for (Occurrence* up = node; up != root(); up = up->getParent())
                shown = shown && helper.isVisible(up);
            EXPECT_EQ(shown, node->getGlobalVisibility()) << "leaf " << node->getId();
        }
        top->destroyIfRequested(Core::Entity::deletion);
    }
}

TEST_F(PartShapes, EdgeCases) {
    auto* red = new Mtl::Material("red", nullptr, false);
    auto* blue = new Mtl::Material("blue", nullptr, false);
    Occurrence* hidden = child(root(), "hidden");
    hidden->setVisible(IB::False);
    Occurrence* inheriting = child(hidden, "inheriting");
    createPart(inheriting);
    Occurrence* shown = child(hidden, "shown");
    shown->setVisible(IB::True);
    createPart(shown);
    Occurrence* prototype = child(nullptr, "P");
    prototype->setMaterial(red);
    createPart(prototype);
    Occurrence* painted = child(root(), "painted");
    painted->setMaterial(blue);
    auto* xRayOff = new VisualBehavior(painted);
    xRayOff->xRaySensitive = IB::False;
    xRayOff->isExplodeCenter = true;
    painted->setTransform(Geom::Matrix4::translation({1, 0, 0}));
    Occurrence* instance = child(painted, "instance", prototype);
    Occurrence* back = child(painted, "back");
    auto* xRayOn = new VisualBehavior(back);
    xRayOn->xRaySensitive = IB::True;
    createPart(back);

    AllLists all;
    collectPartShapes(root(), all.lists);
    ASSERT_EQ(all.lists.shapes.size(), 4u);
    EXPECT_EQ(all.visibilities, (std::vector<std::uint8_t>{0, 1, 1, 1}));
    EXPECT_EQ(all.materials[2], red) << "the prototype's material beats the parent's";
    EXPECT_EQ(all.materials[3], blue);
    EXPECT_EQ(all.flags[2].xRaySensitive, 0);
    EXPECT_EQ(all.flags[3].xRaySensitive, 1);
    EXPECT_EQ(all.flags[2].explodeCenter, painted);
    EXPECT_EQ(all.flags[2].explodeCenterMatrix(0, 3), 1);
    EXPECT_EQ(visualFlagsOf(instance).xRaySensitive, 0);
    EXPECT_EQ(visualFlagsOf(back).xRaySensitive, 1);

    // A refused assembly: none of its parts, and no "done" for it.
    struct Refuse : PartShapeFilter {
        Occurrence* refused;
        std::vector<Occurrence*> finished;
        bool enter(Occurrence* occurrence) override { return occurrence != refused; }
        void done(Occurrence* occurrence) override { finished.push_back(occurrence); }
    };
    Refuse filter;
    filter.refused = painted;
    PartShapeLists bare; // no matrix list: identity everywhere, nothing computed
    collectPartShapes(root(), bare, {}, &filter);
    ASSERT_EQ(bare.shapes.size(), 2u);
    EXPECT_EQ(bare.shapes[0].first, inheriting);
    EXPECT_EQ(filter.finished, (std::vector<Occurrence*>{inheriting, shown, hidden, root()}));

    // The worked example of the helper.
    VisibilityExportHelper helper;
    helper.traverse(root());
    EXPECT_TRUE(helper.isVisible(hidden));
    EXPECT_TRUE(helper.isVisible(shown));
    EXPECT_FALSE(helper.isVisible(inheriting));
    EXPECT_TRUE(helper.isVisible(root()));
}

} // namespace
} // namespace Ormel::Scene
