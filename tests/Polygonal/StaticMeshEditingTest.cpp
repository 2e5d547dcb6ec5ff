// Copying a static mesh, removing kinds of data from it and regrouping its
// polygons by material: holders and storage records follow, every per-vertex
// array stays aligned and polygons outside every range are not lost.

#include "PolygonalTestSupport.h"
#include "StaticMeshTestSupport.h"

#include "Core/Entities/CloneMap.h"
#include "Material/Material.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Joints/PlaceholderJoint.h"

#include <gtest/gtest.h>

namespace Ormel::Polygonal {
namespace {

using Indices = std::vector<std::int32_t>;

class StaticMeshEditingTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        Mtl::OrmelMaterial::instance();
        MeshSession::SetUp();
        mesh = new StaticMesh();
    }
    // The materials' ids follow their creation order.
    Mtl::Material* newMaterial(const char* name) { return new Mtl::Material(name, nullptr, false); }

    std::vector<std::array<std::int32_t, 3>> triangles() const {
        return {mesh->getTriangles().begin(), mesh->getTriangles().end()};
    }

    StaticMesh* mesh = nullptr;
    Testing::CountingReceiver receiver;
};

TEST_F(StaticMeshEditingTest, AClonedMeshOwnsCopiesOfItsHoldersAndFollowsTheSameJoints) {
    Testing::makeStrip(*mesh, 2);
    Mtl::Material* steel = newMaterial("steel");
    Testing::addRange(*mesh, steel, 0, 2).externalId = 7;
    Testing::RecordingStorage& record = Testing::addRecordHolder(*mesh, 4030);
    auto run = std::make_unique<StaticMesh::StylizedLines>(0, 1, 9);
    run->style.width = 4;
    run->style.color = {1, 1, 1, 1};
    mesh->editStylizedLines().push_back(std::move(run));
    auto* joint = new PlaceholderJoint();
    mesh->addJoint(joint, Geom::Matrix4::identity(), false);
    mesh->editJointIndices().assign(4, {});
    mesh->editJointWeights().assign(4, {1.f, 0.f, 0.f, 0.f});

    Core::CloneMap map;
    StaticMesh* copy = mesh->clone(map);
    EXPECT_EQ(copy->getVertices().size(), 4u);
    EXPECT_EQ(copy->getUVArray(0)[3].x, 3);
    EXPECT_EQ(copy->getMergedVertexCount(), 4);
    EXPECT_TRUE(copy->isChanged());
    ASSERT_EQ(copy->getDressedPolys().size(), 1u);
    EXPECT_EQ(copy->getDressedPolys()[0]->material, steel);
    EXPECT_EQ(copy->getDressedPolys()[0]->triCount, 2);
    EXPECT_EQ(copy->getDressedPolys()[0]->externalId, 0u);
    ASSERT_NE(Testing::recordOf(*copy->getAttributes()[0]), nullptr);
    EXPECT_NE(Testing::recordOf(*copy->getAttributes()[0]), &record);
    EXPECT_EQ(Testing::recordOf(*copy->getAttributes()[0])->owner, copy->getAttributes()[0].get());
    // A run without a style of its own copies the default style.
    EXPECT_EQ(copy->getStylizedLines()[0]->style.width, 1.0);
    EXPECT_EQ(copy->getStylizedLines()[0]->style.color.r, 0);
    EXPECT_EQ(copy->getStylizedLines()[0]->externalId, 0u);
    EXPECT_EQ(copy->getFollowedJoints(), std::vector<IJoint*>{joint});
    EXPECT_EQ(copy->getChangeLockCount(), 0);
}

TEST_F(StaticMeshEditingTest, RemovingThePolygonsEmptiesEveryPerVertexArray) {
    Testing::makeStrip(*mesh, 2);
    mesh->editTangents().assign(4, {1, 0, 0, 1});
    mesh->editCurvatures().assign(4, {});
    mesh->editJointIndices().assign(4, {});
    mesh->editJointWeights().assign(4, {});
    mesh->editVertexMerged() = {0, 1, 2, 1};
    mesh->setMergedVertexCount(3);
    mesh->editLinesVertices() = {{0, 0, 0}, {1, 1, 1}};
    mesh->editLines() = {{0, 1}};
    mesh->editPoints() = {{3, 3, 3}};
    Testing::addRange(*mesh, nullptr, 0, 2);
    Testing::RecordingStorage& record = Testing::addRecordHolder(*mesh, 4030);
    receiver.follow(*mesh);

    mesh->removePolygons();
    EXPECT_EQ(receiver.changed, 1);
    EXPECT_EQ(Testing::meshFault(*mesh), "");
    EXPECT_TRUE(mesh->getVertices().empty() && mesh->getTangents().empty() && mesh->getVertexColors().empty() &&
                mesh->getCurvatures().empty() && mesh->getJointIndices().empty() &&
                mesh->getJointWeights().empty() && mesh->getVertexMerged().empty() && mesh->getUVs().empty());
    EXPECT_EQ(mesh->getMergedVertexCount(), 0);
    EXPECT_TRUE(mesh->getDressedPolys().empty());
    EXPECT_EQ(mesh->getLines().size(), 1u);
    EXPECT_EQ(mesh->getPoints().size(), 1u);
    ASSERT_EQ(record.received.size(), 1u);
    EXPECT_EQ(record.received[0].triangles, (Indices{-1, -1}));
    EXPECT_EQ(record.received[0].vertices, (Indices{-1, -1, -1, -1}));
    EXPECT_EQ(record.received[0].polylines, (Indices{0}));
    EXPECT_EQ(record.received[0].lineVertices, (Indices{0, 1}));

    mesh->removeFreeEdges();
    mesh->removeFreeVertices();
    EXPECT_EQ(receiver.changed, 3);
    EXPECT_TRUE(mesh->getLines().empty() && mesh->getLinesVertices().empty() && mesh->getPoints().empty());
}

TEST_F(StaticMeshEditingTest, RemovingAnAttributeKindDropsItsHoldersQuietly) {
    struct Case {
        std::int32_t removed;
        std::vector<std::int32_t> holdersLeft;
        std::size_t rangesLeft;
    };
    const Case cases[] = {
        {4020, {4028, 4050}, 2},
        {4022, {4020, 4021, 4028, 4050}, 2},
        {4021, {4020, 4022, 6000, 4028, 4050}, 1},
        {4050, {4020, 4021, 4022, 6000, 4028}, 2},
        {4999, {4020, 4021, 4022, 6000, 4028, 4050}, 2},
    };
    Mtl::Material* steel = newMaterial("steel");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        auto* subject = new StaticMesh();
        Testing::makeStrip(*subject, 2);
        for (std::int32_t code : {4020, 4021, 4022, 6000, 4028, 4050})
            subject->editAttributes().push_back(std::make_unique<StaticMesh::Attr>(code));
        Testing::addRange(*subject, steel, 0, 1);
        Testing::addRange(*subject, nullptr, 1, 1);
        Testing::CountingReceiver counter;
        counter.follow(*subject);
        subject->removeAttribute(c.removed);
        std::vector<std::int32_t> left;
        for (const auto& holder : subject->getAttributes())
            left.push_back(holder->typeCode);
        EXPECT_EQ(left, c.holdersLeft);
        EXPECT_EQ(subject->getDressedPolys().size(), c.rangesLeft);
        EXPECT_EQ(counter.changed, 0);
    }
    mesh->editNormals().assign(2, {0, 0, 1});
    mesh->editVertices().assign(2, {});
    receiver.follow(*mesh);
    mesh->removeAttribute(4036);
    EXPECT_FALSE(mesh->hasNormals());
    EXPECT_EQ(receiver.changed, 0);
}

// Five triangles; ranges of materials A, B, A over triangles 0, 1-2, 3;
// triangle 4 in no range.
class StaticMeshRegroupingTest : public StaticMeshEditingTest {
protected:
    void SetUp() override {
        StaticMeshEditingTest::SetUp();
        a = newMaterial("a");
        b = newMaterial("b");
        mesh->editVertices().assign(15, {});
        for (std::int32_t t = 0; t < 5; ++t)
            mesh->editTriangles().push_back({3 * t, 3 * t + 1, 3 * t + 2});
        mesh->setMergedVertexCount(15);
        // B's range first, so that list order and id order differ.
        Testing::addRange(*mesh, b, 1, 2);
        Testing::addRange(*mesh, a, 0, 1);
        Testing::addRange(*mesh, a, 3, 1);
    }
    std::vector<std::int32_t> firstCorners() const {
        std::vector<std::int32_t> corners;
        for (const auto& triangle : mesh->getTriangles())
            corners.push_back(triangle[0]);
        return corners;
    }
    Mtl::Material* a = nullptr;
    Mtl::Material* b = nullptr;
};

TEST_F(StaticMeshRegroupingTest, SortingLeavesOneRangePerMaterialByIdAndKeepsUncoveredPolygons) {
    Testing::RecordingStorage& record = Testing::addRecordHolder(*mesh, 4030);
    mesh->sortPolygonsByMaterial();
    ASSERT_EQ(mesh->getDressedPolys().size(), 2u);
    EXPECT_EQ(mesh->getDressedPolys()[0]->material, a);
    EXPECT_EQ(mesh->getDressedPolys()[0]->firstTri, 0);
    EXPECT_EQ(mesh->getDressedPolys()[0]->triCount, 2);
    EXPECT_EQ(mesh->getDressedPolys()[1]->material, b);
    EXPECT_EQ(mesh->getDressedPolys()[1]->firstTri, 2);
    // A's triangles 0 and 3, then B's 1 and 2, then the uncovered 4.
    EXPECT_EQ(firstCorners(), (Indices{0, 9, 3, 6, 12}));
    ASSERT_EQ(record.received.size(), 1u);
    EXPECT_EQ(record.received[0].triangles, (Indices{0, 2, 3, 1, 4}));
    EXPECT_EQ(record.received[0].vertices.size(), 15u);
    EXPECT_EQ(Testing::meshFault(*mesh), "");
}

TEST_F(StaticMeshRegroupingTest, AStorageRecordStopsSortingButNotGrouping) {
    auto* patch = new Testing::RecordingStorage("patch", true);
    mesh->editDressedPolys()[2]->setStorage(patch);
    mesh->sortPolygonsByMaterial();
    EXPECT_EQ(mesh->getDressedPolys().size(), 3u);
    EXPECT_EQ(firstCorners(), (Indices{0, 3, 6, 9, 12}));

    mesh->groupDressedPolysByMaterial();
    ASSERT_EQ(mesh->getDressedPolys().size(), 3u);
    const auto& ranges = mesh->getDressedPolys();
    EXPECT_EQ(ranges[0]->material, a);
    EXPECT_EQ(ranges[1]->material, a);
    EXPECT_EQ(ranges[1]->storage, patch);
    EXPECT_EQ(ranges[2]->material, b);
    EXPECT_EQ((std::array{ranges[0]->firstTri, ranges[1]->firstTri, ranges[2]->firstTri}), (std::array{0, 1, 2}));
    EXPECT_EQ(firstCorners(), (Indices{0, 9, 3, 6, 12}));
    ASSERT_EQ(patch->received.size(), 1u);
    EXPECT_EQ(patch->received[0].triangles, (Indices{0, 2, 3, 1, 4}));
}

TEST_F(StaticMeshRegroupingTest, OneMaterialEverywhereLeavesOneRangeAndIsCollected) {
    Mtl::Material* c = newMaterial("c");
    mesh->setMaterial(c);
    ASSERT_EQ(mesh->getDressedPolys().size(), 1u);
    EXPECT_EQ(mesh->getDressedPolys()[0]->triCount, 4);
    EXPECT_EQ(mesh->triangleCount(), 5);
    std::set<Mtl::Material*> materials{a};
    mesh->collectMaterials(materials);
    EXPECT_EQ(materials, (std::set<Mtl::Material*>{a, c}));
    // A single material: grouping has nothing to do.
    mesh->groupDressedPolysByMaterial();
    EXPECT_EQ(mesh->getDressedPolys().size(), 1u);
}

TEST_F(StaticMeshEditingTest, VertexTrianglesListEachUseInOrder) {
    mesh->editVertices().assign(4, {});
    mesh->editTriangles() = {{0, 1, 2}, {2, 1, 3}, {3, 3, 0}};
    const std::vector<Indices> expected = {{0, 2}, {0, 1}, {0, 1}, {1, 2, 2}};
    EXPECT_EQ(mesh->getVertexTriangles(), expected);
}

} // namespace
} // namespace Ormel::Polygonal
