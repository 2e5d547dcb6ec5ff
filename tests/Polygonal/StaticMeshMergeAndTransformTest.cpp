// Merging static meshes (arrays filled for the side that lacks them, UV
// channels by number, joints by identity, every influence renumbered) and
// moving them (normals and tangents stay unit and perpendicular, mirrors
// flip handedness and orientation), and exchanging UV channel numbers.

#include "PolygonalTestSupport.h"
#include "StaticMeshTestSupport.h"

#include "Material/Material.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Joints/PlaceholderJoint.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace Ormel::Polygonal {
namespace {

using Indices = std::vector<std::int32_t>;

class StaticMeshMergeTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        Mtl::OrmelMaterial::instance();
        MeshSession::SetUp();
    }
    // One triangle over three fresh vertices.
    static StaticMesh* triangle(double x) {
        auto* mesh = new StaticMesh();
        mesh->editVertices() = {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}};
        mesh->editTriangles() = {{0, 1, 2}};
        mesh->setMergedVertexCount(3);
        return mesh;
    }
};

TEST_F(StaticMeshMergeTest, AppendingFillsWhatOneSideLacks) {
    StaticMesh* target = triangle(0);
    target->addUVChannel(0);
    target->editUVs(0).assign(3, {0.5, 0.5});
    Testing::RecordingStorage& targetRecord = Testing::addRecordHolder(*target, 4030);
    StaticMesh* source = triangle(5);
    source->editNormals().assign(3, {0, 0, 1});
    source->addUVChannel(3);
    source->editUVs(3).assign(3, {0.25, 0.75});
    source->editVertexMerged() = {0, 0, 2};
    source->setMergedVertexCount(2);
    source->editLinesVertices() = {{0, 0, 0}, {1, 0, 0}};
    source->editLines() = {{0, 1}};
    Testing::addRange(*source, nullptr, 0, 1);
    Testing::addRange(*source, nullptr, 7, 0);
    Testing::RecordingStorage& moved = Testing::addRecordHolder(*source, 4030);

    target->append(*source);
    EXPECT_EQ(Testing::meshFault(*target), "");
    EXPECT_EQ(target->getVertices().size(), 6u);
    EXPECT_EQ(target->getTriangles()[1], (StaticMesh::TriangleIndices{3, 4, 5}));
    EXPECT_EQ(target->getNormals()[0].z, 0);
    EXPECT_EQ(target->getNormals()[4].z, 1);
    EXPECT_EQ(target->getUVChannels(), (Indices{0, 3}));
    EXPECT_EQ(target->getUVArray(0)[4].x, 0);
    EXPECT_EQ(target->getUVArray(0)[1].x, 0.5);
    EXPECT_EQ(target->getUVArray(3)[1].x, 0);
    EXPECT_EQ(target->getUVArray(3)[4].x, 0.25);
    EXPECT_EQ(target->getVertexMerged(), (Indices{0, 1, 2, 3, 3, 5}));
    EXPECT_EQ(target->getMergedVertexCount(), 5);
    ASSERT_EQ(target->getDressedPolys().size(), 2u);
    EXPECT_EQ(target->getDressedPolys()[0]->firstTri, 1);
    EXPECT_EQ(target->getDressedPolys()[1]->firstTri, 7);
    EXPECT_EQ(target->getAttributes().size(), 2u);
    EXPECT_TRUE(targetRecord.received.empty());
    ASSERT_EQ(moved.received.size(), 1u);
    EXPECT_EQ(moved.received[0].vertices, (Indices{3, 4, 5}));
    EXPECT_EQ(moved.received[0].triangles, (Indices{1}));
    // The source is left empty, its channel tables aside.
    EXPECT_TRUE(source->getVertices().empty() && source->getTriangles().empty() && source->getNormals().empty() &&
                source->getAttributes().empty() && source->getDressedPolys().empty());
    EXPECT_TRUE(source->getUVs().at(0).empty());
}

TEST_F(StaticMeshMergeTest, JointsAreSharedByIdentityAndEveryInfluenceRenumbered) {
    auto* a = new PlaceholderJoint();
    auto* b = new PlaceholderJoint();
    StaticMesh* target = triangle(0);
    target->addJoint(a, Geom::Matrix4::identity(), false);
    target->editJointIndices().assign(3, {});
    target->editJointWeights().assign(3, {1.f, 0.f, 0.f, 0.f});
    StaticMesh* source = triangle(5);
    Geom::Matrix4 nearly = Geom::Matrix4::identity();
    nearly(0, 3) = 1e-6;
    Geom::Matrix4 apart = Geom::Matrix4::identity();
    apart(0, 3) = 1e-4;
    source->addJoint(b, Geom::Matrix4::identity(), false);
    source->addJoint(a, nearly, false);
    source->addJoint(a, apart, false);
    // Vertex 0 leans on b with weight 0 in its second influence.
    source->editJointIndices() = {{1, 0, 0, 0}, {2, 0, 0, 0}, {0, 2, 1, 0}};
    source->editJointWeights() = {{1.f, 0.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f}, {0.5f, 0.5f, 0.f, 0.f}};

    target->append(*source);
    EXPECT_EQ(target->getJoints(), (std::vector<IJoint*>{a, b, a}));
    EXPECT_EQ(target->getJointIndices()[3], (Geom::Vector4I{0, 1, 1, 1}));
    EXPECT_EQ(target->getJointIndices()[4], (Geom::Vector4I{2, 1, 1, 1}));
    EXPECT_EQ(target->getJointIndices()[5], (Geom::Vector4I{1, 2, 0, 1}));
    EXPECT_TRUE(source->getJoints().empty());
    EXPECT_TRUE(source->getFollowedJoints().empty());
    EXPECT_EQ(Testing::meshFault(*target), "");
}

TEST_F(StaticMeshMergeTest, MergingGroupsTheRangesOfEachMaterial) {
    auto* red = new Mtl::Material("red", nullptr, false);
    auto* blue = new Mtl::Material("blue", nullptr, false);
    StaticMesh* target = triangle(0);
    Testing::addRange(*target, blue, 0, 1);
    std::vector<StaticMesh*> sources;
    for (int i = 0; i < 2; ++i) {
        StaticMesh* source = triangle(5 + i);
        source->editVertices().push_back({0, 0, 9});
        source->editTriangles().push_back({0, 2, 3});
        source->setMergedVertexCount(4);
        Testing::addRange(*source, red, 0, 1);
        Testing::addRange(*source, blue, 1, 1);
        sources.push_back(source);
    }
    target->merge({sources[0], target, sources[1]});
    EXPECT_EQ(target->getTriangles().size(), 5u);
    std::vector<Mtl::Material*> order;
    for (const auto& range : target->getDressedPolys())
        order.push_back(range->material);
    EXPECT_EQ(order, (std::vector<Mtl::Material*>{red, red, blue, blue, blue}));
    EXPECT_EQ(Testing::meshFault(*target), "");
}

TEST_F(StaticMeshMergeTest, MergeMeshesDestroysEveryOtherMeshOnce) {
    StaticMesh* target = triangle(0);
    StaticMesh* other = triangle(2);
    const std::uint32_t otherId = other->getId();
    Mesh* result = target->mergeMeshes({other, target, other, nullptr});
    EXPECT_EQ(result, target);
    EXPECT_EQ(target->getTriangles().size(), 2u);
    EXPECT_EQ(Core::getEntity(otherId), nullptr);
    EXPECT_EQ(Testing::meshFault(*target), "");
    // An editable mesh merges through its compact copy; it goes too.
    StaticMesh* kept = triangle(4);
    const std::uint32_t keptId = kept->getId();
    auto* editable = new Tessellation();
    const std::uint32_t editableId = editable->getId();
    target->mergeMeshes({kept, editable});
    EXPECT_EQ(target->getTriangles().size(), 3u);
    EXPECT_EQ(Core::getEntity(keptId), nullptr);
    EXPECT_EQ(Core::getEntity(editableId), nullptr);
    EXPECT_EQ(Testing::meshFault(*target), "");
}

// ------------------------------------------------------------ transformation

class StaticMeshTransformTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new StaticMesh();
        mesh->editVertices() = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        mesh->editTriangles() = {{0, 1, 2}};
        mesh->editQuadrangles() = {{0, 1, 2, 3}};
        mesh->editNormals() = {{1, 0, 0}, {0, 0, 1}, {0, 0, 0}, {0, 1, 1}};
        mesh->editTangents() = {{1, 0, 0, -1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}};
        mesh->editPoints() = {{2, 2, 2}};
        mesh->editPointsNormals() = {{1, 0, 0}};
        mesh->editLinesVertices() = {{3, 0, 0}};
        mesh->addUVChannel(0);
        mesh->editUVs(0).assign(4, {0.5, 0.25});
    }
    static double length(const Geom::Point3& p) { return std::sqrt(p.dot(p)); }
    static Geom::Point3 direction(const Geom::Point4& t) { return {t.x, t.y, t.z}; }

    StaticMesh* mesh = nullptr;
};

TEST_F(StaticMeshTransformTest, AMirrorReversesPolygonsAndHandedness) {
    mesh->applyTransform(Geom::Matrix4::scaling3(-1, 1, 1));
    EXPECT_EQ(mesh->getTriangles()[0], (StaticMesh::TriangleIndices{2, 1, 0}));
    EXPECT_EQ(mesh->getQuadrangles()[0], (StaticMesh::QuadrangleIndices{2, 1, 0, 3}));
    EXPECT_NEAR(mesh->getNormals()[0].x, -1, 1e-12);
    EXPECT_NEAR(mesh->getTangents()[0].x, -1, 1e-12);
    EXPECT_EQ(mesh->getTangents()[0].w, 1);
    EXPECT_EQ(mesh->getTangents()[1].w, -1);
    EXPECT_NEAR(mesh->getPoints()[0].x, -2, 1e-12);
    EXPECT_NEAR(mesh->getLinesVertices()[0].x, -3, 1e-12);
    EXPECT_NEAR(mesh->getPointsNormals()[0].x, -1, 1e-12);
}

TEST_F(StaticMeshTransformTest, DirectionsStayUnitAndTangentsStayInTheSurface) {
    struct Case {
        const char* name;
        Geom::Matrix4 matrix;
    };
    Geom::Matrix4 shear = Geom::Matrix4::identity();
    shear(0, 1) = 1.5;
    shear(2, 0) = -0.5;
    const Case cases[] = {
        {"uniform scale", Geom::Matrix4::scaling3(2, 2, 2)},
        {"shear", shear},
        {"translation", Geom::Matrix4::translation({4, 5, 6})},
        {"rotation", Geom::Matrix4::rotation(0.7, {1, 2, 3})},
        {"mirror and stretch", Geom::Matrix4::scaling3(3, -1, 0.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Pairs of normal and tangent that are perpendicular before.
        mesh->editNormals() = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 1, 1}};
        mesh->editTangents() = {{1, 1, 0, 1}, {1, 0, 1, -1}, {0, 1, 1, 1}, {1, 0, 0, 1}};
        const auto before = mesh->getVertices();
        mesh->applyTransform(c.matrix);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(length(mesh->getNormals()[i]), 1, 1e-12);
            EXPECT_NEAR(length(direction(mesh->getTangents()[i])), 1, 1e-12);
            EXPECT_NEAR(mesh->getNormals()[i].dot(direction(mesh->getTangents()[i])), 0, 1e-12);
            const Geom::Point3 expected = c.matrix.transformPoint(before[i]);
            EXPECT_NEAR(mesh->getVertices()[i].x, expected.x, 1e-12);
        }
        EXPECT_NEAR(length(mesh->getPointsNormals()[0]), 1, 1e-12);
        EXPECT_EQ(mesh->getUVArray(0)[0].x, 0.5);
    }
    // A rotation turns point normals with the mesh.
    SetUp();
    mesh->applyTransform(Geom::Matrix4::rotation(std::numbers::pi / 2, {0, 0, 1}));
    EXPECT_NEAR(mesh->getPointsNormals()[0].y, 1, 1e-12);
    EXPECT_NEAR(mesh->getPointsNormals()[0].x, 0, 1e-12);
    // A zero normal stays zero.
    EXPECT_EQ(length(mesh->getNormals()[2]), 0);
}

TEST_F(StaticMeshTransformTest, SwappingChannelsMovesNumbersNotArrays) {
    struct Case {
        std::vector<std::int32_t> channels;
        std::int32_t a;
        std::int32_t b;
        Indices slots;
        Indices channelsAfter;
        bool notifies;
    };
    const Case cases[] = {
        {{0, 3}, 0, 3, {1, -1, -1, 0}, {3, 0}, true},
        {{1}, 1, 5, {-1, -1, -1, -1, -1, 0}, {5}, true},
        {{1}, 5, 1, {-1, -1, -1, -1, -1, 0}, {5}, true},
        {{1}, 2, 4, {-1, 0}, {1}, false},
        {{1}, 1, 1, {-1, 0}, {1}, true},
    };
    for (const Case& c : cases) {
        auto* subject = new StaticMesh();
        for (std::int32_t channel : c.channels)
            subject->addUVChannel(channel);
        Testing::CountingReceiver counter;
        counter.follow(*subject);
        subject->swapUVChannels(c.a, c.b);
        EXPECT_EQ(subject->getUVSlots(), c.slots);
        EXPECT_EQ(subject->getUVChannels(), c.channelsAfter);
        EXPECT_EQ(counter.changed, c.notifies ? 1 : 0);
    }
    EXPECT_EQ(Testing::errorOf([&] { mesh->swapUVChannels(-1, 0); }), "invalid channel");
}

} // namespace
} // namespace Ormel::Polygonal
