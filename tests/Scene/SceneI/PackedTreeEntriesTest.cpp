// The packed tree through the scene entries: packing order and values,
// refused tables leaving the scene as it was, and a rebuild with new ids.

#include "Geom/GeomI/GeomConversions.h"
#include "Geom/Matrix4.h"
#include "Scene/SceneI/SceneApiTestSupport.h"
#include "Scene/SceneTestSupport.h"

#include <functional>

namespace Ormel::SceneI::Testing {
namespace {

using Scene::Occurrence;

class ScenePackedTreeEntries : public Scene::Testing::SceneSession {
protected:
    // A with children B and C, D under B.
    void SetUp() override {
        SceneSession::SetUp();
        a = child(root(), "A");
        b = child(a, "B");
        c = child(a, "C");
        d = child(b, "D");
    }
    Occurrence* a = nullptr;
    Occurrence* b = nullptr;
    Occurrence* c = nullptr;
    Occurrence* d = nullptr;
};

// A table of `count` new entries, every list as long, all parents -1 but
// the given ones.
PackedTree newEntriesTable(std::size_t count) {
    PackedTree tree;
    tree.occurrences.allocate(count);
    tree.parents.allocate(count);
    for (std::size_t i = 0; i < count; ++i)
        tree.parents[i] = i == 0 ? -1 : 0;
    tree.names.allocate(count);
    tree.visibles.allocate(count);
    tree.materials.allocate(count);
    tree.transformIndices.allocate(count);
    tree.transformMatrices.allocate(1);
    tree.transformMatrices[0] = GeomI::toInterface(Geom::Matrix4());
    tree.customProperties.allocate(count);
    return tree;
}

TEST_F(ScenePackedTreeEntries, PacksInPreOrderWithParentIndices) {
    const PackedTree tree = getCompleteTree(a->getId(), 1);
    EXPECT_EQ(items(tree.occurrences),
              std::vector<std::uint32_t>({a->getId(), b->getId(), d->getId(), c->getId()}));
    EXPECT_EQ(items(tree.parents), std::vector<std::int32_t>({-1, 0, 1, 0}));
    EXPECT_EQ(tree.names[2].str(), "D");
    EXPECT_EQ(items(tree.visibles), std::vector<std::int32_t>({1, 1, 1, 1}));
    ASSERT_EQ(tree.transformMatrices.size(), 1u);
}

TEST_F(ScenePackedTreeEntries, NamesVisibilityAndMatrixIndices) {
    Occurrence* unnamed = new Occurrence(static_cast<Occurrence*>(nullptr));
    c->addChildUnsafe(unnamed);
    b->setVisible(Core::InheritableBool::False);
    d->setVisible(Core::InheritableBool::True);
    // No value of its own under a hidden parent.
    Occurrence* e = child(b, "E");
    Geom::Matrix4 shift;
    shift.m[3] = 1;
    b->setTransform(shift);
    c->setTransform(shift);
    const PackedTree hidden = getCompleteTree(a->getId(), 1);
    // A, B, D, E, C, unnamed.
    EXPECT_EQ(hidden.occurrences[3], e->getId());
    EXPECT_EQ(hidden.names[5].str(), "Occurrence " + std::to_string(unnamed->getId()));
    EXPECT_EQ(items(hidden.visibles), std::vector<std::int32_t>({1, 0, 1, 0, 1, 1}));
    EXPECT_EQ(items(hidden.transformIndices), std::vector<std::int32_t>({0, 1, 0, 0, 2, 0}));
    EXPECT_EQ(hidden.transformMatrices.size(), 3u);
    const PackedTree inherited = getCompleteTree(a->getId(), 0);
    EXPECT_EQ(items(inherited.visibles), std::vector<std::int32_t>({2, 0, 1, 2, 2, 2}));
    // 0 and identifiers of no occurrence pack the active root.
    EXPECT_EQ(getCompleteTree(0, 1).occurrences[0], root()->getId());
    EXPECT_EQ(getCompleteTree(999999, 1).occurrences[0], root()->getId());
}

TEST_F(ScenePackedTreeEntries, RefusedTablesLeaveTheTreeAsItWas) {
    const std::string before = Scene::Testing::printScene(root());
    const std::uint32_t target = a->getId();
    const std::string parentsMessage =
        "invalid value in parent array or random access vectors has not been created";
    const struct {
        const char* label;
        std::function<void(PackedTree&)> spoil;
        bool replaceRoot;
        std::string message;
    } rows[] = {
        {"short names", [](PackedTree& t) { t.names.allocate(1); }, true,
         "Invalid packed tree: the lists have different lengths"},
        {"parent beyond", [](PackedTree& t) { t.parents[1] = 5; }, true, parentsMessage},
        {"parent after child",
         [](PackedTree& t) {
             t.parents[0] = 1;
             t.parents[1] = 0;
         },
         true, parentsMessage},
        {"visibility 3", [](PackedTree& t) { t.visibles[1] = 3; }, true,
         "Invalid packed tree: visibility 3 of entry 1 is not 0, 1 or 2"},
        {"matrix index 9", [](PackedTree& t) { t.transformIndices[1] = 9; }, true,
         "invalid matrix index or random access vectors has not been created"},
        {"material", [this](PackedTree& t) { t.materials[1] = b->getId(); }, true,
         "Invalid packed tree: " + std::to_string(b->getId()) + " of entry 1 is not a material"},
        {"entry 0 above the root, replacing", [this](PackedTree& t) { t.occurrences[0] = root()->getId(); },
         true, "Invalid packed tree: an existing occurrence lies above the reused root"},
        {"entry 0 above the root, appending", [this](PackedTree& t) { t.occurrences[0] = root()->getId(); },
         false,
         "Invalid packed tree: entry 0 (" + std::to_string(root()->getId()) +
             ") is the root or one of its ancestors"},
    };
    for (const auto& row : rows) {
        PackedTree tree = newEntriesTable(2);
        row.spoil(tree);
        EXPECT_EQ(entryError([&] { createCompleteTree(tree, target, row.replaceRoot); }), row.message)
            << row.label;
        EXPECT_EQ(Scene::Testing::printScene(root()), before) << row.label;
    }
}

TEST_F(ScenePackedTreeEntries, RepackingOntoTheSameRootIsRefusedAndAnEmptiedRootIsRebuilt) {
    const PackedTree packed = getCompleteTree(a->getId(), 0);
    EXPECT_NE(entryError([&] { createCompleteTree(packed, a->getId(), true); }).find("lies in the sub-tree"),
              std::string::npos);
    EXPECT_EQ(items(getChildren(a->getId())), std::vector<std::uint32_t>({b->getId(), c->getId()}));

    deleteOccurrences(ids({b->getId(), c->getId()}));
    const std::uint32_t top = a->getId();
    const CoreI::List<std::uint32_t> built = createCompleteTree(packed, top, true);
    ASSERT_EQ(built.size(), 4u);
    EXPECT_EQ(built[0], top);
    const PackedTree rebuilt = getCompleteTree(top, 0);
    EXPECT_EQ(items(rebuilt.parents), items(packed.parents));
    EXPECT_EQ(rebuilt.names[1].str(), "B");
    EXPECT_EQ(rebuilt.names[2].str(), "D");
    EXPECT_EQ(rebuilt.names[3].str(), "C");
    EXPECT_EQ(items(rebuilt.visibles), items(packed.visibles));
    // New occurrences (a released identifier may be handed out again).
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(Scene::getOccurrence(built[i])->getParent()->getId(),
                  built[static_cast<std::size_t>(packed.parents[i])])
            << i;
    EXPECT_EQ(a->getChildCount(), 2);
}

TEST_F(ScenePackedTreeEntries, WithoutReplacingTheTopIsAppendedUnderTheRoot) {
    PackedTree tree = newEntriesTable(2);
    tree.names[0] = CoreI::String("Top");
    tree.names[1] = CoreI::String("Below");
    const CoreI::List<std::uint32_t> built = createCompleteTree(tree, a->getId(), false);
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(a->getLastChild()->getId(), built[0]);
    EXPECT_EQ(Scene::getOccurrence(built[1])->getParent()->getId(), built[0]);
    EXPECT_EQ(a->getChildCount(), 3);
}

} // namespace
} // namespace Ormel::SceneI::Testing
