// Part geometry and transforms through the scene entries.

#include "Geom/GeomI/GeomConversions.h"
#include "Geom/Matrix4.h"
#include "Scene/SceneI/SceneApiTestSupport.h"
#include "Scene/SceneTestSupport.h"

namespace Ormel::SceneI::Testing {
namespace {

using Scene::Occurrence;

class ScenePartEntries : public Scene::Testing::SceneSession {};

TEST_F(ScenePartEntries, IndexedTransformsRoundTripUnchanged) {
    Geom::Matrix4 moved;
    moved.m[3] = 4;
    Scene::Part* identity = givePart(child(root(), "A"), nullptr);
    Scene::Part* first = givePart(child(root(), "B"), nullptr);
    Scene::Part* second = givePart(child(root(), "C"), nullptr);
    first->setTransform(moved);
    second->setTransform(moved);
    const auto parts = ids({root()->getId(), identity->getId(), first->getId(), second->getId()});
    const GetPartsTransformsIndexedResult indexed = getPartsTransformsIndexed(parts);
    EXPECT_EQ(items(indexed.indices), std::vector<std::int32_t>({-1, 0, 1, 2}));
    ASSERT_EQ(indexed.transforms.size(), 3u);
    setPartsTransformsIndexed(parts, indexed.indices, indexed.transforms);
    EXPECT_TRUE(identity->getTransform().isIdentity());
    EXPECT_EQ(first->getTransform().m[3], 4);
    EXPECT_EQ(second->getTransform().m[3], 4);

    // Out-of-range indices leave their part alone; unequal lengths change nothing.
    setPartsTransformsIndexed(ids({first->getId()}), CoreI::List<std::int32_t>({3}), indexed.transforms);
    EXPECT_EQ(first->getTransform().m[3], 4);
    EXPECT_EQ(entryError([&] {
                  setPartsTransformsIndexed(parts, CoreI::List<std::int32_t>({0}), indexed.transforms);
              }),
              "parts and indices must have the same size");
    // Fewer matrices than parts fails before any change.
    CoreI::List<GeomI::Matrix4> one;
    one.allocate(1);
    one[0] = GeomI::toInterface(Geom::Matrix4());
    EXPECT_NE(entryError([&] {
                  setPartsTransforms(ids({first->getId(), second->getId()}), one);
              }),
              "no error");
    EXPECT_EQ(first->getTransform().m[3], 4);
}

TEST_F(ScenePartEntries, CreatePartsFromMeshesChecksEveryOccurrenceFirst) {
    Occurrence* a = child(root(), "A");
    Occurrence* b = child(root(), "B");
    const std::uint32_t mesh = makeCountedMesh(1, 0)->getId();
    EXPECT_EQ(entryError([&] {
                  createPartsFromMeshes(ids({b->getId(), a->getId(), a->getId()}), ids({mesh, mesh, mesh}));
              }),
              "The occurrence " + std::to_string(a->getId()) + " already contains a component of type Part");
    EXPECT_EQ(b->getComponent(Scene::Part::typeCode, false), nullptr);
    EXPECT_EQ(entryError([&] { createPartsFromMeshes(ids({a->getId()}), ids({})); }),
              "inconsistent sizes between occurrences and meshes. The two list must have the same size "
              "(synchronized)");
    const CoreI::List<std::uint32_t> parts =
        createPartsFromMeshes(ids({a->getId(), b->getId()}), ids({mesh, 0}));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1], 0u);
    EXPECT_EQ(getPartMesh(parts[0]), mesh);
    EXPECT_EQ(items(getPartsMeshes(ids({parts[0], a->getId()}))), std::vector<std::uint32_t>({mesh, 0}));
    EXPECT_EQ(entryError([&] { createPartsFromMeshes(ids({a->getId()}), ids({mesh})); }),
              "The occurrence " + std::to_string(a->getId()) + " already contains a component of type Part");
}

TEST_F(ScenePartEntries, ShapesOfAPart) {
    Scene::Part* part = givePart(child(root(), "A"), nullptr);
    EXPECT_EQ(getPartActiveShape(part->getId()), 0u);
    EXPECT_EQ(entryError([] { getPartActiveShape(0); }), "Invalid part");
    EXPECT_EQ(entryError([&] { getPartMesh(part->getId()); }),
              "The given part (" + std::to_string(part->getId()) + ") has no tessellated shape");
    EXPECT_EQ(entryError([&] { getPartModel(part->getId()); }),
              "The given part (" + std::to_string(part->getId()) + ") has no BRep shape");
    EXPECT_EQ(listPartSubMaterials(part->getId()).size(), 0u);
    const std::uint32_t mesh = makeCountedMesh(2, 0)->getId();
    setPartMesh(part->getId(), mesh);
    EXPECT_EQ(getPartActiveShape(part->getId()), part->getTessellatedShape()->getId());
    EXPECT_EQ(getPartMesh(part->getId()), mesh);
    EXPECT_EQ(listPartSubMaterials(part->getId()).size(), 0u);
}

} // namespace
} // namespace Ormel::SceneI::Testing
