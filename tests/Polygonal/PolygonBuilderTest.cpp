// Polygons added with their corner values: every polygon made, whatever
// the corner count, carries the values given for its corners' vertices.

#include "PolygonalTestSupport.h"
#include "TessellationTestSupport.h"

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Builder/PolygonBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace Ormel::Polygonal {
namespace {

using Geom::Point3;
using Geom::Point4;

class PolygonBuilderTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
    }
    void TearDown() override {
        mesh->destroyIfRequested(Core::Entity::deletion);
        MeshSession::TearDown();
    }
    // n corners on the unit circle (a convex polygon).
    std::vector<Vertex*> ring(std::int32_t n) {
        std::vector<Vertex*> corners;
        for (std::int32_t i = 0; i < n; ++i) {
            const double angle = 2 * M_PI * i / n;
            corners.push_back(Tessellation::createVertex(mesh, {std::cos(angle), std::sin(angle), 0}));
        }
        return corners;
    }
    Tessellation* mesh = nullptr;
};

TEST_F(PolygonBuilderTest, PentagonKeepsEveryCornerValue) {
    const std::vector<Vertex*> corners = ring(5);
    std::vector<Point3> normals;
    std::vector<Point4> tangents;
    std::vector<Point3> binormals;
    PolygonUVChannels channels;
    std::map<const Vertex*, std::size_t> inputOf;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        inputOf[corners[i]] = i;
        normals.push_back(Point3{0.1 * double(i), 0, 1});
        tangents.push_back(Point4{1, 0.1 * double(i), 0, i % 2 == 0 ? 1.0 : -1.0});
        binormals.push_back(Point3{0, 1, 0.1 * double(i)});
        channels[0].push_back(UVCoords(0.25 * double(i), 1 - 0.25 * double(i)));
        channels[3].push_back(UVCoords(double(i), 0.5));
    }
    std::vector<Polygon*> made;
    addPolygonWithChannels(mesh, corners, {&normals, &channels, &tangents, &binormals}, &made, true);

    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(mesh->triangleCount(), 3);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    auto* n = dynamic_cast<NormalAttribute*>(mesh->getNormalAttribute());
    auto* t = dynamic_cast<TangentAttribute*>(mesh->getTangentAttribute());
    auto* b = dynamic_cast<BinormalAttribute*>(mesh->getBinormalAttribute());
    TextureCoordinatesAttribute* uv0 = mesh->getTextureCoordinatesAttribute(0);
    TextureCoordinatesAttribute* uv3 = mesh->getTextureCoordinatesAttribute(3);
    ASSERT_TRUE(n && t && b && uv0 && uv3);
    double area = 0;
    for (Polygon* polygon : made) {
        EXPECT_GT(polygon->computeNormal().z, 0.99);
        area += polygon->area();
        for (std::int32_t k = 0; k < 3; ++k) {
            const std::size_t i = inputOf.at(polygon->getVertex(k));
            EXPECT_NEAR(n->getCornerValue(polygon, k).x, normals[i].x, 1e-6);
            EXPECT_NEAR(t->getCornerValue(polygon, k).y, tangents[i].y, 1e-6);
            EXPECT_EQ(t->getCornerValue(polygon, k).w, tangents[i].w);
            EXPECT_NEAR(b->getCornerValue(polygon, k).z, binormals[i].z, 1e-6);
            EXPECT_EQ(uv0->getCornerValue(polygon, k), channels[0][i]);
            EXPECT_EQ(uv3->getCornerValue(polygon, k), channels[3][i]);
        }
    }
    // The triangles cover the pentagon once: 5/2 sin(72 degrees).
    EXPECT_NEAR(area, 2.5 * std::sin(2 * M_PI / 5), 1e-12);
}

// A notched pentagon listed from a corner that does not see the whole
// polygon: a fan from it would fold a triangle over the notch; the filler's
// triangles keep the winding and cover the area (2.5) once.
TEST_F(PolygonBuilderTest, NotchedPolygonIsCoveredOnceWithoutGivenNormals) {
    const std::vector<Vertex*> corners{
        Tessellation::createVertex(mesh, {0, 0, 0}), Tessellation::createVertex(mesh, {2, 0, 0}),
        Tessellation::createVertex(mesh, {2, 2, 0}), Tessellation::createVertex(mesh, {1, 0.5, 0}),
        Tessellation::createVertex(mesh, {0, 2, 0})};
    PolygonUVChannels channels;
    for (const Vertex* corner : corners)
        channels[0].push_back(UVCoords(corner->position.x / 2, corner->position.y / 2));
    std::vector<Polygon*> made;
    addPolygonWithChannels(mesh, corners, {nullptr, &channels, nullptr, nullptr}, &made, true);
    ASSERT_EQ(made.size(), 3u);
    TextureCoordinatesAttribute* uvs = mesh->getTextureCoordinatesAttribute(0);
    double area = 0;
    for (Polygon* polygon : made) {
        EXPECT_GT(polygon->computeNormal().z, 0.99);
        area += polygon->area();
        for (std::int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(uvs->getCornerValue(polygon, k),
                      UVCoords(polygon->getVertex(k)->position.x / 2, polygon->getVertex(k)->position.y / 2));
    }
    EXPECT_NEAR(area, 2.5, 1e-12);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST_F(PolygonBuilderTest, QuadrangleWithoutQuadsGivesTwoTrianglesWithTheirInputs) {
    const std::vector<Vertex*> c = ring(4);
    const std::vector<Point3> normals{{0, 0, 1}, {0.1, 0, 1}, {0.2, 0, 1}, {0.3, 0, 1}};
    std::vector<Polygon*> made;
    addPolygon(mesh, c, &normals, nullptr, nullptr, nullptr, &made, false);
    ASSERT_EQ(made.size(), 2u);
    auto* n = dynamic_cast<NormalAttribute*>(mesh->getNormalAttribute());
    const std::vector<std::vector<std::size_t>> expected{{0, 1, 3}, {3, 1, 2}};
    for (std::size_t p = 0; p < 2; ++p)
        for (std::int32_t k = 0; k < 3; ++k) {
            const std::size_t input = expected[p][static_cast<std::size_t>(k)];
            EXPECT_EQ(made[p]->getVertex(k), c[input]);
            EXPECT_NEAR(n->getCornerValue(made[p], k).x, normals[input].x, 1e-6);
        }

    made.clear();
    addPolygon(mesh, ring(4), &normals, nullptr, nullptr, nullptr, &made, true);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->isQuadrangle());
}

TEST_F(PolygonBuilderTest, AttributesComeFirstInChannelOrder) {
    const std::vector<Vertex*> two = ring(2);
    const std::vector<Point3> normals{{0, 0, 1}, {0, 0, 1}};
    PolygonUVChannels channels{{2, {UVCoords(0, 0), UVCoords(1, 0)}}, {0, {UVCoords(0, 1), UVCoords(1, 1)}}};
    addPolygonWithChannels(mesh, two, {&normals, &channels, nullptr, nullptr}, nullptr, true);
    EXPECT_EQ(mesh->triangleCount(), 0);
    EXPECT_NE(mesh->getNormalAttribute(), nullptr);
    // The list is newest first: channel 2 was made after channel 0.
    const auto uvs = mesh->getTextureCoordinatesAttributes();
    ASSERT_EQ(uvs.size(), 2u);
    EXPECT_EQ(static_cast<TextureCoordinatesAttribute*>(uvs[0])->getChannel(), 2);
    EXPECT_EQ(static_cast<TextureCoordinatesAttribute*>(uvs[1])->getChannel(), 0);
}

TEST_F(PolygonBuilderTest, BadInputIsLoggedNotThrown) {
    const std::vector<Vertex*> corners = ring(3);
    const std::vector<Point3> shortNormals{{0, 0, 1}};
    EXPECT_NO_THROW(addPolygon(mesh, corners, &shortNormals, nullptr, nullptr, nullptr, nullptr, true));
    EXPECT_EQ(mesh->triangleCount(), 0);
    EXPECT_EQ(mesh->getNormalAttribute(), nullptr);
    const std::vector<Vertex*> repeated{corners[0], corners[1], corners[1]};
    EXPECT_NO_THROW(addPolygon(mesh, repeated, nullptr, nullptr, nullptr, nullptr, nullptr, true));
    EXPECT_EQ(mesh->triangleCount(), 0);
    EXPECT_EQ(mesh->edgeCount(), 0);
}

} // namespace
} // namespace Ormel::Polygonal
