// UV islands: found from UV connectivity, aligned rigidly to their smallest
// enclosing rectangle, bounded for normalisation; repacking waits for the
// packer.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"
#include "../Orientation/OrientationTestMeshes.h"

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/UVIslands/UVIsland.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace Ormel::Polygonal {
namespace {

class UVIslandTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
    }
    Vertex* vertex(double x, double y) { return Tessellation::createVertex(mesh, {x, y, 0}); }
    double uvArea(TextureCoordinatesAttribute* uv, Polygon* polygon) {
        const Geom::Point2 a = uv->getValue(polygon, polygon->getVertex(0)).toPoint2();
        const Geom::Point2 b = uv->getValue(polygon, polygon->getVertex(1)).toPoint2();
        const Geom::Point2 c = uv->getValue(polygon, polygon->getVertex(2)).toPoint2();
        return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    // A strip of `n` squares of side 1 as triangles; UV = position turned by
    // `angle` about the origin, or all on (7, 7) when collapsed.
    std::vector<Polygon*> strip(int n, double angle, TextureCoordinatesAttribute* uv, double dy = 0,
                                bool collapsed = false) {
        std::vector<Polygon*> polygons;
        std::vector<Vertex*> low, high;
        for (int i = 0; i <= n; ++i) {
            low.push_back(vertex(i, dy));
            high.push_back(vertex(i, dy + 1));
        }
        for (int i = 0; i < n; ++i) {
            polygons.push_back(Tessellation::createTriangle(mesh, low[i], low[i + 1], high[i + 1]));
            polygons.push_back(Tessellation::createTriangle(mesh, low[i], high[i + 1], high[i]));
        }
        const double c = std::cos(angle), s = std::sin(angle);
        for (Polygon* polygon : polygons)
            for (std::int32_t k = 0; k < 3; ++k) {
                Vertex* v = polygon->getVertex(k);
                const double x = v->position.x, y = v->position.y - dy;
                uv->setValue(polygon, v, collapsed ? UVCoords(7, 7) : UVCoords(c * x - s * y, s * x + c * y));
            }
        return polygons;
    }

    Tessellation* mesh = nullptr;
};

TEST_F(UVIslandTest, CubeWithSixUVFacesGivesSixIslands) {
    std::vector<Polygon*> polygons = Testing::buildCube(mesh);
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    // Each face (two triangles) gets its own unit square, 2 apart in u.
    for (std::size_t f = 0; f < 6; ++f) {
        Polygon* first = polygons[2 * f];
        Polygon* second = polygons[2 * f + 1];
        const Vertex* corners[4] = {first->getVertex(0), first->getVertex(1), first->getVertex(2),
                                    second->getVertex(2)};
        const double square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (Polygon* p : {first, second})
            for (std::int32_t k = 0; k < 3; ++k)
                for (int c = 0; c < 4; ++c)
                    if (p->getVertex(k) == corners[c])
                        uv->setValue(p, p->getVertex(k), UVCoords(2.0 * f + square[c][0], square[c][1]));
    }
    const std::vector<UVIsland> islands = UVIslandSet(uv, Geom::Matrix4()).buildIslands();
    ASSERT_EQ(islands.size(), 6u);
    std::set<long> starts;
    for (const UVIsland& island : islands) {
        EXPECT_EQ(island.polygons.size(), 2u);
        EXPECT_NEAR(island.bounds.high.x - island.bounds.low.x, 1, 1e-6);
        EXPECT_NEAR(island.bounds.high.y - island.bounds.low.y, 1, 1e-6);
        starts.insert(std::lround(island.bounds.low.x));
    }
    EXPECT_EQ(starts, (std::set<long>{0, 2, 4, 6, 8, 10}));
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    for (Edge* edge : mesh->getEdges({}))
        EXPECT_FALSE(edge->hasFlag(Element::FeatureMark));
}

TEST_F(UVIslandTest, WithoutSeamsEachConnectedPieceIsAnIsland) {
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    strip(3, 0, uv);
    strip(2, 0, uv, 5);
    const std::vector<UVIsland> islands = UVIslandSet(uv, Geom::Matrix4()).buildIslands();
    ASSERT_EQ(islands.size(), 2u);
    EXPECT_EQ(islands[0].polygons.size() + islands[1].polygons.size(), 10u);
    EXPECT_EQ(std::max(islands[0].polygons.size(), islands[1].polygons.size()), 6u);
}

TEST_F(UVIslandTest, AlignmentTurnsTheRectangleUprightAndKeepsAreas) {
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    const std::vector<Polygon*> polygons = strip(3, 0.5, uv);
    std::vector<UVIsland> islands = UVIslandSet(uv, Geom::Matrix4()).buildIslands();
    ASSERT_EQ(islands.size(), 1u);
    std::vector<double> areas;
    for (Polygon* p : polygons)
        areas.push_back(uvArea(uv, p));
    // Turned by 0.5 rad the 3 x 1 strip's box is far larger than 3.
    EXPECT_GT((islands[0].bounds.high.x - islands[0].bounds.low.x) *
                  (islands[0].bounds.high.y - islands[0].bounds.low.y),
              4);
    islands[0].alignToBoundingRectangle();
    const double width = islands[0].bounds.high.x - islands[0].bounds.low.x;
    const double height = islands[0].bounds.high.y - islands[0].bounds.low.y;
    EXPECT_NEAR(width * height, 3, 1e-5);
    EXPECT_NEAR(std::max(width, height), 3, 1e-5);
    for (std::size_t i = 0; i < polygons.size(); ++i)
        EXPECT_NEAR(uvArea(uv, polygons[i]), areas[i], 1e-5);
}

TEST_F(UVIslandTest, SetsAndBounds) {
    auto* first = new TextureCoordinatesAttribute(mesh, "", 0);
    auto* second = new TextureCoordinatesAttribute(mesh, "", 1);
    Geom::Matrix4 moved = Geom::Matrix4::translation({1, 2, 3});
    const UVIslandSet set({first, second}, {moved});
    ASSERT_EQ(set.matrices.size(), 2u);
    EXPECT_EQ(set.matrices[0].m[3], 1);
    EXPECT_EQ(set.matrices[1].m[3], 0);
    EXPECT_EQ(set.matrices[1].m[0], 1);

    // A collapsed island does not count for the bounds; a line does.
    Testing::clearEntities();
    mesh = new Tessellation();
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    strip(1, 0, uv);
    strip(1, 0, uv, 5, true);
    std::vector<UVIsland> islands = UVIslandSet(uv, Geom::Matrix4()).buildIslands();
    ASSERT_EQ(islands.size(), 2u);
    if (islands[0].bounds.low.x > 1)
        std::swap(islands[0], islands[1]);
    const Geom::AABR bounds = boundsOfNonNullIslands(islands);
    EXPECT_NEAR(bounds.high.x, 1, 1e-6);
    EXPECT_NEAR(bounds.high.y, 1, 1e-6);
    std::vector<UVIsland> line{islands[1]};
    line[0].bounds.high.x = 9;
    EXPECT_NEAR(boundsOfNonNullIslands(line).high.x, 9, 1e-12);
    EXPECT_FALSE(boundsOfNonNullIslands({islands[1]}).isValid());
}

TEST_F(UVIslandTest, RepackWaitsForThePacker) {
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    strip(1, 0, uv);
    UVIslandSet set(uv, Geom::Matrix4());
    EXPECT_EQ(Testing::errorOf([&] { set.repack(1024, 2, 0, 3, true); }), "Not yet implemented");
    UVIslandSet empty(std::vector<TextureCoordinatesAttribute*>{}, {});
    EXPECT_EQ(Testing::errorOf([&] { empty.repack(1024, 2, 0, 3, true); }), "no error");
}

} // namespace
} // namespace Ormel::Polygonal
