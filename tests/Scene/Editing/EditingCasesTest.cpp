// The editing operations on small hand-built scenes whose results are
// worked out by hand: moves, collapses, pivots, mirrors and part merges.

#include "Scene/Animation/AnimPropertyBinder.h"
#include "Scene/Animation/Animation.h"
#include "Scene/Editing/EditingTestSupport.h"

#include "Scene/Editing/Pivots.h"
#include "Scene/Editing/TreeRestructuring.h"
#include "Scene/Traversal/RandomScenes.h"
#include "ErrorMessages.h"

#include <cmath>

namespace Ormel::Scene {
namespace {

using Testing::meshPart;
using Testing::nearlyEqual;

constexpr double editingQuarterTurn = 1.5707963267948966;

Geom::Point3 translationOf(const Geom::Matrix4& matrix) {
    return matrix.transformPoint({0, 0, 0});
}

class EditingCasesTest : public Testing::SceneSession {};

TEST_F(EditingCasesTest, MovingKeepsThePlaceAndTheVisibilityAndRefusesCycles) {
    Occurrence* parent = child(root(), "parent");
    parent->setTransform(Geom::Matrix4::translation({5, 0, 0}));
    Occurrence* hidden = child(root(), "hidden");
    hidden->setVisible(Core::InheritableBool::False);
    Occurrence* moved = child(hidden, "moved");
    moved->setTransform(Geom::Matrix4::translation({1, 0, 0}));
    moveOccurrence(moved, parent, nullptr);
    EXPECT_TRUE(nearlyEqual(moved->getTransform(), Geom::Matrix4::translation({-4, 0, 0})));
    EXPECT_EQ(moved->getVisible(), Core::InheritableBool::False);
    EXPECT_EQ(moved->getParent(), parent);

    Occurrence* below = child(moved, "below");
    const Geom::Matrix4 before = parent->getTransform();
    EXPECT_EQ(Tests::messageOf([&] { moveOccurrence(parent, below, nullptr); }),
              "Cannot add occurrence " + std::to_string(parent->getId()) + " under its own descendant " +
                  std::to_string(below->getId()));
    EXPECT_TRUE(nearlyEqual(parent->getTransform(), before));
}

TEST_F(EditingCasesTest, CompressCollapsesSingleChildAssembliesAndDropsEmptyOnes) {
    Occurrence* a = child(root(), "A");
    Occurrence* b = child(a, "B");
    Occurrence* c = child(b, "C");
    meshPart(c);
    child(a, "empty");
    Occurrence* keptPart = child(a, "part");
    meshPart(keptPart);
    child(keptPart, "under a part");
    EXPECT_EQ(compress(a), a);
    std::vector<std::string> names;
    for (Occurrence* left : a->getChildren())
        names.push_back(left->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"part", "C"}));
    EXPECT_EQ(c->getParent(), a);
}

TEST_F(EditingCasesTest, RakeKeepingInstancesLiftsPartsAndDropsEmptyAssemblies) {
    Occurrence* prototype = new Occurrence("prototype", nullptr);
    meshPart(prototype);
    Occurrence* r = child(root(), "R");
    Occurrence* assembly = child(r, "assembly");
    Occurrence* deep = child(assembly, "deep");
    Occurrence* instance = child(deep, "instance", prototype);
    rake(r, true);
    EXPECT_EQ(instance->getParent(), r);
    EXPECT_EQ(instance->getPrototype(), prototype);
    EXPECT_EQ(r->getChildCount(), 1);
}

TEST_F(EditingCasesTest, MergeChildPartsGroupsByVisibilityInKeyOrder) {
    Occurrence* o = child(root(), "O");
    for (const char* name : {"first", "second", "hidden"}) {
        Occurrence* member = child(o, name);
        meshPart(member, {double(o->getChildCount()), 0, 0});
    }
    o->getLastChild()->setVisible(Core::InheritableBool::False);
    mergeChildParts(o, MergeHiddenPartsMode::MergeSeparately, false);
    ASSERT_EQ(o->getChildCount(), 2);
    EXPECT_EQ(o->getFirstChild()->getName(), "hidden");
    EXPECT_EQ(o->getFirstChild()->getVisible(), Core::InheritableBool::False);
    EXPECT_EQ(o->getLastChild()->getName(), "first");
    EXPECT_EQ(o->getLastChild()->getVisible(), Core::InheritableBool::True);
    auto* merged = dynamic_cast<Part*>(o->getLastChild()->getComponent(TypeCode::Part, false));
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->getTessellatedShape()->getMesh()->triangleCount(), 2);
}

TEST_F(EditingCasesTest, TransferMaterialsMovesTheAssemblyMaterialOntoItsParts) {
    auto* paint = new Mtl::Material("paint", nullptr, true);
    Occurrence* assembly = child(root(), "assembly");
    assembly->setMaterial(paint);
    Occurrence* part = child(assembly, "part");
    meshPart(part);
    transferMaterialsToParts(assembly);
    EXPECT_EQ(part->getMaterial(), paint);
    EXPECT_TRUE(part->isMaterialSet());
    EXPECT_EQ(assembly->getMaterial(), nullptr);
    EXPECT_TRUE(assembly->isMaterialSet());
}

TEST_F(EditingCasesTest, ThePivotMovesToTheBoxCentreWithTheOccurrenceAxes) {
    // Parent turned a quarter about z at (1, 2, 3); X turned a quarter about
    // x at (4, 0, 0); X's geometry spans a box centred on (1, 2, 5) in the
    // parent's frame.
    Occurrence* parent = child(root(), "parent");
    parent->setTransform(Geom::Matrix4::translation({1, 2, 3}) * Geom::Matrix4::rotation(editingQuarterTurn, {0, 0, 1}));
    Occurrence* x = child(parent, "X");
    const Geom::Matrix4 axes = Geom::Matrix4::rotation(editingQuarterTurn, {1, 0, 0});
    x->setTransform(Geom::Matrix4::translation({4, 0, 0}) * axes);
    Part* part = createPart(x);
    auto* mesh = new Polygonal::StaticMesh();
    mesh->editVertices() = {{-4, 4, -3}, {-2, 6, -1}, {-3, 5, -2}};
    mesh->editTriangles() = {{0, 1, 2}};
    new TessellatedShape(part, mesh);
    const auto before = Testing::displayedVertices(root());

    movePivotToBoxCentre(x);
    const Geom::Point3 origin = translationOf(x->getTransform());
    EXPECT_NEAR(origin.x, 1, 1e-9);
    EXPECT_NEAR(origin.y, 2, 1e-9);
    EXPECT_NEAR(origin.z, 5, 1e-9);
    EXPECT_TRUE(nearlyEqual(Geom::Matrix4::translation({-1, -2, -5}) * x->getTransform(), axes));
    EXPECT_EQ(Testing::compareDisplayed(before, Testing::displayedVertices(root())), "");
}

TEST_F(EditingCasesTest, SetPivotCompensatesChildrenAndEveryInstance) {
    Occurrence* x = child(root(), "X");
    x->setTransform(Geom::Matrix4::translation({5, 0, 0}));
    Occurrence* inner = child(x, "inner");
    setPivot(x, Geom::Matrix4());
    EXPECT_TRUE(nearlyEqual(x->getTransform(), Geom::Matrix4()));
    EXPECT_TRUE(nearlyEqual(inner->getTransform(), Geom::Matrix4::translation({5, 0, 0})));

    Occurrence* prototype = new Occurrence("prototype", nullptr);
    meshPart(prototype);
    Occurrence* first = child(root(), "first", prototype);
    Occurrence* second = child(root(), "second", prototype);
    second->setTransform(Geom::Matrix4::translation({0, 3, 0}));
    const auto before = Testing::displayedVertices(root());
    setPivot(first, Geom::Matrix4::translation({1, 1, 1}));
    EXPECT_TRUE(nearlyEqual(first->getTransform(), Geom::Matrix4::translation({1, 1, 1})));
    EXPECT_TRUE(nearlyEqual(second->getTransform(), Geom::Matrix4::translation({1, 4, 1})));
    EXPECT_EQ(Testing::compareDisplayed(before, Testing::displayedVertices(root())), "");
}

TEST_F(EditingCasesTest, ResetTransformPushesTheFrameIntoTheGeometry) {
    Occurrence* assembly = child(root(), "assembly");
    assembly->setTransform(Geom::Matrix4::translation({1, 2, 3}));
    Occurrence* holder = child(assembly, "part");
    Part* part = meshPart(holder);
    const auto before = Testing::displayedVertices(root());
    resetTransform(assembly, Geom::Matrix4(), true, true, Geom::Matrix4());
    EXPECT_TRUE(nearlyEqual(assembly->getTransform(), Geom::Matrix4()));
    EXPECT_TRUE(nearlyEqual(holder->getTransform(), Geom::Matrix4()));
    EXPECT_TRUE(nearlyEqual(part->getTransform(), Geom::Matrix4::translation({1, 2, 3})));
    EXPECT_EQ(Testing::compareDisplayed(before, Testing::displayedVertices(root())), "");

    // A shared prototype is not detached: only M lands on its transform.
    Occurrence* prototype = new Occurrence("prototype", nullptr);
    Occurrence* first = child(root(), "first", prototype);
    child(root(), "second", prototype);
    resetTransform(first, Geom::Matrix4(), true, true, Geom::Matrix4::translation({0, 0, 7}));
    EXPECT_EQ(first->getPrototype(), prototype);
    EXPECT_TRUE(nearlyEqual(first->getTransform(), Geom::Matrix4::translation({0, 0, 7})));
}

// An animated occurrence keeps its frame: the accumulated matrix lands on
// its transform, on its animation's keys and on the animation's rest value.
TEST_F(EditingCasesTest, ResetTransformMovesTheKeysOfAnAnimatedOccurrence) {
    Occurrence* assembly = child(root(), "assembly");
    assembly->setTransform(Geom::Matrix4::translation({1, 2, 3}));
    Occurrence* moving = child(assembly, "moving");
    Animation* animation = AnimationLibrary::scene().createAnimation("Slide", "");
    auto* binder = dynamic_cast<AnimPropertyBinderMatrix4*>(animation->getOrCreateBinder(moving, "Transform"));
    ASSERT_NE(binder, nullptr);
    AnimChannelMatrix4* channel = binder->getMatrixChannel();
    channel->getTranslation()->addKeyframes(0, {0, 0, 0}, 1);
    channel->getTranslation()->addKeyframes(100, {10, 0, 0}, 1);

    resetTransform(assembly, Geom::Matrix4(), true, true, Geom::Matrix4());
    EXPECT_TRUE(nearlyEqual(assembly->getTransform(), Geom::Matrix4()));
    EXPECT_TRUE(nearlyEqual(moving->getTransform(), Geom::Matrix4::translation({1, 2, 3})));
    EXPECT_TRUE(nearlyEqual(channel->matrixAt(0), Geom::Matrix4::translation({1, 2, 3})));
    EXPECT_TRUE(nearlyEqual(channel->matrixAt(100), Geom::Matrix4::translation({11, 2, 3})));
    EXPECT_TRUE(nearlyEqual(channel->getDefaultMatrix(), Geom::Matrix4::translation({1, 2, 3})));
    AnimationLibrary::scene().clear(false);
}

TEST_F(EditingCasesTest, OnlyMirroringTransformsAreBakedIntoMeshes) {
    struct MirrorCase {
        const char* label;
        Geom::Point3 scale;
        bool baked;
    };
    for (const MirrorCase& mirrorCase : {MirrorCase{"one axis", {-1, 1, 1}, true},
                                         MirrorCase{"two axes", {-1, -1, 1}, false}}) {
        Occurrence* holder = child(root(), mirrorCase.label);
        meshPart(holder);
        holder->setTransform(Geom::Matrix4::scaling(mirrorCase.scale));
        const auto before = Testing::displayedVertices(holder);
        removeSymmetryMatrices(holder);
        EXPECT_EQ(holder->getTransform().isIdentity(), mirrorCase.baked) << mirrorCase.label;
        EXPECT_EQ(Testing::compareDisplayed(before, Testing::displayedVertices(holder)), "") << mirrorCase.label;
    }
}

TEST_F(EditingCasesTest, PartMergeMovesGeometryIntoTheReceivingFrame) {
    Occurrence* target = child(root(), "target");
    Part* receiving = createPart(target);
    receiving->setTransform(Geom::Matrix4::translation({0, 0, 1}));
    Occurrence* source = child(root(), "source");
    Part* merged = meshPart(source, {1, 0, 0});
    merged->setTransform(Geom::Matrix4::translation({0, 2, 0}));
    receiving->merge({merged}, {Geom::Matrix4::translation({3, 0, 0})});
    EXPECT_EQ(merged->getTessellatedShape(), nullptr);
    EXPECT_TRUE(merged->getTransform().isIdentity());
    ASSERT_NE(receiving->getTessellatedShape(), nullptr);
    auto* mesh = dynamic_cast<Polygonal::StaticMesh*>(receiving->getTessellatedShape()->getMesh());
    ASSERT_NE(mesh, nullptr);
    // Tinv x M x P applied to (1, 0, 0): (1, 0, 0) + (0, 2, 0) + (3, 0, 0) - (0, 0, 1).
    ASSERT_EQ(mesh->triangleCount(), 1);
    const Geom::Point3 first = mesh->getVertices()[static_cast<std::size_t>(mesh->getTriangles()[0][0])];
    EXPECT_NEAR(first.x, 4, 1e-12);
    EXPECT_NEAR(first.y, 2, 1e-12);
    EXPECT_NEAR(first.z, -1, 1e-12);
}

} // namespace
} // namespace Ormel::Scene
