// Exploding a tessellation by material and by patch: which polygons each new
// mesh holds, in which order the pieces come, what they carry over, and that
// the source keeps everything.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"

#include "Material/Material.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Patches/MaterialPatches.h"
#include "Polygonal/Attributes/Patches/PatchAttribute.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Explosion/MeshExploder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace Ormel::Polygonal {
namespace {

// A strip of five triangles; triangle i has the corners (i,0), (i+1,0),
// (i,1), so neighbours share one bottom vertex. Patches are added per test.
class TessellationExplosionTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        Mtl::OrmelMaterial::instance();
        source = new Tessellation();
        std::vector<Vertex*> bottom;
        for (int i = 0; i <= 5; ++i)
            bottom.push_back(Tessellation::createVertex(source, {double(i), 0, 0}));
        for (int i = 0; i < 5; ++i)
            triangles.push_back(Tessellation::createTriangle(
                source, bottom[i], bottom[i + 1], Tessellation::createVertex(source, {double(i), 1, 0})));
    }
    void TearDown() override {
        for (Mesh* piece : pieces)
            piece->destroyIfRequested(Core::Entity::deletion);
        source->destroyIfRequested(Core::Entity::deletion);
        MeshSession::TearDown();
    }
    void explode(bool byMaterial) { MeshExploder(*source, byMaterial).explode(pieces, materials); }
    Tessellation& piece(std::size_t index) { return *static_cast<Tessellation*>(pieces.at(index)); }

    Tessellation* source = nullptr;
    std::vector<Triangle*> triangles;
    std::vector<Mesh*> pieces;
    std::vector<Mtl::Material*> materials;
};

// The strip indices of the triangles a piece holds.
std::set<int> stripTrianglesOf(const Tessellation& mesh) {
    std::set<int> indices;
    for (const Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr;
         polygon = polygon->getNext()) {
        double low = 1e9;
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            low = std::min(low, polygon->getVertex(i)->position.x);
        indices.insert(int(std::lround(low)));
    }
    return indices;
}

PatchAttribute* onlyPatchOf(const Tessellation& mesh) {
    const auto patches = mesh.getAttributesOfType(TypeCode::PatchAttribute);
    return patches.size() == 1 ? static_cast<PatchAttribute*>(patches.front()) : nullptr;
}

// Triangle 0 in no patch, 1 in a plain patch, 2 and 4 in two red patches,
// 3 in a blue patch; red is created first, so it has the lower id.
struct MixedPatches {
    Mtl::Material* red = new Mtl::Material("red", nullptr, false);
    Mtl::Material* blue = new Mtl::Material("blue", nullptr, false);
    PatchAttribute* plain;
    ColoredPatchAttribute* redFirst;
    ColoredPatchAttribute* blueOnly;
    ColoredPatchAttribute* redSecond;

    MixedPatches(Tessellation* mesh, const std::vector<Triangle*>& triangles)
        : plain(new PatchAttribute("plain", mesh)), redFirst(new ColoredPatchAttribute("redA", mesh, red, 1)),
          blueOnly(new ColoredPatchAttribute("blue", mesh, blue, 2)),
          redSecond(new ColoredPatchAttribute("redB", mesh, red, 3)) {
        plain->setFlag(triangles[1]);
        redFirst->setFlag(triangles[2]);
        blueOnly->setFlag(triangles[3]);
        redSecond->setFlag(triangles[4]);
    }
};

TEST_F(TessellationExplosionTest, ByMaterialGathersPatchesPerMaterialAfterTheMaterialLessPiece) {
    const MixedPatches patches(source, triangles);
    ASSERT_LT(patches.red->getId(), patches.blue->getId());
    explode(true);

    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(materials, (std::vector<Mtl::Material*>{nullptr, patches.red, patches.blue}));
    EXPECT_EQ(stripTrianglesOf(piece(0)), (std::set<int>{0, 1}));
    EXPECT_EQ(stripTrianglesOf(piece(1)), (std::set<int>{2, 4}));
    EXPECT_EQ(stripTrianglesOf(piece(2)), (std::set<int>{3}));
    // Shared bottom vertices are copied once per piece, into every piece
    // that uses them.
    EXPECT_EQ(piece(0).vertexCount(), 5);
    EXPECT_EQ(piece(1).vertexCount(), 6);
    EXPECT_EQ(piece(2).vertexCount(), 3);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(Testing::checkTessellation(piece(i)), "") << i;
        EXPECT_TRUE(piece(i).getAttributesOfType(TypeCode::PatchAttribute).empty()) << i;
    }
    EXPECT_EQ(source->triangleCount(), 5);
    EXPECT_EQ(source->vertexCount(), 11);
    EXPECT_EQ(Testing::checkTessellation(*source), "");
}

TEST_F(TessellationExplosionTest, ByPatchGivesOnePieceWithItsOwnPatchCopyPerPatch) {
    const MixedPatches patches(source, triangles);
    explode(false);

    // Material-less groups first (no patch, then the plain one), then the
    // red patches in patch order, then blue.
    const std::vector<std::set<int>> expected{{0}, {1}, {2}, {4}, {3}};
    const std::vector<const PatchAttribute*> sources{nullptr, patches.plain, patches.redFirst,
                                                     patches.redSecond, patches.blueOnly};
    ASSERT_EQ(pieces.size(), expected.size());
    EXPECT_EQ(materials, std::vector<Mtl::Material*>(expected.size(), nullptr));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stripTrianglesOf(piece(i)), expected[i]);
        EXPECT_EQ(Testing::checkTessellation(piece(i)), "");
        PatchAttribute* copy = onlyPatchOf(piece(i));
        if (sources[i] == nullptr) {
            EXPECT_TRUE(piece(i).getAttributesOfType(TypeCode::PatchAttribute).empty());
            continue;
        }
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, sources[i]);
        EXPECT_EQ(copy->getName(), sources[i]->getName());
        EXPECT_EQ(copy->getTypeId(), sources[i]->getTypeId());
        EXPECT_TRUE(copy->isFlagged(piece(i).getPolygons().first()));
    }
    // The two red patches keep their material on their copies.
    EXPECT_EQ(static_cast<ColoredPatchAttribute*>(onlyPatchOf(piece(2)))->getMaterial(), patches.red);
    EXPECT_EQ(static_cast<ColoredPatchAttribute*>(onlyPatchOf(piece(3)))->getMaterial(), patches.red);
    EXPECT_EQ(source->triangleCount(), 5);
    EXPECT_EQ(patches.redFirst->getFlaggedElements().size(), 1u);
}

TEST_F(TessellationExplosionTest, WithoutPatchesEitherModeGivesOneWholeCopy) {
    for (const bool byMaterial : {true, false}) {
        SCOPED_TRACE(byMaterial);
        explode(byMaterial);
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(materials, std::vector<Mtl::Material*>{nullptr});
        EXPECT_EQ(stripTrianglesOf(piece(0)), (std::set<int>{0, 1, 2, 3, 4}));
        EXPECT_EQ(piece(0).vertexCount(), 11);
        EXPECT_TRUE(piece(0).getAttributesOfType(TypeCode::PatchAttribute).empty());
        pieces.front()->destroyIfRequested(Core::Entity::deletion);
        pieces.clear();
        materials.clear();
    }
}

TEST_F(TessellationExplosionTest, AllPatchesWithMaterialsGiveNoMaterialLessPiece) {
    auto* grey = new Mtl::Material("grey", nullptr, false);
    auto* first = new ColoredPatchAttribute("left", source, grey, 1);
    auto* second = new CADPatchAttribute("right", source);
    second->setMaterial(grey);
    for (int i = 0; i < 5; ++i)
        (i < 2 ? static_cast<PatchAttribute*>(first) : second)->setFlag(triangles[i]);
    explode(true);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(materials.front(), grey);
    EXPECT_EQ(stripTrianglesOf(piece(0)), (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(TessellationExplosionTest, APolygonInTwoPatchesOfOnePieceIsCopiedOnce) {
    auto* grey = new Mtl::Material("grey", nullptr, false);
    auto* first = new ColoredPatchAttribute("a", source, grey, 1);
    auto* second = new ColoredPatchAttribute("b", source, grey, 2);
    first->setFlag(triangles[0]);
    second->setFlag(triangles[0]);
    second->setFlag(triangles[1]);
    explode(true);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(piece(1).triangleCount(), 2);
    EXPECT_EQ(Testing::checkTessellation(piece(1)), "");
}

TEST_F(TessellationExplosionTest, FieldValuesFollowTheCopiedCorners) {
    auto* normals = new NormalAttribute(source, "");
    auto* uvs = new TextureCoordinatesAttribute(source, "", 2);
    for (int t = 0; t < 5; ++t)
        for (std::int32_t i = 0; i < 3; ++i) {
            normals->setCornerValue(triangles[t], i, NormalizedVector3F(0, 0, 1));
            uvs->setCornerValue(triangles[t], i, UVCoords(float(t), float(i)));
        }
    auto* grey = new Mtl::Material("grey", nullptr, false);
    (new ColoredPatchAttribute("g", source, grey, 1))->setFlag(triangles[3]);
    explode(true);
    ASSERT_EQ(pieces.size(), 2u);
    Tessellation& grey3 = piece(1);
    auto* copiedUVs = grey3.getTextureCoordinatesAttribute(2);
    auto* copiedNormals = dynamic_cast<NormalAttribute*>(grey3.getNormalAttribute());
    ASSERT_NE(copiedUVs, nullptr);
    ASSERT_NE(copiedNormals, nullptr);
    Polygon* copy = grey3.getPolygons().first();
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(copiedUVs->getCornerValue(copy, i), UVCoords(3, float(i)));
        EXPECT_FLOAT_EQ(copiedNormals->getCornerValue(copy, i).z, 1.0F);
    }
}

} // namespace
} // namespace Ormel::Polygonal
