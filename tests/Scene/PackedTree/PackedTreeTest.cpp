#include "Scene/PackedTree/PackedTreeHelper.h"

#include "ErrorMessages.h"
#include "Scene/Traversal/RandomScenes.h"

#include <cstring>
#include <random>

namespace Ormel::Scene {
namespace {

using Core::InheritableBool;

PackedTreeData packSubTree(Occurrence* start, bool hideMode) {
    PackedTreeHelper helper(hideMode);
    helper.traverse(start);
    return helper.getData();
}

// The 16 doubles of each matrix, bit for bit.
std::vector<std::uint64_t> packedMatrixBits(const std::vector<Geom::Matrix4>& matrices) {
    std::vector<std::uint64_t> bits;
    for (const Geom::Matrix4& matrix : matrices)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                const double value = matrix(r, c);
                std::uint64_t word = 0;
                std::memcpy(&word, &value, sizeof word);
                bits.push_back(word);
            }
    return bits;
}

// Everything of a table but the occurrences themselves.
void expectSameTable(const PackedTreeData& a, const PackedTreeData& b) {
    EXPECT_EQ(a.parents, b.parents);
    EXPECT_EQ(a.names, b.names);
    EXPECT_EQ(a.visibles, b.visibles);
    EXPECT_EQ(a.materials, b.materials);
    EXPECT_EQ(a.transformIndices, b.transformIndices);
    EXPECT_EQ(packedMatrixBits(a.transformMatrices), packedMatrixBits(b.transformMatrices));
    EXPECT_EQ(a.customProperties, b.customProperties);
}

class PackedTreeTest : public Testing::SceneSession {};

TEST_F(PackedTreeTest, PacksEntriesInPreOrder) {
    auto* red = new Mtl::Material("red", nullptr, false);
    Occurrence* top = child(root(), "top");
    Occurrence* hidden = child(top, "hidden");
    Occurrence* shown = child(hidden, "shown");
    Occurrence* unnamed = child(top, "");
    Occurrence* prototype = child(nullptr, "prototype");
    Occurrence* instance = child(top, "instance", prototype);
    hidden->hide();
    shown->show();
    prototype->setMaterial(red);
    prototype->setVisible(InheritableBool::False);
    const Geom::Matrix4 moved = Geom::Matrix4::translation({1, 2, 3});
    hidden->setTransform(moved);
    unnamed->setTransform(moved);
    Geom::Matrix4 negativeZero;
    negativeZero(0, 1) = -0.0;
    shown->setTransform(negativeZero);
    top->addUserProperty("quoted", Core::StringProperty::typeCode)
        .setValueAsString(Core::StringProperty::toString("say \"hi\" \\ bye"), true, true);

    PackedTreeData hide = packSubTree(top, true);
    EXPECT_EQ(hide.occurrences, (std::vector<Occurrence*>{top, hidden, shown, unnamed, instance}));
    EXPECT_EQ(hide.parents, (std::vector<std::int32_t>{-1, 0, 1, 0, 0}));
    EXPECT_EQ(hide.names[3], "Occurrence " + std::to_string(unnamed->getId()));
    EXPECT_EQ(hide.materials, (std::vector<Mtl::Material*>{nullptr, nullptr, nullptr, nullptr, red}));
    // The nearest explicit value on the path wins; never "inherited".
    EXPECT_EQ(hide.visibles, (std::vector<InheritableBool>{InheritableBool::True, InheritableBool::False,
                                                           InheritableBool::True, InheritableBool::True,
                                                           InheritableBool::False}));
    // Equal matrices are not shared; a negative zero is not the identity.
    EXPECT_EQ(hide.transformIndices, (std::vector<std::int32_t>{0, 1, 2, 3, 0}));
    ASSERT_EQ(hide.transformMatrices.size(), 4u);
    EXPECT_EQ(packedMatrixBits({hide.transformMatrices[1], hide.transformMatrices[3]}),
              packedMatrixBits({moved, moved}));
    EXPECT_EQ(hide.customProperties[0], (PackedTreeData::CustomProperties{{"quoted", "say \"hi\" \\ bye"}}));

    PackedTreeData inherited = packSubTree(top, false);
    EXPECT_EQ(inherited.visibles, (std::vector<InheritableBool>{InheritableBool::Inherited, InheritableBool::False,
                                                                InheritableBool::True, InheritableBool::Inherited,
                                                                InheritableBool::False}));
    // The index slots are gone after the walk.
    for (Occurrence* occurrence : inherited.occurrences)
        EXPECT_EQ(occurrence->getUserDataBlock(), nullptr);

    PackedTreeData single = packSubTree(shown, true);
    EXPECT_EQ(single.parents, (std::vector<std::int32_t>{-1}));
    EXPECT_EQ(single.transformMatrices.size(), 2u);
}

TEST_F(PackedTreeTest, RandomTreeRebuiltIntoItsOwnRootPacksTheSame) {
    std::mt19937 random(41);
    std::vector<Mtl::Material*> materials{new Mtl::Material("m0", nullptr, false),
                                          new Mtl::Material("m1", nullptr, false)};
    for (bool hideMode : {true, false}) {
        Occurrence* top = child(root(), "top");
        std::vector<Occurrence*> nodes = Testing::randomTree(top, random, 120, materials);
        for (std::size_t i = 0; i < nodes.size(); i += 7)
            nodes[i]->addUserProperty("note", Core::StringProperty::typeCode)
                .setValueAsString(Core::StringProperty::toString("n\\\"" + std::to_string(i)), true, true);
        PackedTreeData first = packSubTree(top, hideMode);
        PackedTreeData building = first;
        ASSERT_EQ(building.buildOccurrences(top), top);
        ASSERT_EQ(building.occurrences.size(), first.occurrences.size());
        EXPECT_EQ(building.occurrences[0], top);

        PackedTreeData second = packSubTree(top, hideMode);
        EXPECT_EQ(second.occurrences, building.occurrences);
        expectSameTable(first, second);
        top->destroyIfRequested(Core::Entity::deletion);
    }
}

TEST_F(PackedTreeTest, BuildsANewTopOrIntoExistingOccurrences) {
    Occurrence* source = child(root(), "source");
    child(source, "a");
    child(child(source, "b"), "c");
    PackedTreeData table = packSubTree(source, true);
    for (Occurrence*& occurrence : table.occurrences)
        occurrence = nullptr;
    Occurrence* top = table.buildOccurrences(nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getParent(), nullptr);
    EXPECT_NE(top, source);
    root()->addChildUnsafe(top);
    expectSameTable(packSubTree(top, true), packSubTree(source, true));

    // An existing entry without a parent hands its children, values and
    // components to the reused root, which loses its own.
    Occurrence* target = child(root(), "target");
    child(target, "old child");
    Occurrence* prototype = child(nullptr, "prototype");
    target->setPrototype(prototype);
    createPart(target);
    Occurrence* donor = child(root(), "donor");
    Occurrence* donated = child(donor, "donated");
    donor->setTransform(Geom::Matrix4::translation({4, 0, 0}));
    Part* part = createPart(donor);
    PackedTreeData anchored;
    anchored.addEntry(donor, -1, InheritableBool::Inherited, nullptr, Geom::Matrix4(), {});
    anchored.addEntry(nullptr, 0, InheritableBool::True, nullptr, Geom::Matrix4(), {{"k", "v"}});
    anchored.names[1] = "added";
    EXPECT_EQ(anchored.buildOccurrences(target), target);
    EXPECT_EQ(target->getPrototype(), nullptr);
    EXPECT_EQ(packedMatrixBits({target->getTransform()}), packedMatrixBits({Geom::Matrix4::translation({4, 0, 0})}));
    EXPECT_EQ(target->getComponent(TypeCode::Part, false), part);
    EXPECT_EQ(donor->getFirstComponent(), nullptr);
    ASSERT_EQ(target->getChildCount(), 2);
    EXPECT_EQ(target->getFirstChild(), donated);
    EXPECT_EQ(target->getLastChild()->getName(), "added");
    EXPECT_EQ(donor->getChildCount(), 0);
    EXPECT_EQ(anchored.occurrences[1], target->getLastChild());
}

TEST_F(PackedTreeTest, RefusesBadTablesWithoutChangingAnything) {
    Occurrence* target = child(root(), "target");
    child(target, "a");
    child(child(target, "b"), "c");
    target->getFirstChild()->setTransform(Geom::Matrix4::translation({1, 0, 0}));
    const PackedTreeData good = packSubTree(target, true);
    ASSERT_EQ(good.size(), 4u);

    const std::string parentText = "invalid value in parent array or random access vectors has not been created";
    struct BadPackedTable {
        const char* what;
        std::function<void(PackedTreeData&)> spoil;
        std::string message;
    };
    const std::vector<BadPackedTable> cases{
        {"short list", [](PackedTreeData& t) { t.names.pop_back(); },
         "Invalid packed tree: the lists have different lengths"},
        {"forward parent", [](PackedTreeData& t) { t.parents[1] = 3; }, parentText},
        {"own parent", [](PackedTreeData& t) { t.parents[2] = 2; }, parentText},
        {"parent out of range", [](PackedTreeData& t) { t.parents[3] = 40; }, parentText},
        {"negative matrix", [](PackedTreeData& t) { t.transformIndices[3] = -1; }, "invalid matrix index"},
        {"matrix out of range", [](PackedTreeData& t) { t.transformIndices[2] = 2; },
         "invalid matrix index or random access vectors has not been created"},
        {"second top", [](PackedTreeData& t) { t.parents[3] = -1; }, "Invalid packed tree: more than one top entry"},
        {"root above the reused root", [this](PackedTreeData& t) { t.occurrences[0] = root(); },
         "Invalid packed tree: an existing occurrence lies above the reused root"},
        {"bad visibility", [](PackedTreeData& t) { t.visibles[1] = InheritableBool(InheritableBool::Code(7)); },
         "Invalid packed tree: invalid visibility"},
    };
    const std::string before = Testing::printScene(root());
    for (const BadPackedTable& bad : cases) {
        SCOPED_TRACE(bad.what);
        PackedTreeData table = good;
        bad.spoil(table);
        EXPECT_EQ(Tests::messageOf([&] { table.buildOccurrences(target); }), bad.message);
        EXPECT_EQ(Testing::printScene(root()), before);
    }
}

} // namespace
} // namespace Ormel::Scene
