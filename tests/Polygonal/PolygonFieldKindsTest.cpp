// Virtual triangles: a polygon's own split until a record replaces it, the
// corner numbering of the UV flattening and its count check.

#include "PolygonalTestSupport.h"

#include "Polygonal/Attributes/Fields/VirtualTriangleAttribute.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <gtest/gtest.h>

namespace Ormel::Polygonal {
namespace {

class VirtualTrianglesTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        tess = new Tessellation();
        Vertex* a = Tessellation::createVertex(tess, {0, 0, 0});
        Vertex* b = Tessellation::createVertex(tess, {1, 0, 0});
        Vertex* c = Tessellation::createVertex(tess, {1, 1, 0});
        Vertex* d = Tessellation::createVertex(tess, {0, 1, 0});
        Vertex* e = Tessellation::createVertex(tess, {2, 0, 0});
        quad = Tessellation::createQuadrangle(tess, a, b, c, d);
        triangle = Tessellation::createTriangle(tess, b, e, c);
        triangles = new VirtualTriangleAttribute("", tess);
    }

    Tessellation* tess = nullptr;
    Polygon* quad = nullptr;
    Polygon* triangle = nullptr;
    VirtualTriangleAttribute* triangles = nullptr;
};

TEST_F(VirtualTrianglesTest, APolygonWithoutRecordUsesItsOwnSplit) {
    EXPECT_EQ(triangles->getName(), "VirtualTriangleAttribute");
    std::vector<VirtualTriangleAttribute::CornerRow> table;
    const auto split = triangles->getTriangles(quad, &table);
    ASSERT_EQ(split.size(), 2u);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1], (VirtualTriangleAttribute::CornerRow{-1, -1, -1}));
    EXPECT_EQ(triangles->getTriangleRecord(quad), nullptr);
    // Both triangles together use every corner, the diagonal's twice.
    std::map<const Vertex*, int> uses;
    for (const auto& t : split)
        for (const Vertex* v : t)
            ++uses[v];
    EXPECT_EQ(uses.size(), 4u);

    triangles->setCornerIndex(quad, 1, 2, 7);
    ASSERT_NE(triangles->getTriangleRecord(quad), nullptr);
    EXPECT_EQ(triangles->triangleCount(quad), 2);
    triangles->getTriangles(quad, &table);
    EXPECT_EQ(table[1], (VirtualTriangleAttribute::CornerRow{-1, -1, 7}));
    EXPECT_TRUE(triangles->triangleHasVertex(triangle, 0, triangle->getVertex(1)));
    EXPECT_FALSE(triangles->triangleHasVertex(triangle, 0, quad->getVertex(0)));
    EXPECT_EQ(Testing::errorOf([&] { triangles->getTriangle(triangle, 1); }), "invalid index");
    EXPECT_EQ(Testing::errorOf([&] { triangles->setCornerIndex(triangle, 0, 3, 1); }), "invalid index");
}

TEST_F(VirtualTrianglesTest, CornerNumberingChecksTheTriangleCount) {
    EXPECT_EQ(triangles->numberCorners({quad, triangle}, 3), 9);
    std::vector<VirtualTriangleAttribute::CornerRow> table;
    triangles->getTriangles(triangle, &table);
    EXPECT_EQ(table.at(0), (VirtualTriangleAttribute::CornerRow{6, 7, 8}));
    // A record that splits the quadrangle into one triangle only.
    triangles->setTriangles(quad, {{quad->getVertex(0), quad->getVertex(1), quad->getVertex(2)}});
    EXPECT_EQ(Testing::errorOf([&] {
                  triangles->numberCorners({quad, triangle}, 3);
              }),
              "Angle - Vertex/Polygon count mismatch");
}

} // namespace
} // namespace Ormel::Polygonal
