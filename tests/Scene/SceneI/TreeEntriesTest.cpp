// Building, moving and naming occurrences through the scene entries.

#include "Geom/Matrix4.h"
#include "Scene/SceneI/SceneApiTestSupport.h"
#include "Scene/SceneTestSupport.h"

namespace Ormel::SceneI::Testing {
namespace {

using Scene::Occurrence;

class SceneTreeEntries : public Scene::Testing::SceneSession {
protected:
    Occurrence* make(const char* name, Occurrence* parent) {
        return Scene::getOccurrence(
            createOccurrence(CoreI::String(name), parent != nullptr ? parent->getId() : 0));
    }
};

TEST_F(SceneTreeEntries, CreateOccurrenceWithoutParentStaysOutsideTheTree) {
    Occurrence* loose = Scene::getOccurrence(createOccurrence(CoreI::String(""), 0));
    ASSERT_NE(loose, nullptr);
    EXPECT_FALSE(loose->isNameSet());
    EXPECT_EQ(getParent(loose->getId()), 0u);
    EXPECT_EQ(getChildren(root()->getId()).size(), 0u);
    // A non-zero parent that names no occurrence is refused, not ignored.
    EXPECT_EQ(entryError([] { createOccurrence(CoreI::String("x"), 999999); }),
              "The given identifier (999999) is not a valid occurrence");
}

TEST_F(SceneTreeEntries, SetParentRefusesAnUnknownParentAndDetachesWithZero) {
    Occurrence* a = make("A", root());
    Occurrence* b = make("B", a);
    EXPECT_EQ(entryError([&] { setParent(b->getId(), 999999, false, 0); }),
              "The given identifier (999999) is not a valid occurrence");
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(entryError([&] { setParent(a->getId(), b->getId(), false, 0); }),
              "Can't move an occurrence in descendants or self");
    EXPECT_EQ(entryError([&] { setParent(a->getId(), a->getId(), false, 0); }),
              "Can't move an occurrence in descendants or self");
    EXPECT_EQ(entryError([&] { setParent(root()->getId(), a->getId(), false, 0); }),
              "The parent of the root occurrence could not be changed");
    Occurrence* c = make("C", root());
    EXPECT_EQ(entryError([&] { setParent(b->getId(), root()->getId(), false, a->getId()); }), "no error");
    Occurrence* d = make("D", a);
    EXPECT_EQ(entryError([&] { setParent(c->getId(), root()->getId(), false, d->getId()); }),
              "The insertBefore occurrence must be a child of the parent");
    setParent(c->getId(), root()->getId(), false, a->getId());
    EXPECT_EQ(items(getChildren(root()->getId())),
              std::vector<std::uint32_t>({b->getId(), c->getId(), a->getId()}));
    setParent(b->getId(), 0, false, 0);
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST_F(SceneTreeEntries, DeleteOccurrencesHoldingTheRootChangesNothing) {
    Occurrence* a = make("A", root());
    EXPECT_EQ(entryError([&] {
                  deleteOccurrences(ids({a->getId(), root()->getId()}));
              }),
              "Can't delete root occurrence.");
    EXPECT_EQ(a->getParent(), root());
    deleteOccurrences(ids({a->getId()}));
    EXPECT_EQ(root()->getChildCount(), 0);
}

TEST_F(SceneTreeEntries, MoveOccurrencesKeepsEveryGlobalMatrix) {
    Occurrence* left = make("Left", root());
    Occurrence* right = make("Right", root());
    Occurrence* moved = make("Moved", left);
    Occurrence* other = make("Other", left);
    Geom::Matrix4 shift;
    shift.m[3] = 5;
    left->setTransform(shift);
    Geom::Matrix4 turn;
    turn.m[0] = 0, turn.m[1] = -1, turn.m[4] = 1, turn.m[5] = 0, turn.m[7] = 2;
    right->setTransform(turn);
    const Geom::Matrix4 before = moved->getGlobalMatrix();
    const Geom::Matrix4 otherBefore = other->getGlobalMatrix();
    moveOccurrences(ids({moved->getId(), other->getId(), root()->getId()}), right->getId());
    EXPECT_EQ(moved->getParent(), right);
    EXPECT_EQ(other->getParent(), right);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(moved->getGlobalMatrix().m[i], before.m[i], 1e-12) << i;
        EXPECT_NEAR(other->getGlobalMatrix().m[i], otherBefore.m[i], 1e-12) << i;
    }
    EXPECT_EQ(root()->getParent(), nullptr);
}

TEST_F(SceneTreeEntries, LongNamesAreCutAtTheirOwnerOnACharacterBoundary) {
    Occurrence* prototype = make("abcdefg", nullptr);
    Occurrence* instance = new Occurrence(prototype);
    root()->addChildUnsafe(instance);
    make("abc", root());
    // "é" is two bytes: a cut after byte 3 would split it.
    Occurrence* accented = make("ab\xc3\xa9z", root());
    renameLongOccurrenceName(3);
    EXPECT_EQ(instance->getName(), "abc");
    EXPECT_FALSE(instance->isNameSet());
    EXPECT_EQ(prototype->getName(), "abc");
    EXPECT_EQ(accented->getName(), "ab");
    EXPECT_EQ(entryError([] { renameLongOccurrenceName(0); }),
              "Invalid maximum length 0: it must be at least 1");
}

TEST_F(SceneTreeEntries, ShowOnlyLeavesOnlyTheSubTreeVisible) {
    Occurrence* a = make("A", root());
    Occurrence* b = make("B", root());
    Occurrence* c = make("C", b);
    showOnly(b->getId());
    EXPECT_FALSE(getGlobalVisibility(a->getId()));
    EXPECT_TRUE(getGlobalVisibility(c->getId()));
    hide(root()->getId());
    EXPECT_FALSE(getGlobalVisibility(c->getId()));
    EXPECT_EQ(b->getVisible(), Core::InheritableBool::Inherited);
}

TEST_F(SceneTreeEntries, EmptyAssembliesGoAndPartsStay) {
    Occurrence* assembly = make("Assembly", root());
    make("Leaf1", assembly);
    make("Leaf2", assembly);
    Occurrence* kept = make("Kept", root());
    givePart(make("Geometry", kept), makeCountedMesh(1, 0));
    deleteEmptyOccurrences(0);
    EXPECT_EQ(items(getChildren(root()->getId())), std::vector<std::uint32_t>({kept->getId()}));
    EXPECT_EQ(kept->getChildCount(), 1);
}

TEST_F(SceneTreeEntries, FromSelectionPlacesTheNewOccurrenceUnderTheCommonParent) {
    Occurrence* a = make("A", root());
    Occurrence* b = make("B", a);
    Geom::Matrix4 shift;
    shift.m[11] = 3;
    a->setTransform(shift);
    const Geom::Matrix4 before = b->getGlobalMatrix();
    Occurrence* group =
        Scene::getOccurrence(createOccurrenceFromSelection(CoreI::String("G"), ids({b->getId()}), 0));
    EXPECT_EQ(group->getParent(), a);
    EXPECT_EQ(b->getParent(), group);
    EXPECT_NEAR(b->getGlobalMatrix().m[11], before.m[11], 1e-12);
    EXPECT_EQ(
        entryError([&] { createOccurrenceFromSelection(CoreI::String("R"), ids({root()->getId()}), 0); }),
        "Can't create occurrence from selection containing Root");
}

} // namespace
} // namespace Ormel::SceneI::Testing

namespace Ormel::SceneI::Testing {
namespace {

TEST_F(SceneTreeEntries, TextOccurrenceHoldsOneQuadranglePerCharacterAndItsMaterial) {
    CoreI::ColorAlpha white(1, 1, 1, 1);
    Occurrence* text = Scene::getOccurrence(
        createOccurrenceFromText(CoreI::String("AB"), CoreI::String("RideRedo"), 64, white));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getName(), "AB");
    EXPECT_EQ(text->getParent(), nullptr);
    EXPECT_NE(text->getMaterial(), nullptr);
    const auto* part = static_cast<Scene::Part*>(text->getComponent(Scene::Part::typeCode, false));
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->getTessellatedShape(), nullptr);
    const Polygonal::Mesh* mesh = part->getTessellatedShape()->getMesh();
    ASSERT_NE(mesh, nullptr);
    // Two triangles per character.
    EXPECT_EQ(mesh->triangleCount() + 2 * mesh->quadrangleCount(), 4);
}

} // namespace
} // namespace Ormel::SceneI::Testing
