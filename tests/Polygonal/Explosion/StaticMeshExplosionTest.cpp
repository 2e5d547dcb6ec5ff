// Exploding a static mesh: by material the compact arrays are cut into one
// piece per material (vertices renumbered by first use, merge classes and
// joints carried per piece, polylines in a piece of their own); by patch
// it goes through the tessellation and comes back as static meshes.

#include "../PolygonalTestSupport.h"
#include "../StaticMeshTestSupport.h"

#include "Material/Material.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Explosion/JointRemap.h"
#include "Polygonal/Explosion/MeshExploder.h"
#include "Polygonal/Joints/PlaceholderJoint.h"

#include <gtest/gtest.h>

#include <vector>

namespace Ormel::Polygonal {
namespace {

using Geom::Point3;
using Testing::addRange;
using Testing::meshFault;

class StaticMeshExplosionTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        Mtl::OrmelMaterial::instance();
        source = new StaticMesh();
        red = new Mtl::Material("red", nullptr, false);
        blue = new Mtl::Material("blue", nullptr, false);
    }
    void TearDown() override {
        for (Mesh* piece : pieces)
            piece->destroyIfRequested(Core::Entity::deletion);
        source->destroyIfRequested(Core::Entity::deletion);
        MeshSession::TearDown();
    }
    // Vertex i at (i, i % 2, 0), one normal each; UV channel 3 holds (i, 0).
    void addVertices(std::int32_t count) {
        source->addUVChannel(3);
        for (std::int32_t i = 0; i < count; ++i) {
            source->editVertices().push_back({double(i), double(i % 2), 0});
            source->editNormals().push_back({0, 0, 1});
            source->editUVs(3).push_back({double(i), 0});
        }
        source->setMergedVertexCount(count);
    }
    void explode(bool byMaterial) { MeshExploder(*source, byMaterial).explode(pieces, materials); }
    StaticMesh& piece(std::size_t index) { return *static_cast<StaticMesh*>(pieces.at(index)); }

    // The source index of each piece vertex, read back from its x.
    static std::vector<int> sourceVerticesOf(const StaticMesh& mesh) {
        std::vector<int> indices;
        for (const Point3& point : mesh.getVertices())
            indices.push_back(int(point.x));
        return indices;
    }

    StaticMesh* source = nullptr;
    Mtl::Material* red = nullptr;
    Mtl::Material* blue = nullptr;
    std::vector<Mesh*> pieces;
    std::vector<Mtl::Material*> materials;
};

TEST_F(StaticMeshExplosionTest, OneRangeRenumbersVerticesByFirstUseAndDropsUnusedOnes) {
    addVertices(6);
    source->editTriangles() = {{3, 1, 2}, {2, 1, 4}};
    source->editQuadrangles() = {{4, 1, 5, 3}};
    addRange(*source, red, 0, 2, 0, 1);
    for (std::int32_t i = 0; i < 6; ++i) {
        source->editVertexColors().push_back({0.1 * i, 0, 0, 1});
        source->editCurvatures().emplace_back();
        source->editCurvatures().back().k1 = i;
    }
    explode(true);

    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(materials, std::vector<Mtl::Material*>{red});
    StaticMesh& only = piece(0);
    EXPECT_EQ(meshFault(only), "");
    EXPECT_EQ(sourceVerticesOf(only), (std::vector<int>{3, 1, 2, 4, 5}));
    EXPECT_EQ(only.getTriangles(), (std::vector<StaticMesh::TriangleIndices>{{0, 1, 2}, {2, 1, 3}}));
    EXPECT_EQ(only.getQuadrangles(), (std::vector<StaticMesh::QuadrangleIndices>{{3, 1, 4, 0}}));
    EXPECT_EQ(only.getNormals().size(), 5u);
    EXPECT_EQ(only.getUVChannels(), std::vector<std::int32_t>{3});
    ASSERT_EQ(only.getUVArray(3).size(), 5u);
    EXPECT_EQ(only.getUVArray(3)[3].x, 4.0);
    EXPECT_EQ(only.getMergedVertexCount(), 5);
    // Colours and curvatures follow their vertices too.
    ASSERT_EQ(only.getVertexColors().size(), 5u);
    EXPECT_DOUBLE_EQ(only.getVertexColors()[1].r, 0.1);
    ASSERT_EQ(only.getCurvatures().size(), 5u);
    EXPECT_EQ(only.getCurvatures()[4].k1, 5.0);
    ASSERT_EQ(only.getDressedPolys().size(), 1u);
    EXPECT_EQ(only.getDressedPolys()[0]->material, red);
    // The source is read only.
    EXPECT_EQ(source->getVertices().size(), 6u);
    EXPECT_EQ(source->triangleCount(), 2);
}

TEST_F(StaticMeshExplosionTest, RangesOfOneMaterialFollowEachOtherInOnePiece) {
    auto* empty = new Mtl::Material("empty", nullptr, false);
    addVertices(8);
    source->editTriangles() = {{0, 1, 2}, {2, 3, 4}, {4, 5, 6}};
    source->editQuadrangles() = {{0, 1, 3, 2}, {4, 5, 7, 6}};
    addRange(*source, red, 0, 1, 0, 1);
    addRange(*source, blue, 1, 1);
    addRange(*source, empty, 3, 0, 2, 0);
    addRange(*source, red, 2, 1, 1, 1);
    explode(true);

    // A material whose ranges hold nothing gets no piece.
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(materials, (std::vector<Mtl::Material*>{red, blue}));
    StaticMesh& redPiece = piece(0);
    EXPECT_EQ(meshFault(redPiece), "");
    ASSERT_EQ(redPiece.getDressedPolys().size(), 2u);
    const auto& first = *redPiece.getDressedPolys()[0];
    const auto& second = *redPiece.getDressedPolys()[1];
    EXPECT_EQ((std::vector<std::int32_t>{first.firstTri, first.triCount, first.firstQuad, first.quadCount}),
              (std::vector<std::int32_t>{0, 1, 0, 1}));
    EXPECT_EQ(
        (std::vector<std::int32_t>{second.firstTri, second.triCount, second.firstQuad, second.quadCount}),
        (std::vector<std::int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(redPiece.getQuadrangles()[1], (StaticMesh::QuadrangleIndices{4, 5, 7, 6}));
    // Vertices 2 and 4 serve both materials: a copy in each piece.
    EXPECT_EQ(sourceVerticesOf(redPiece), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(sourceVerticesOf(piece(1)), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(piece(1).getTriangles(), (std::vector<StaticMesh::TriangleIndices>{{0, 1, 2}}));
}

TEST_F(StaticMeshExplosionTest, PolylinesComeFirstInAPieceOfTheirOwn) {
    addVertices(3);
    source->editTriangles() = {{0, 1, 2}};
    addRange(*source, red, 0, 1);
    source->editLinesVertices() = {{0, 0, 5}, {1, 0, 5}, {2, 0, 5}};
    source->editLines() = {{0, 1}, {1, 2}};
    auto run = std::make_unique<StaticMesh::StylizedLines>(0, 2, 7);
    run->styled = true;
    run->style.width = 3;
    source->editStylizedLines().push_back(std::move(run));
    source->editPoints() = {{9, 9, 9}};
    explode(true);

    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(materials, (std::vector<Mtl::Material*>{nullptr, red}));
    StaticMesh& lines = piece(0);
    EXPECT_EQ(meshFault(lines), "");
    EXPECT_EQ(lines.getLinesVertices(), source->getLinesVertices());
    EXPECT_EQ(lines.getLines(), source->getLines());
    ASSERT_EQ(lines.getStylizedLines().size(), 1u);
    EXPECT_NE(lines.getStylizedLines()[0].get(), source->getStylizedLines()[0].get());
    EXPECT_EQ(lines.getStylizedLines()[0]->lineCount, 2);
    EXPECT_EQ(lines.getStylizedLines()[0]->style.width, 3.0);
    EXPECT_EQ(lines.triangleCount(), 0);
    EXPECT_TRUE(piece(1).getLines().empty());
    EXPECT_TRUE(piece(1).getLinesVertices().empty());
    // The free points travel with the lines, not with a material piece.
    EXPECT_EQ(lines.getPoints(), source->getPoints());
    EXPECT_TRUE(piece(1).getPoints().empty());
}

TEST_F(StaticMeshExplosionTest, FreePointsAloneGetAPieceOfTheirOwn) {
    addVertices(3);
    source->editTriangles() = {{0, 1, 2}};
    addRange(*source, red, 0, 1);
    source->editPoints() = {{9, 9, 9}, {8, 8, 8}};
    source->editPointsNormals() = {{0, 0, 1}, {0, 1, 0}};
    explode(true);

    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(materials, (std::vector<Mtl::Material*>{nullptr, red}));
    EXPECT_EQ(meshFault(piece(0)), "");
    EXPECT_EQ(piece(0).getPoints(), source->getPoints());
    EXPECT_EQ(piece(0).getPointsNormals(), source->getPointsNormals());
    EXPECT_EQ(piece(0).triangleCount(), 0);
    EXPECT_EQ(piece(1).triangleCount(), 1);
}

TEST_F(StaticMeshExplosionTest, MergeClassesHoldOnlyThePiecesOwnCopies) {
    // Four classes of two: 1 merged into 0, 3 into 2 and so on.
    addVertices(8);
    source->editVertexMerged() = {0, 0, 2, 2, 4, 4, 6, 6};
    source->setMergedVertexCount(4);
    source->editQuadrangles() = {{0, 2, 4, 6}, {1, 3, 5, 7}};
    source->editTriangles() = {{1, 2, 3}};
    addRange(*source, red, 0, 0, 0, 2);
    addRange(*source, blue, 0, 1);
    explode(true);

    ASSERT_EQ(pieces.size(), 2u);
    StaticMesh& redPiece = piece(0);
    StaticMesh& bluePiece = piece(1);
    EXPECT_EQ(sourceVerticesOf(redPiece), (std::vector<int>{0, 2, 4, 6, 1, 3, 5, 7}));
    EXPECT_EQ(redPiece.getVertexMerged(), (std::vector<std::int32_t>{0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(redPiece.getMergedVertexCount(), 4);
    // Vertex 1's partner 0 is not in the blue piece; 3 merges with 2's copy.
    EXPECT_EQ(sourceVerticesOf(bluePiece), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(bluePiece.getVertexMerged(), (std::vector<std::int32_t>{0, 1, 1}));
    EXPECT_EQ(bluePiece.getMergedVertexCount(), 2);
    EXPECT_EQ(meshFault(redPiece), "");
    EXPECT_EQ(meshFault(bluePiece), "");
}

TEST_F(StaticMeshExplosionTest, OnlyTheJointsAPieceUsesAreCopiedInOrderOfFirstUse) {
    addVertices(4);
    std::vector<IJoint*> joints;
    for (int j = 0; j < 3; ++j) {
        joints.push_back(new PlaceholderJoint());
        source->addJoint(joints.back(), Geom::Matrix4::translation({double(j + 1), 0, 0}), false);
    }
    // Unused influences name a joint with weight 0, as every index must be
    // one of the mesh's joints.
    source->editJointIndices() = {{2, 2, 2, 2}, {0, 2, 2, 2}, {1, 1, 1, 1}, {2, 0, 0, 0}};
    using Weights = Geom::Vector4F;
    source->editJointWeights() = {Weights(1.0F, 0.0F, 0.0F, 0.0F), Weights(0.25F, 0.75F, 0.0F, 0.0F),
                                  Weights(1.0F, 0.0F, 0.0F, 0.0F), Weights(0.5F, 0.5F, 0.0F, 0.0F)};
    source->editTriangles() = {{0, 1, 3}, {2, 1, 3}};
    addRange(*source, red, 0, 1);
    addRange(*source, blue, 1, 1);
    explode(true);

    ASSERT_EQ(pieces.size(), 2u);
    StaticMesh& redPiece = piece(0);
    EXPECT_EQ(redPiece.getJoints(), (std::vector<IJoint*>{joints[2], joints[0]}));
    ASSERT_EQ(redPiece.getInverseBindMatricesList().size(), 2u);
    // Each matrix moves by its joint's number plus one along x.
    EXPECT_EQ(redPiece.getInverseBindMatricesList()[0](0, 3), 3.0);
    EXPECT_EQ(redPiece.getInverseBindMatricesList()[1](0, 3), 1.0);
    std::vector<std::int32_t> flat;
    for (const Geom::Vector4I& influence : redPiece.getJointIndices())
        flat.insert(flat.end(), {influence.x, influence.y, influence.z, influence.w});
    EXPECT_EQ(flat, (std::vector<std::int32_t>{0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1}));
    EXPECT_FLOAT_EQ(redPiece.getJointWeights()[1].y, 0.75F);
    // Blue uses vertices 2, 1 and 3: joints 1, then 0 and 2.
    EXPECT_EQ(piece(1).getJoints(), (std::vector<IJoint*>{joints[1], joints[0], joints[2]}));
    EXPECT_EQ(meshFault(redPiece), "");
    EXPECT_EQ(source->getJoints().size(), 3u);
}

TEST_F(StaticMeshExplosionTest, JointRemapCopiesAJointOnceAndRefusesUnknownOnes) {
    auto* joint = new PlaceholderJoint();
    source->addJoint(joint, Geom::Matrix4::translation({0, 2, 0}), false);
    auto* target = new StaticMesh();
    pieces.push_back(target);
    JointRemap remap(*source, *target);
    EXPECT_EQ(remap.map(-3), -1);
    EXPECT_EQ(remap.map(0), 0);
    EXPECT_EQ(remap.map(0), 0);
    EXPECT_EQ(target->getJoints(), std::vector<IJoint*>{joint});
    ASSERT_EQ(target->getInverseBindMatricesList().size(), 1u);
    EXPECT_EQ(target->getInverseBindMatricesList()[0](1, 3), 2.0);
    EXPECT_NE(Testing::errorOf([&] { remap.map(1); }), "no error");
    EXPECT_EQ(target->getJoints().size(), 1u);
}

TEST_F(StaticMeshExplosionTest, LinksAndStoredRecordsFollowThePieceNumbering) {
    addVertices(6);
    source->editTriangles() = {{0, 1, 2}, {3, 4, 5}, {1, 2, 3}};
    addRange(*source, blue, 0, 1);
    auto& linked = addRange(*source, red, 1, 1);
    linked.typeCode = TypeCode::CADPatchAttribute;
    linked.setStorage(new Testing::RecordingStorage("faces", true));
    auto& unlinked = addRange(*source, red, 2, 1);
    unlinked.typeCode = TypeCode::ColoredPatchAttribute;
    unlinked.setStorage(new Testing::RecordingStorage("colour", true));
    Testing::addRecordHolder(*source, TypeCode::PatchAttribute, true);
    explode(true);

    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(materials, (std::vector<Mtl::Material*>{red, blue}));
    StaticMesh& redPiece = piece(0);
    ASSERT_EQ(redPiece.getDressedPolys().size(), 2u);
    const auto& carried = *redPiece.getDressedPolys()[0];
    EXPECT_EQ(carried.typeCode, TypeCode::CADPatchAttribute);
    auto* link = Testing::recordOf(carried);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->name, "faces copy");
    ASSERT_EQ(link->received.size(), 1u);
    EXPECT_EQ(link->received[0].triangles, (std::vector<std::int32_t>{-1, 0, 1}));
    EXPECT_EQ(link->received[0].vertices, (std::vector<std::int32_t>{-1, 3, 4, 0, 1, 2}));
    EXPECT_EQ(link->received[0].polylines, std::vector<std::int32_t>{});
    // Only the CAD and domain kinds carry their link over.
    EXPECT_EQ(redPiece.getDressedPolys()[1]->storage, nullptr);
    ASSERT_EQ(redPiece.getAttributes().size(), 1u);
    auto* stored = Testing::recordOf(*redPiece.getAttributes()[0]);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->received.size(), 1u);
    EXPECT_EQ(stored->received[0].triangles, (std::vector<std::int32_t>{-1, 0, 1}));
    EXPECT_TRUE(Testing::recordOf(*source->getAttributes()[0])->received.empty());
}

TEST_F(StaticMeshExplosionTest, ADamagedMeshIsRefusedBeforeAnyPieceIsMade) {
    addVertices(3);
    source->editTriangles() = {{0, 1, 7}};
    addRange(*source, red, 0, 1);
    EXPECT_NE(Testing::errorOf([&] { explode(true); }), "no error");
    EXPECT_TRUE(pieces.empty());
    EXPECT_TRUE(materials.empty());
}

TEST_F(StaticMeshExplosionTest, ByPatchGivesStaticPiecesWithNullMaterials) {
    addVertices(6);
    source->editTriangles() = {{0, 1, 2}, {3, 4, 5}, {1, 2, 3}};
    addRange(*source, red, 0, 1);
    addRange(*source, blue, 1, 1);
    addRange(*source, red, 2, 1);
    explode(false);

    // One patch per range; red's two patches stay apart.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(materials, std::vector<Mtl::Material*>(3, nullptr));
    std::int32_t triangles = 0;
    std::vector<Mtl::Material*> rangeMaterials;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ASSERT_TRUE(piece(i).isStatic());
        EXPECT_EQ(meshFault(piece(i)), "");
        triangles += piece(i).triangleCount();
        for (const auto& range : piece(i).getDressedPolys())
            rangeMaterials.push_back(range->material);
    }
    EXPECT_EQ(triangles, 3);
    EXPECT_EQ(rangeMaterials, (std::vector<Mtl::Material*>{red, red, blue}));
    EXPECT_EQ(source->triangleCount(), 3);
}

} // namespace
} // namespace Ormel::Polygonal
