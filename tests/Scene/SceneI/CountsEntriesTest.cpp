// Counts, boxes, instances and fingerprints through the scene entries.

#include "Core/Entities/Entity.h"
#include "Scene/SceneI/SceneApiTestSupport.h"
#include "Scene/SceneTestSupport.h"

#include <map>

namespace Ormel::SceneI::Testing {
namespace {

using Scene::Occurrence;

class SceneCountEntries : public Scene::Testing::SceneSession {};

TEST_F(SceneCountEntries, InstancesOfOnePartCountPerOccurrenceOrOnce) {
    // The prototype lies outside the counted sub-trees.
    Occurrence* prototype = child(nullptr, "Prototype");
    givePart(prototype, makeCountedMesh(10, 2));
    Occurrence* first = child(root(), "First", prototype);
    Occurrence* second = child(root(), "Second", prototype);
    const auto counted = ids({first->getId(), second->getId()});
    EXPECT_EQ(getPolygonCount(counted, false, false, false), 24u);
    EXPECT_EQ(getPolygonCount(counted, true, false, false), 28u);
    EXPECT_EQ(getPolygonCount(counted, false, true, false), 12u);
    second->setVisible(Core::InheritableBool::False);
    EXPECT_EQ(getPolygonCount(counted, false, false, false), 12u);
    EXPECT_EQ(getPolygonCount(counted, false, false, true), 24u);
    // Identifiers of no occurrence are dropped: nothing left counts the whole scene.
    EXPECT_EQ(getPolygonCount(ids({999999}), false, false, true), 24u);
    EXPECT_EQ(getVertexCount(counted, false, true, false), 8u);

    const GetSubTreeStatsResult stats = getSubTreeStats(root()->getId());
    EXPECT_EQ(stats.partCount, 1u);
    EXPECT_EQ(stats.partOccurrenceCount, 2u);
    EXPECT_EQ(stats.triangleCount, 14u);
    EXPECT_EQ(stats.triangleOccurrenceCount, 28u);
    EXPECT_EQ(stats.vertexOccurrenceCount, 2 * stats.vertexCount);
    EXPECT_EQ(items(getReferencers(prototype->getId())),
              std::vector<std::uint32_t>({second->getId(), first->getId()}));
    EXPECT_EQ(getReferencers(first->getId()).size(), 0u);
}

TEST_F(SceneCountEntries, TwoToTheThirtyTwoTrianglesAreCountedExactly) {
    Occurrence* prototype = child(nullptr, "Big");
    givePart(prototype, makeCountedMesh(1 << 20, 0));
    for (int i = 0; i < 4096; ++i)
        child(root(), "Instance", prototype);
    EXPECT_EQ(getPolygonCount(ids({root()->getId()}), false, false, false), std::uint64_t{1} << 32);
    EXPECT_EQ(getSubTreeStats(0).triangleOccurrenceCount, std::uint64_t{1} << 32);
}

TEST_F(SceneCountEntries, ChecksumOfTheTwoSmallTrees) {
    // Loose occurrences until the identifiers 3, 7 and 12 are ours.
    std::map<std::uint32_t, Occurrence*> made;
    for (int i = 0; i < 64 && made.size() < 64; ++i) {
        Occurrence* occurrence = child(nullptr, "Loose");
        made[occurrence->getId()] = occurrence;
    }
    ASSERT_TRUE(made.count(3) && made.count(7) && made.count(12)) << "identifiers taken by other entities";
    EXPECT_EQ(computeSubTreeChecksum(7).str(), "7c70" + std::string(28, '0'));
    made[12]->addChildUnsafe(made[3]);
    EXPECT_EQ(computeSubTreeChecksum(12).str(), "23a887" + std::string(26, '0'));
    made[3]->setName("Renamed");
    EXPECT_EQ(computeSubTreeChecksum(12).str(), "23a887" + std::string(26, '0'));
}

TEST_F(SceneCountEntries, BoxesOfTheGivenOccurrences) {
    Occurrence* holder = child(root(), "Holder");
    givePart(holder, makeCountedMesh(1, 0));
    const GeomI::AABB empty = getAABB(ids({}));
    EXPECT_EQ(empty.low.x, 1e12);
    EXPECT_EQ(empty.high.z, -1e12);
    const GeomI::AABB box = getAABB(ids({holder->getId(), 999999}));
    EXPECT_EQ(box.low.x, 0);
    EXPECT_EQ(box.high.y, 1);
    const GeomI::OBB obb = getOBB(ids({holder->getId()}));
    const GeomI::OBB mbb = getMBB(ids({holder->getId()}));
    EXPECT_EQ(obb.corner.x, mbb.corner.x);
    EXPECT_EQ(obb.xAxis.y, mbb.xAxis.y);
    GeomI::AABB query;
    query.low = {0.5, 0.5, -1};
    query.high = {2, 2, 1};
    EXPECT_EQ(items(findPartOccurrencesInAABB(query)), std::vector<std::uint32_t>({holder->getId()}));
    query.low = {1.5, 1.5, -1};
    EXPECT_EQ(findPartOccurrencesInAABB(query).size(), 0u);
    EXPECT_EQ(items(getPartOccurrences(0)), std::vector<std::uint32_t>({holder->getId()}));
}

} // namespace
} // namespace Ormel::SceneI::Testing
