// Corner attributes without an array of their own (binormals) travel through
// a corner twin: one entry per corner of every polygon around a stored
// vertex, renumbered with the mesh, written and read back.

#include "PolygonalTestSupport.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/Persistence/Serializer.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/CornerStorage/CornerStaticMeshPrivate.h"
#include "Polygonal/Conversion/TessellationToStaticMesh.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <gtest/gtest.h>

#include <tuple>

namespace Ormel::Polygonal {
namespace {

using Twin = CornerStaticMeshPrivate<Geom::Point3>;

class BinormalStorage : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        tess = new Tessellation();
        a = Tessellation::createVertex(tess, {0, 0, 0});
        b = Tessellation::createVertex(tess, {1, 0, 0});
        c = Tessellation::createVertex(tess, {1, 1, 0});
        d = Tessellation::createVertex(tess, {0, 1, 0});
        first = Tessellation::createTriangle(tess, a, b, c);
        second = Tessellation::createTriangle(tess, a, c, d);
        binormals = new BinormalAttribute(tess, "");
    }

    const Twin& twinOf(const StaticMesh& mesh) {
        EXPECT_EQ(mesh.getAttributes().size(), 1u);
        const StaticMesh::Attr& holder = *mesh.getAttributes().at(0);
        EXPECT_EQ(holder.typeCode, BinormalAttribute::typeCode);
        const auto* twin = dynamic_cast<const Twin*>(holder.storage);
        EXPECT_NE(twin, nullptr);
        return *twin;
    }

    // (position of the vertex, position of the triangle's first corner) -> value
    using Key = std::tuple<double, double, double, double>;
    std::map<Key, Geom::Point3> entriesByPlace(const StaticMesh& mesh, const Twin& twin) {
        std::map<Key, Geom::Point3> result;
        for (const auto& entry : twin.entries) {
            EXPECT_TRUE(entry.isTriangle);
            const auto& triangle = mesh.getTriangles().at(static_cast<std::size_t>(entry.polygonIndex));
            const Geom::Point3& corner0 = mesh.getVertices().at(static_cast<std::size_t>(triangle[1]));
            const Geom::Point3& vertex = mesh.getVertices().at(static_cast<std::size_t>(entry.vertexIndex));
            result[{vertex.x, vertex.y, corner0.x, corner0.y}] = entry.value;
        }
        return result;
    }

    Tessellation* tess = nullptr;
    Vertex *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    Polygon *first = nullptr, *second = nullptr;
    BinormalAttribute* binormals = nullptr;
};

TEST_F(BinormalStorage, EveryCornerOfTwoTrianglesGivesOneEntry) {
    // Corner value k + 1 along x for the first triangle, along y for the second.
    for (std::int32_t k = 0; k < 3; ++k) {
        binormals->setCornerValue(first, k, NormalizedVector3F(k + 1, 0, 0));
        binormals->setCornerValue(second, k, NormalizedVector3F(0, k + 1, 0));
    }
    StaticMesh* mesh = toStaticMesh(*tess);
    const Twin& twin = twinOf(*mesh);
    ASSERT_EQ(twin.entries.size(), 6u);
    // The first triangle's second corner is b, the second's is c.
    const auto byPlace = entriesByPlace(*mesh, twin);
    EXPECT_EQ(byPlace.at({0, 0, 1, 0}), Geom::Point3(1, 0, 0)); // a in (a, b, c)
    EXPECT_EQ(byPlace.at({1, 1, 1, 0}), Geom::Point3(3, 0, 0)); // c in (a, b, c)
    EXPECT_EQ(byPlace.at({0, 0, 1, 1}), Geom::Point3(0, 1, 0)); // a in (a, c, d)
    EXPECT_EQ(byPlace.at({0, 1, 1, 1}), Geom::Point3(0, 3, 0)); // d in (a, c, d)
}

TEST_F(BinormalStorage, AVertexWithoutRecordGivesNoEntry) {
    binormals->setValue(first, b, NormalizedVector3F(0, 0, 1));
    StaticMesh* mesh = toStaticMesh(*tess);
    const Twin& twin = twinOf(*mesh);
    ASSERT_EQ(twin.entries.size(), 1u);
    EXPECT_EQ(mesh->getVertices().at(static_cast<std::size_t>(twin.entries[0].vertexIndex)), b->position);
}

TEST_F(BinormalStorage, EntriesNameTheFirstCopyOfTheirVertexWhenVerticesSplit) {
    // A normal crease along the diagonal splits a and c; d is numbered after
    // the copies.
    auto* normals = new NormalAttribute(tess, "");
    for (std::int32_t k = 0; k < 3; ++k) {
        normals->setCornerValue(first, k, NormalizedVector3F(0, 0, 1));
        normals->setCornerValue(second, k, NormalizedVector3F(0, 1, 0));
    }
    binormals->setValue(second, d, NormalizedVector3F(1, 0, 0));
    binormals->setValue(first, b, NormalizedVector3F(0, 1, 0));
    StaticMesh* mesh = toStaticMesh(*tess);
    EXPECT_EQ(mesh->getVertices().size(), 6u);
    const Twin& twin = twinOf(*mesh);
    ASSERT_EQ(twin.entries.size(), 2u);
    for (const auto& entry : twin.entries) {
        const auto index = static_cast<std::size_t>(entry.vertexIndex);
        EXPECT_EQ(mesh->getVertexMerged().at(index), entry.vertexIndex);
        const Geom::Point3& at = mesh->getVertices().at(index);
        EXPECT_EQ(entry.value, at == d->position ? Geom::Point3(1, 0, 0) : Geom::Point3(0, 1, 0));
        EXPECT_TRUE(at == d->position || at == b->position);
    }
}

TEST_F(BinormalStorage, RemapKeepsDroppedIndicesAndSurvivesAStream) {
    Twin twin;
    twin.name = "B";
    twin.entries.push_back({0, true, 2, {1, 2, 3}});
    twin.entries.push_back({1, true, 0, {4, 5, 6}});
    twin.entries.push_back({0, false, 1, {7, 8, 9}});
    StaticMesh::IndexMaps maps;
    maps.triangles = {1, 0};
    maps.vertices = {-1, 1, 0};
    twin.remapIndices(maps);
    EXPECT_EQ(twin.entries[0].polygonIndex, 1);
    EXPECT_EQ(twin.entries[0].vertexIndex, 0);
    EXPECT_EQ(twin.entries[1].polygonIndex, 0);
    EXPECT_EQ(twin.entries[1].vertexIndex, -1);
    EXPECT_EQ(twin.entries[2].polygonIndex, 0); // no quadrangle map: unchanged

    Core::Testing::MemoryStream stream;
    Core::Serializer writer(stream);
    twin.write(writer);
    // name (4 + 1), count (8), three entries of 4 + 1 + 4 + 24 bytes
    EXPECT_EQ(stream.bytes.size(), 5u + 8u + 3u * 33u);
    Core::Testing::MemoryStream input(stream.bytes);
    Core::Serializer reader(input);
    Twin back;
    back.read(reader);
    EXPECT_EQ(back.name, "B");
    ASSERT_EQ(back.entries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.entries[i].polygonIndex, twin.entries[i].polygonIndex);
        EXPECT_EQ(back.entries[i].isTriangle, twin.entries[i].isTriangle);
        EXPECT_EQ(back.entries[i].vertexIndex, twin.entries[i].vertexIndex);
        EXPECT_EQ(back.entries[i].value, twin.entries[i].value);
    }
}

TEST_F(BinormalStorage, ValuesComeBackOnATessellationBuiltFromTheTables) {
    Twin twin;
    twin.entries.push_back({0, true, 1, {0, 0, 1}});
    twin.entries.push_back({5, true, 1, {1, 0, 0}});  // no such triangle: skipped
    twin.entries.push_back({0, true, -1, {1, 0, 0}}); // dropped vertex: skipped
    auto* other = new Tessellation();
    Vertex* p = Tessellation::createVertex(other, {0, 0, 0});
    Vertex* q = Tessellation::createVertex(other, {1, 0, 0});
    Vertex* r = Tessellation::createVertex(other, {0, 1, 0});
    Polygon* triangle = Tessellation::createTriangle(other, p, q, r);
    CreatedElementTables tables;
    tables.vertices = {p, q, r};
    tables.triangles = {triangle};
    auto* restored = new BinormalAttribute(Core::Entity::Unregistered{});
    restored->attachFromStaticMeshStorage(&twin, other, tables);
    EXPECT_EQ(restored->getTessellation(), other);
    EXPECT_EQ(restored->getValue(triangle, q).toPoint3(), Geom::Point3(0, 0, 1));
    EXPECT_EQ(restored->getCornerRecord(p), nullptr);
}

} // namespace
} // namespace Ormel::Polygonal
