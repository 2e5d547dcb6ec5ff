// Vertex offsetting along the normals saved when the tool is made.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"

#include "Polygonal/Primitives/PrimitiveMeshBuilder.h"
#include "Polygonal/Smoothing/VertexOffsetter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Ormel::Polygonal {
namespace {

class VertexOffsetterTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
    }
    // The smallest and largest distance of a vertex from the origin.
    std::pair<double, double> radiusRange() {
        double low = 1e300;
        double high = 0;
        for (Vertex* vertex : mesh->getVertices({})) {
            low = std::min(low, vertex->position.length());
            high = std::max(high, vertex->position.length());
        }
        return {low, high};
    }

    Tessellation* mesh = nullptr;
};

TEST_F(VertexOffsetterTest, SphereOffsetByDistanceGrowsByIt) {
    PrimitiveMeshBuilder(mesh).createSphere(64, 32, 2.0, false, false, false, {0, 0, 0});
    struct OffsetCase {
        double distance;
        double radius; // after all offsets so far
    };
    const std::int32_t attributesBefore = mesh->getAttributeCount();
    {
        VertexOffsetter offsetter(*mesh);
        // Every call uses the normals saved at construction.
        for (const OffsetCase& c : {OffsetCase{0, 2}, OffsetCase{0.5, 2.5}, OffsetCase{-1.5, 1}, OffsetCase{1, 2}}) {
            offsetter.offset(c.distance);
            const auto [low, high] = radiusRange();
            EXPECT_NEAR(low, c.radius, 1e-3) << c.distance;
            EXPECT_NEAR(high, c.radius, 1e-3) << c.distance;
        }
    }
    EXPECT_EQ(mesh->getAttributeCount(), attributesBefore);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST_F(VertexOffsetterTest, FlatPlateMovesAlongItsNormalAndZeroChangesNothing) {
    Vertex* a = Tessellation::createVertex(mesh, {0, 0, 1});
    Vertex* b = Tessellation::createVertex(mesh, {1, 0, 1});
    Vertex* c = Tessellation::createVertex(mesh, {1, 1, 1});
    Vertex* d = Tessellation::createVertex(mesh, {0, 1, 1});
    Tessellation::createTriangle(mesh, a, b, c);
    Tessellation::createTriangle(mesh, a, c, d);
    VertexOffsetter offsetter(*mesh);
    offsetter.offset(0);
    EXPECT_EQ(c->position, (Geom::Point3{1, 1, 1}));
    offsetter.offset(0.25);
    for (Vertex* v : {a, b, c, d})
        EXPECT_DOUBLE_EQ(v->position.z, 1.25);
    EXPECT_DOUBLE_EQ(b->position.x, 1);
}

} // namespace
} // namespace Ormel::Polygonal
