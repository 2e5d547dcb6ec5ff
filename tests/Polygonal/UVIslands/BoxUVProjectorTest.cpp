// Box projection of texture coordinates: on a face of the box the
// projection is an isometry scaled by 1 / uv3dSize, so UV lengths and areas
// are checked against the 3D ones.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"
#include "../Orientation/OrientationTestMeshes.h"

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/UVIslands/BoxUVProjector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace Ormel::Polygonal {
namespace {

class BoxUVProjectorTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
    }
    Geom::Point2 uvOf(Polygon* polygon, std::int32_t corner, std::int32_t channel = 0) {
        return findTextureCoordinates(*mesh, channel)->getValue(polygon, polygon->getVertex(corner)).toPoint2();
    }
    double uvArea(Polygon* polygon) {
        const Geom::Point2 a = uvOf(polygon, 0), b = uvOf(polygon, 1), c = uvOf(polygon, 2);
        return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    // Every UV edge is the 3D edge scaled by 1 / size.
    void expectIsometric(double size, std::int32_t channel = 0) {
        for (Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
            for (std::int32_t i = 0; i < polygon->vertexCount(); ++i) {
                const std::int32_t j = (i + 1) % polygon->vertexCount();
                const double length3d = polygon->getVertex(i)->position.distance(polygon->getVertex(j)->position);
                const Geom::Point2 a = uvOf(polygon, i, channel), b = uvOf(polygon, j, channel);
                EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), length3d / size, 1e-5);
            }
    }

    Tessellation* mesh = nullptr;
};

TEST_F(BoxUVProjectorTest, CubeFacesAreMappedToScale) {
    std::vector<Polygon*> polygons = Testing::buildCube(mesh);
    std::set<Vertex*> corners;
    for (Polygon* p : polygons)
        corners.insert({p->getVertex(0), p->getVertex(1), p->getVertex(2)});
    for (Vertex* v : corners)
        v->position = v->position * 10;
    BoxUVProjector(mesh, 5, nullptr, nullptr).apply(0);
    auto* uvs = findTextureCoordinates(*mesh, 0);
    ASSERT_NE(uvs, nullptr);
    EXPECT_EQ(uvs->getName(), "uv0");
    expectIsometric(5);
    // A corner shared by faces keeps one value per face.
    Vertex* origin = polygons[0]->getVertex(0);
    std::set<std::pair<float, float>> values;
    for (Polygon* p : origin->getPolygons()) {
        const UVCoords uv = uvs->getValue(p, origin);
        values.insert({uv.u, uv.v});
    }
    EXPECT_EQ(values.size(), 3u);
}

TEST_F(BoxUVProjectorTest, FlatPlateGetsFiniteCoordinates) {
    std::vector<Vertex*> v;
    for (int i = 0; i < 9; ++i)
        v.push_back(Tessellation::createVertex(mesh, {double(i % 3), double(i / 3), 4}));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            Tessellation::createQuadrangle(mesh, v[3 * y + x], v[3 * y + x + 1], v[3 * y + x + 4], v[3 * y + x + 3]);
    BoxUVProjector(mesh, 1, nullptr, nullptr).apply(0);
    for (Polygon* p = mesh->getPolygons().first(); p != nullptr; p = p->getNext())
        for (std::int32_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(std::isfinite(uvOf(p, i).x));
            EXPECT_TRUE(std::isfinite(uvOf(p, i).y));
        }
    expectIsometric(1);
}

TEST_F(BoxUVProjectorTest, LongBoxChoosesTheFaceFromTheNormalAlone) {
    // Normal (0.99, 0.14, 0) on a 1000 x 10 x 10 box: an x face, so the UV
    // triangle is the 3D one seen along x (area ratio 0.99 / |n|).
    const Geom::Point3 along{-0.14, 0.99, 0};
    const Geom::Point3 p0{500, 5, 2};
    Vertex* a = Tessellation::createVertex(mesh, p0);
    Vertex* b = Tessellation::createVertex(mesh, p0 + Geom::Point3{0, 0, 5});
    Vertex* c = Tessellation::createVertex(mesh, p0 + along * 4);
    Polygon* triangle = Tessellation::createTriangle(mesh, a, c, b);
    ASSERT_GT(triangle->computeNormal().x, 0.98);
    const Geom::AABB box({0, 0, 0}, {1000, 10, 10});
    BoxUVProjector(mesh, 1, &box, nullptr).apply(0);
    const double ratio = 0.99 / std::hypot(0.99, 0.14);
    EXPECT_NEAR(uvArea(triangle), triangle->area() * ratio, 1e-4);
    EXPECT_EQ(BoxUVProjector::faceOfNormal({0.99, 0.14, 0}), 1);
    EXPECT_EQ(BoxUVProjector::faceOfNormal({-0.99, 0.14, 0}), 0);
    // Ties go to the later axis, a zero component counts as positive.
    EXPECT_EQ(BoxUVProjector::faceOfNormal({1, 1, 0}), 3);
    EXPECT_EQ(BoxUVProjector::faceOfNormal({0, -1, -1}), 4);
    EXPECT_EQ(BoxUVProjector::faceOfNormal({0, 0, 0}), 5);
}

TEST_F(BoxUVProjectorTest, ExistingChannelIsReusedAndBadSizesRefused) {
    Testing::buildCube(mesh);
    auto* mine = new TextureCoordinatesAttribute(mesh, "mine", 1);
    BoxUVProjector(mesh, 1, nullptr, nullptr).apply(1);
    EXPECT_EQ(findTextureCoordinates(*mesh, 1), mine);
    EXPECT_EQ(mesh->getTextureCoordinatesAttributes().size(), 1u);
    EXPECT_EQ(mine->getName(), "mine");
    expectIsometric(1, 1);
    BoxUVProjector(mesh, 1, nullptr, nullptr).apply(2);
    ASSERT_NE(findTextureCoordinates(*mesh, 2), nullptr);
    EXPECT_EQ(findTextureCoordinates(*mesh, 2)->getName(), "uv2");

    for (double bad : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        const std::string error = Testing::errorOf([&] { BoxUVProjector(mesh, bad, nullptr, nullptr).apply(3); });
        EXPECT_EQ(error.rfind("invalid uv 3D size", 0), 0u) << error;
    }
    EXPECT_EQ(findTextureCoordinates(*mesh, 3), nullptr);
}

TEST_F(BoxUVProjectorTest, WorldMatrixAlignsWithTheWorldBox) {
    // A quad in the local xz plane turned a quarter about x lies in the
    // world xy plane: it must go to a z face and keep its size.
    Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
    Vertex* b = Tessellation::createVertex(mesh, {2, 0, 0});
    Vertex* c = Tessellation::createVertex(mesh, {2, 0, 3});
    Vertex* d = Tessellation::createVertex(mesh, {0, 0, 3});
    Polygon* quad = Tessellation::createQuadrangle(mesh, a, b, c, d);
    Geom::Matrix4 turn;
    turn.m[5] = 0;
    turn.m[6] = -1;
    turn.m[9] = 1;
    turn.m[10] = 0;
    const Geom::AABB world({0, -3, 0}, {2, 0, 0});
    BoxUVProjector(mesh, 1, &world, &turn).apply(0);
    const Geom::Point2 u0 = uvOf(quad, 0), u2 = uvOf(quad, 2);
    EXPECT_NEAR(std::fabs(u2.x - u0.x) * std::fabs(u2.y - u0.y), 6, 1e-5);
}

} // namespace
} // namespace Ormel::Polygonal
