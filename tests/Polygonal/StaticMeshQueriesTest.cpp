// How a static mesh answers the mesh queries: counts, presence tests,
// attribute kinds, the merged view of its material ranges and the
// triangles of each vertex.

#include "PolygonalTestSupport.h"

#include "Material/Material.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include "Core/Exception.h"

#include <gtest/gtest.h>

#include <functional>

namespace Ormel::Polygonal {
namespace {

class StaticMeshQueriesTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        meshPointer = new StaticMesh();
    }
    // The session clear at the end destroys the mesh.

    StaticMesh::DressedPolys& addRange(Mtl::Material* material, std::int32_t firstTri, std::int32_t triCount,
                                       std::uint32_t externalId = 0) {
        auto range = std::make_unique<StaticMesh::DressedPolys>();
        range->material = material;
        range->firstTri = firstTri;
        range->triCount = triCount;
        range->externalId = externalId;
        mesh().editDressedPolys().push_back(std::move(range));
        return *mesh().editDressedPolys().back();
    }
    void addHolder(std::int32_t typeCode) {
        mesh().editAttributes().push_back(std::make_unique<StaticMesh::Attr>(typeCode));
    }

    StaticMesh& mesh() { return *meshPointer; }
    StaticMesh* meshPointer = nullptr;
};

TEST_F(StaticMeshQueriesTest, CountsComeFromTheArrays) {
    mesh().editVertices().assign(6, Geom::Point3());
    mesh().setMergedVertexCount(4);
    mesh().editLinesVertices().assign(5, Geom::Point3());
    mesh().editLines() = {{0, 1, 2}, {}, {3, 4}};
    mesh().editTriangles().assign(2, {0, 1, 2});
    mesh().editQuadrangles().assign(3, {0, 1, 2, 3});
    mesh().editPoints().assign(7, Geom::Point3());
    EXPECT_EQ(mesh().triangleCount(), 2);
    EXPECT_EQ(mesh().quadrangleCount(), 3);
    EXPECT_EQ(mesh().lineSegmentCount(), 3);
    EXPECT_EQ(mesh().freeVertexCount(), 7);
    EXPECT_EQ(mesh().vertexCount(), 9);
    EXPECT_FALSE(mesh().hasNormals() || mesh().hasTangents() || mesh().hasUVs() || mesh().hasSkinning());
    mesh().editJointIndices().assign(6, {});
    mesh().editJointWeights().assign(6, {});
    EXPECT_FALSE(mesh().hasSkinning());
    mesh().addJoint(nullptr, Geom::Matrix4(), false);
    EXPECT_TRUE(mesh().hasSkinning());
}

TEST_F(StaticMeshQueriesTest, AttributeKindsFromArraysRangesAndHolders) {
    EXPECT_FALSE(mesh().hasAttribute(4021));
    EXPECT_FALSE(mesh().hasAttribute(4020));
    mesh().editNormals().assign(1, Geom::Point3());
    mesh().addUVChannel(3);
    EXPECT_TRUE(mesh().hasAttribute(4036));
    EXPECT_TRUE(mesh().hasAttribute(4035));
    EXPECT_FALSE(mesh().hasAttribute(4037));
    // One range without material is no coloured patch; two are.
    addRange(nullptr, 0, 1);
    EXPECT_FALSE(mesh().hasAttribute(4021));
    addRange(nullptr, 1, 1);
    EXPECT_TRUE(mesh().hasAttribute(4021));
    // A domain patch holder stands for CAD patches and patches.
    EXPECT_FALSE(mesh().hasAttribute(4022));
    addHolder(6000);
    EXPECT_TRUE(mesh().hasAttribute(4022));
    EXPECT_TRUE(mesh().hasAttribute(4020));
    EXPECT_FALSE(mesh().hasAttribute(4043));
    addHolder(4043);
    EXPECT_TRUE(mesh().hasAttribute(4043));
}

TEST_F(StaticMeshQueriesTest, TheMergedViewJoinsAdjoiningRunsOfEquivalentMaterials) {
    Mtl::Material a("a", nullptr, false);
    Mtl::Material twin("twin of a", nullptr, false);
    ASSERT_TRUE(a.isEquivalent(twin));
    addRange(&a, 4, 2, 9);
    addRange(&twin, 0, 4, 7);
    addRange(&a, 7, 1);
    addRange(nullptr, 8, 2);

    const std::vector<StaticMesh::DressedPolys> merged = mesh().getMergedDressedPolys();
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].firstTri, 0);
    EXPECT_EQ(merged[0].triCount, 6);
    EXPECT_EQ(merged[0].material, &twin);
    EXPECT_EQ(merged[0].externalId, 7u);
    EXPECT_EQ(merged[1].firstTri, 7);
    EXPECT_EQ(merged[2].material, nullptr);
    EXPECT_EQ(merged[2].storage, nullptr);
    // The mesh is not changed by the view.
    EXPECT_EQ(mesh().getDressedPolys().size(), 4u);

    std::set<Mtl::Material*> materials;
    mesh().collectMaterials(materials);
    EXPECT_EQ(materials, (std::set<Mtl::Material*>{&a, &twin}));
    std::vector<Mtl::IMaterialOwner*> owners;
    mesh().collectMaterialOwners(owners);
    ASSERT_EQ(owners.size(), 4u);
    EXPECT_EQ(owners[1]->getMaterial(), &twin);
    EXPECT_EQ(owners[0]->getOwnerKindName(), "Patch");
}

TEST_F(StaticMeshQueriesTest, ARangeWithoutTrianglesTakesTheNextRunsStart) {
    addRange(nullptr, -1, 0).quadCount = 2;
    mesh().editDressedPolys().back()->firstQuad = 0;
    addRange(nullptr, 3, 2);
    const std::vector<StaticMesh::DressedPolys> merged = mesh().getMergedDressedPolys();
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].firstTri, 3);
    EXPECT_EQ(merged[0].triCount, 2);
    EXPECT_EQ(merged[0].quadCount, 2);
}

TEST_F(StaticMeshQueriesTest, TrianglesOfEachVertexAsStored) {
    mesh().editVertices().assign(4, Geom::Point3());
    mesh().editTriangles() = {{0, 1, 2}, {2, 1, 3}, {3, 3, 0}};
    EXPECT_EQ(mesh().getVertexTriangles(),
              (std::vector<std::vector<std::int32_t>>{{0, 2}, {0, 1}, {0, 1}, {1, 2, 2}}));
}

TEST_F(StaticMeshQueriesTest, TransformsOfInverseBindMatricesAndUVs) {
    mesh().addJoint(nullptr, Geom::Matrix4::translation({1, 0, 0}), false);
    mesh().transformInverseBindMatrices(Geom::Matrix4::scaling3(2, 2, 2), Geom::Matrix4::translation({0, 1, 0}));
    // 2 * (T(1,0,0) * T(0,1,0)) moves the origin to (2, 2, 0).
    const Geom::Point3 moved = mesh().getInverseBindMatrices()[0].transformPoint({0, 0, 0});
    EXPECT_EQ(moved.x, 2);
    EXPECT_EQ(moved.y, 2);

    mesh().addUVChannel(1);
    mesh().editUVs(1) = {{0.5, 0.25}};
    mesh().transformUVChannel(Geom::Matrix4::translation({1, 2, 3}), 1);
    EXPECT_EQ(mesh().getUVArray(1)[0].x, 1.5);
    EXPECT_EQ(mesh().getUVArray(1)[0].y, 2.25);
}

} // namespace
} // namespace Ormel::Polygonal
