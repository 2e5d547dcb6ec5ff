// Local and global matrices, rotations and mirrored copies through the
// scene entries.

#include "Geom/GeomI/GeomConversions.h"
#include "Geom/Matrix4.h"
#include "Scene/SceneI/SceneApiTestSupport.h"
#include "Scene/SceneTestSupport.h"

#include <cmath>

namespace Ormel::SceneI::Testing {
namespace {

using Scene::Occurrence;

Geom::Matrix4 translationBy(double x, double y, double z) {
    return Geom::Matrix4::translation({x, y, z});
}

void expectMatrixNear(const Geom::Matrix4& actual, const Geom::Matrix4& expected) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-12) << "entry " << i;
}

Geom::Matrix4 localOf(const Occurrence* occurrence) {
    return GeomI::toEngine(getLocalMatrix(occurrence->getId()));
}

class SceneTransformEntries : public Scene::Testing::SceneSession {};

TEST_F(SceneTransformEntries, MatricesComposeInTheParentsFrame) {
    Occurrence* parent = child(root(), "P");
    Occurrence* leaf = child(parent, "L");
    setLocalMatrix(idOf(parent), GeomI::toInterface(translationBy(0, 0, 5)));
    setLocalMatrix(idOf(leaf), GeomI::toInterface(translationBy(1, 0, 0)));
    // A scale after the translation scales the translation too: M x L, not L x M.
    Geom::Matrix4 scale;
    scale.m[0] = 2;
    applyTransformation(idOf(leaf), GeomI::toInterface(scale));
    expectMatrixNear(localOf(leaf), scale * translationBy(1, 0, 0));
    expectMatrixNear(GeomI::toEngine(getGlobalMatrix(idOf(leaf))),
                     translationBy(0, 0, 5) * scale * translationBy(1, 0, 0));

    // A quarter turn about z maps x to y, the translation included: the
    // origin, at (2, 0, 0) before, goes to (0, 2, 0), and (1, 0, 0), at
    // (4, 0, 0), to (0, 4, 0).
    rotate(idOf(leaf), GeomI::Point3{0, 0, 1}, 90);
    const Geom::Point3 origin = localOf(leaf).transformPoint({0, 0, 0});
    const Geom::Point3 mapped = localOf(leaf).transformPoint({1, 0, 0});
    EXPECT_NEAR(origin.x, 0, 1e-12);
    EXPECT_NEAR(origin.y, 2, 1e-12);
    EXPECT_NEAR(mapped.x, 0, 1e-12);
    EXPECT_NEAR(mapped.y, 4, 1e-12);
    const Geom::Matrix4 before = localOf(leaf);
    EXPECT_EQ(entryError([&] { rotate(idOf(leaf), GeomI::Point3{0, 0, 0}, 90); }), "malformed rotation axis");
    expectMatrixNear(localOf(leaf), before);

    EXPECT_EQ(entryError([] { getLocalMatrix(0); }), "invalid occurrence");
    EXPECT_EQ(entryError([] { setLocalMatrix(0, GeomI::toInterface(Geom::Matrix4())); }),
              "invalid occurrence");
}

TEST_F(SceneTransformEntries, InstancesReadTheirPrototypesMatrixUntilSet) {
    Occurrence* prototype = child(nullptr, "P");
    prototype->setTransform(translationBy(0, 7, 0));
    Occurrence* instance = child(root(), "I", prototype);
    expectMatrixNear(localOf(instance), translationBy(0, 7, 0));
    setLocalMatrix(idOf(instance), GeomI::toInterface(translationBy(1, 1, 1)));
    expectMatrixNear(localOf(instance), translationBy(1, 1, 1));
    expectMatrixNear(prototype->getTransform(), translationBy(0, 7, 0));
}

TEST_F(SceneTransformEntries, SymmetryCopiesUnderTheMainRoot) {
    Occurrence* assembly = child(root(), "Asm");
    assembly->setTransform(translationBy(0, 0, 2));
    Occurrence* source = child(assembly, "Wheel");
    source->setTransform(translationBy(1, 2, 3));
    child(source, "Rim");

    createSymmetry(ids({idOf(source), 0, idOf(root())}), 2);
    const std::vector<Occurrence*> top = root()->getChildren();
    ASSERT_EQ(top.size(), 2u);
    Occurrence* copy = top[1];
    EXPECT_EQ(copy->getName(), "Wheel_Sym");
    EXPECT_EQ(copy->getPrototype(), source);
    EXPECT_EQ(copy->getChildCount(), 1);
    // The global matrix with its third row negated.
    expectMatrixNear(copy->getTransform(), Geom::Matrix4::scaling3(1, 1, -1) * translationBy(1, 2, 5));
    EXPECT_TRUE(copy->getTransform().isIndirect());

    EXPECT_EQ(entryError([&] { createSymmetry(ids({idOf(source)}), 3); }),
              "invalid value 3 for enum type Geom.Plane");
    EXPECT_EQ(root()->getChildCount(), 2);
}

} // namespace
} // namespace Ormel::SceneI::Testing
