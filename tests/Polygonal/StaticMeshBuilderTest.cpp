// The mesh builder: vertex offsets between parts, corner values and vertex
// copies, face groups into material ranges, lines into styled runs, points,
// commits into meshes that already hold data, and the commit's refusals.

#include "PolygonalTestSupport.h"

#include "Core/Exception.h"
#include "Core/Logging/Console.h"
#include "Core/Logging/Logger.h"
#include "Material/Material.h"
#include "Polygonal/Builder/StaticMeshBuilder.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>

namespace Ormel::Polygonal {
namespace {

using Part = StaticMeshBuilder::Part;
using FaceGroup = StaticMeshBuilder::FaceGroup;

class StaticMeshBuilderTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new StaticMesh();
        receiver.follow(*mesh);
    }
    void TearDown() override {
        mesh->destroyIfRequested(Core::Entity::deletion);
        MeshSession::TearDown();
    }

    // A part of `count` vertices at (i, 0, 0).
    static Part& addPart(StaticMeshBuilder& builder, int count) {
        Part& part = builder.addPart();
        for (int i = 0; i < count; ++i)
            part.vertices.push_back({double(i), 0, 0});
        return part;
    }
    // The corner index for vertex i with only a normal.
    static std::int32_t corner(Part& part, std::int32_t i, const Geom::Point3& normal) {
        return part.setVertexAttributes(i, normal, {}, {}, {}, {}, {}, {});
    }

    StaticMesh* mesh = nullptr;
    Testing::CountingReceiver receiver;
};

TEST_F(StaticMeshBuilderTest, ASecondPartIsWrittenAfterTheFirstPartsVertices) {
    StaticMeshBuilder builder(*mesh);
    addPart(builder, 3).addFaceGroup().triangles.push_back({0, 1, 2});
    addPart(builder, 4).addFaceGroup().triangles.push_back({0, 1, 2});
    builder.commit();
    ASSERT_EQ(mesh->getTriangles().size(), 2u);
    EXPECT_EQ(mesh->getTriangles()[1], (StaticMesh::TriangleIndices{3, 4, 5}));
    EXPECT_EQ(mesh->getVertices().size(), 7u);
    EXPECT_EQ(mesh->getMergedVertexCount(), 7);
    // A part with only positions writes no per-vertex data.
    EXPECT_TRUE(mesh->getNormals().empty());
    EXPECT_TRUE(mesh->getVertexMerged().empty());
    EXPECT_EQ(receiver.changed, 1);
}

TEST_F(StaticMeshBuilderTest, CornersNearTheVertexShareItAndOthersGetCopies) {
    StaticMeshBuilder builder(*mesh);
    Part& part = addPart(builder, 5);
    part.normals.resize(5);
    EXPECT_EQ(corner(part, 4, {0, 0, 1}), 4);
    EXPECT_EQ(corner(part, 4, {0, 0, 0.995}), 4);
    EXPECT_EQ(corner(part, 4, {0, 0, 0.98}), 5);
    EXPECT_EQ(corner(part, 4, {0, 0, 0.98}), 5);
    // Copies compare within 1e-12.
    EXPECT_EQ(corner(part, 4, {0, 0, 0.985}), 6);
    EXPECT_EQ(part.copyCount, 2);
    EXPECT_EQ(part.sourceIndex, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 4, 4}));
    EXPECT_EQ(part.normals.size(), 7u);
    EXPECT_EQ(part.normals[6].z, 0.985);
    // Without any per-vertex list, every index comes back unchanged.
    Part& bare = addPart(builder, 2);
    EXPECT_EQ(corner(bare, 1, {0, 0, 1}), 1);
    EXPECT_EQ(corner(bare, 1, {1, 0, 0}), 1);
}

TEST_F(StaticMeshBuilderTest, CopiesCompareJointIndicesExactlyAndWeightsNear) {
    StaticMeshBuilder builder(*mesh);
    Part& part = addPart(builder, 1);
    part.jointIndices.resize(1);
    part.jointWeights.resize(1);
    auto skin = [&](const Geom::Vector4I& indices, const Geom::Vector4F& weights) {
        return part.setVertexAttributes(0, {}, {}, {}, {}, {}, indices, weights);
    };
    EXPECT_EQ(skin({1, 2, 0, 0}, {0.5f, 0.5f, 0.0f, 0.0f}), 0);
    EXPECT_EQ(skin({1, 2, 0, 0}, {0.505f, 0.495f, 0.0f, 0.0f}), 0);
    EXPECT_EQ(skin({2, 1, 0, 0}, {0.5f, 0.5f, 0.0f, 0.0f}), 1);
    EXPECT_EQ(skin({2, 1, 0, 0}, {0.505f, 0.495f, 0.0f, 0.0f}), 1);
}

TEST_F(StaticMeshBuilderTest, UVCornersAndMarkedValues) {
    StaticMeshBuilder builder(*mesh);
    Part& part = addPart(builder, 2);
    part.uvs.assign(1, {{0.25, 0.5}, {0, 0}});
    EXPECT_EQ(part.markValuesSet(0, 1), 1);
    // Vertex 0 was filled directly: an equal value shares it, another copies.
    EXPECT_EQ(part.setVertexAttributesOneUV(0, {}, {0.25, 0.5}, {}, {}, {}, {}, {}), 0);
    EXPECT_EQ(part.setVertexAttributesOneUV(0, {}, {0.25, 0.5 + 1e-9}, {}, {}, {}, {}, {}), 2);
    // Vertex 1 was not: its first value is stored.
    EXPECT_EQ(part.setVertexAttributesOneUV(1, {}, {0.75, 0.75}, {}, {}, {}, {}, {}), 1);
    EXPECT_EQ(part.uvs[0][1].x, 0.75);

    const auto error = Testing::errorOf;
    EXPECT_EQ(error([&] { part.markValuesSet(2, 2); }), "start + size > _valueSet.size()");
    EXPECT_EQ(error([&] { part.markValuesSet(0, 3); }), "no error");
    EXPECT_EQ(error([&] { corner(part, 3, {}); }), "invalid argument");
    EXPECT_EQ(error([&] { corner(part, -1, {}); }), "invalid argument");
}

TEST_F(StaticMeshBuilderTest, EightVerticesWithSixteenCopiesCountEightDistinct) {
    StaticMeshBuilder builder(*mesh);
    Part& part = addPart(builder, 8);
    part.normals.resize(8);
    FaceGroup& group = part.addFaceGroup();
    for (std::int32_t v = 0; v < 8; ++v)
        for (double z : {1.0, 2.0, 3.0})
            group.triangles.push_back({corner(part, v, {0, 0, z}), (v + 1) % 8, (v + 2) % 8});
    EXPECT_EQ(part.copyCount, 16);
    builder.commit();
    EXPECT_EQ(mesh->getVertices().size(), 24u);
    EXPECT_EQ(mesh->getMergedVertexCount(), 8);
    ASSERT_EQ(mesh->getVertexMerged().size(), 24u);
    EXPECT_EQ(mesh->getVertexMerged()[8], 0);
    EXPECT_EQ(mesh->getVertexMerged()[23], 7);
}

// Into a mesh of ten vertices without vertexMerged, normals or a filled UV
// channel: every array ends as long as the vertices, the old vertices are
// their own merge targets with zero values, and the distinct count starts
// from the mesh's own.
TEST_F(StaticMeshBuilderTest, ACommitIntoAMeshWithVerticesKeepsEveryArrayAligned) {
    mesh->editVertices().assign(10, Geom::Point3(9, 9, 9));
    mesh->setMergedVertexCount(10);
    mesh->addUVChannel(0);
    mesh->editUVs(0).assign(10, Geom::Point2(0.5, 0.5));

    StaticMeshBuilder builder(*mesh);
    Part& part = addPart(builder, 3);
    part.normals.resize(3);
    part.uvs.assign(1, std::vector<Geom::Point2>(3));
    FaceGroup& group = part.addFaceGroup();
    const std::int32_t first = part.setVertexAttributesOneUV(0, {0, 0, 1}, {0, 0}, {}, {}, {}, {}, {});
    const std::int32_t copy = part.setVertexAttributesOneUV(0, {1, 0, 0}, {1, 1}, {}, {}, {}, {}, {});
    group.triangles.push_back({first, 1, 2});
    group.triangles.push_back({copy, 2, 1});
    builder.commit();

    const std::size_t count = 14;
    ASSERT_EQ(mesh->getVertices().size(), count);
    ASSERT_EQ(mesh->getVertexMerged().size(), count);
    ASSERT_EQ(mesh->getNormals().size(), count);
    ASSERT_EQ(mesh->getUVs().size(), 1u);
    ASSERT_EQ(mesh->getUVArray(0).size(), count);
    for (std::int32_t v = 0; v < 13; ++v)
        EXPECT_EQ(mesh->getVertexMerged()[v], v);
    EXPECT_EQ(mesh->getVertexMerged()[13], 10);
    EXPECT_EQ(mesh->getMergedVertexCount(), 13);
    EXPECT_EQ(mesh->getNormals()[0].z, 0);
    EXPECT_EQ(mesh->getNormals()[10].z, 1);
    EXPECT_EQ(mesh->getNormals()[13].x, 1);
    EXPECT_EQ(mesh->getUVArray(0)[9].x, 0.5);
    EXPECT_EQ(mesh->getUVArray(0)[13].x, 1);
    EXPECT_EQ(mesh->getTriangles()[1], (StaticMesh::TriangleIndices{13, 12, 11}));
}

TEST_F(StaticMeshBuilderTest, FacesNamingAVertexOutsideThePartAreDroppedAndCounted) {
    std::ostringstream log;
    Core::Logger::instance().getConsole().setOutput(log);
    StaticMeshBuilder builder(*mesh);
    FaceGroup& group = addPart(builder, 5).addFaceGroup();
    group.triangles = {{0, 1, 7}, {0, 1, 2}, {0, 0, 1}, {-1, 1, 2}};
    group.quadrangles = {{0, 1, 2, 9}, {0, 1, 2, 3}};
    builder.commit();
    Core::Logger::instance().getConsole().setOutput(std::cout);
    EXPECT_EQ(mesh->getTriangles().size(), 1u);
    EXPECT_EQ(mesh->getQuadrangles().size(), 1u);
    ASSERT_EQ(mesh->getDressedPolys().size(), 1u);
    EXPECT_EQ(mesh->getDressedPolys()[0]->triCount, 1);
    EXPECT_EQ(mesh->getDressedPolys()[0]->quadCount, 1);
    EXPECT_NE(log.str().find("2 faces naming a vertex outside their part were dropped"), std::string::npos)
        << log.str();
}

TEST_F(StaticMeshBuilderTest, ABuilderDestroyedWithoutCommitChangesNothing) {
    {
        StaticMeshBuilder builder(*mesh);
        addPart(builder, 3).addFaceGroup().triangles.push_back({0, 1, 2});
        builder.addLine().points = {{0, 0, 0}, {1, 0, 0}};
        builder.addPoint({1, 1, 1});
    }
    EXPECT_EQ(receiver.changed, 0);
    EXPECT_TRUE(mesh->getVertices().empty());
    EXPECT_TRUE(mesh->getLines().empty());
    EXPECT_TRUE(mesh->getPoints().empty());
    EXPECT_FALSE(mesh->isChanged());
}

TEST_F(StaticMeshBuilderTest, ARefusedCommitLeavesTheMeshAsItWas) {
    StaticMeshBuilder builder(*mesh);
    Part& part = addPart(builder, 3);
    part.uvs.assign(2, std::vector<Geom::Point2>(3));
    part.setUVChannel(1, 2000);
    part.addFaceGroup().triangles.push_back({0, 1, 2});
    try {
        builder.commit();
        FAIL() << "commit accepted channel 2000";
    } catch (const ExceptionPolygonal& error) {
        EXPECT_EQ(error.getMessage(), "invalid channel");
    }
    builder.joints.push_back(nullptr);
    part.setUVChannel(1, 1);
    EXPECT_THROW(builder.commit(), ExceptionPolygonal);
    EXPECT_EQ(receiver.changed, 0);
    EXPECT_TRUE(mesh->getVertices().empty());
    EXPECT_TRUE(mesh->getUVs().empty());
}

TEST_F(StaticMeshBuilderTest, FaceGroupsBecomeMaterialRangesAndHolders) {
    struct Twin : StaticMesh::AttributePrivate {
        explicit Twin(int& destroyed) : destroyed(destroyed) {}
        ~Twin() override { ++destroyed; }
        AttributePrivate* clone(Core::CloneMap&) const override { return new Twin(destroyed); }
        void remapIndices(const StaticMesh::IndexMaps&) override {}
        void write(Core::Serializer&) const override {}
        void read(Core::Serializer&) override {}
        int& destroyed;
    };
    int destroyedTwins = 0;
    Mtl::Material a("A", nullptr, false);
    Mtl::Material b("B", nullptr, false);
    {
        StaticMeshBuilder builder(*mesh);
        Part& part = addPart(builder, 4);
        for (Mtl::Material* material : {&a, &a, &b}) {
            FaceGroup& group = part.addFaceGroup();
            group.material = material;
            group.triangles.push_back({0, 1, 2});
        }
        FaceGroup& twinned = part.addFaceGroup();
        twinned.material = &b;
        twinned.storage = std::make_unique<Twin>(destroyedTwins);
        twinned.typeCode = 4021;
        twinned.quadrangles.push_back({0, 1, 2, 3});
        FaceGroup& plain = part.addFaceGroup();
        plain.storage = std::make_unique<Twin>(destroyedTwins);
        plain.typeCode = 4020;
        plain.triangles.push_back({1, 2, 3});
        part.addFaceGroup();
        builder.commit();
    }
    const auto& ranges = mesh->getDressedPolys();
    ASSERT_EQ(ranges.size(), 4u);
    EXPECT_EQ(ranges[0]->material, &a);
    EXPECT_EQ(ranges[0]->getTriangleIndices(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(ranges[1]->material, &b);
    EXPECT_EQ(ranges[1]->triCount, 1);
    EXPECT_EQ(ranges[2]->material, &b);
    EXPECT_EQ(ranges[2]->typeCode, 4021);
    EXPECT_EQ(ranges[2]->storage->owner, ranges[2].get());
    EXPECT_EQ(ranges[2]->getQuadrangleIndices(), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(ranges[3]->material, nullptr);
    EXPECT_EQ(ranges[3]->firstTri, 3);
    ASSERT_EQ(mesh->getAttributes().size(), 1u);
    EXPECT_EQ(mesh->getAttributes()[0]->typeCode, 4020);
    EXPECT_TRUE(mesh->hasAttribute(4021));
    EXPECT_TRUE(mesh->hasAttribute(4020));
    EXPECT_EQ(destroyedTwins, 0);
    mesh->clear();
    EXPECT_EQ(destroyedTwins, 2);
}

// Groups merge per material in the order of the materials' ids, none first,
// whatever the order of their addresses.
TEST_F(StaticMeshBuilderTest, MergingFaceGroupsOrdersMaterialsById) {
    // The older material (lower id) lives on the stack, above the heap.
    Mtl::Material older("second", nullptr, false);
    auto* younger = new Mtl::Material("first", nullptr, false);
    Mtl::Material* second = &older;
    Mtl::Material* first = younger;
    ASSERT_LT(second->getId(), first->getId());
    ASSERT_TRUE(std::less<Mtl::Material*>()(first, second)) << "addresses do not disagree with ids";
    StaticMeshBuilder builder(*mesh);
    Part& part = addPart(builder, 4);
    const std::vector<Mtl::Material*> materials = {first, nullptr, second, first, nullptr};
    for (std::size_t g = 0; g < materials.size(); ++g) {
        FaceGroup& group = part.addFaceGroup();
        group.material = materials[g];
        group.triangles.push_back({0, 1, static_cast<std::int32_t>(2 + g % 2)});
    }
    part.mergeFaceGroupsByMaterial();
    ASSERT_EQ(part.faceGroups.size(), 3u);
    auto group = part.faceGroups.begin();
    EXPECT_EQ(group->material, nullptr);
    EXPECT_EQ(group->triangles.size(), 2u);
    ++group;
    EXPECT_EQ(group->material, second);
    EXPECT_EQ(group->triangles.size(), 1u);
    ++group;
    EXPECT_EQ(group->material, first);
    EXPECT_EQ(group->triangles, (std::vector<std::array<std::int32_t, 3>>{{0, 1, 2}, {0, 1, 3}}));
}

TEST_F(StaticMeshBuilderTest, LinesShareARunWhileTheirStyleStaysTheSame) {
    StaticMeshBuilder builder(*mesh);
    builder.addLine().points = {{0, 0, 0}, {1, 0, 0}};
    builder.addLine().points = {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    builder.addLine();
    StaticMeshBuilder::Line& styled = builder.addLine();
    styled.points = {{0, 2, 0}, {1, 2, 0}};
    styled.color = CoreI::ColorAlpha(1, 0, 0, 1);
    styled.width = 2;
    builder.addLine().points = {{0, 3, 0}, {1, 3, 0}};
    builder.commit();

    EXPECT_EQ(mesh->getLines(), (std::vector<StaticMesh::Polyline>{{0, 1}, {2, 3, 4}, {5, 6}, {7, 8}}));
    EXPECT_EQ(mesh->getLinesVertices().size(), 9u);
    EXPECT_EQ(mesh->lineSegmentCount(), 5);
    const auto& runs = mesh->getStylizedLines();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_FALSE(runs[0]->styled);
    EXPECT_EQ(runs[0]->lineCount, 2);
    EXPECT_TRUE(runs[1]->styled);
    EXPECT_EQ(runs[1]->style.width, 2);
    EXPECT_EQ(runs[1]->firstLine, 2);
    EXPECT_FALSE(runs[2]->styled);
    EXPECT_EQ(runs[2]->firstLine, 3);
}

TEST_F(StaticMeshBuilderTest, PointsFollowTheMeshsOwnWithOneColourEach) {
    mesh->editPoints().push_back({0, 0, 0});
    StaticMeshBuilder builder(*mesh);
    builder.addPoint({1, 0, 0});
    builder.addPoints({{2, 0, 0}, {3, 0, 0}}, {CoreI::Color(1, 0, 0)});
    EXPECT_EQ(builder.pointsColors.size(), 3u);
    builder.commit();
    ASSERT_EQ(mesh->getPoints().size(), 4u);
    EXPECT_EQ(mesh->getPoints()[3].x, 3);
    ASSERT_EQ(mesh->getPointsColors().size(), 4u);
    EXPECT_EQ(mesh->getPointsColors()[2].r, 1);
    EXPECT_EQ(mesh->getPointsColors()[3].r, 0);
    EXPECT_EQ(mesh->freeVertexCount(), 4);
}

} // namespace
} // namespace Ormel::Polygonal
