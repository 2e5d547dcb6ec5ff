// The projection mappers on small meshes whose UVs are worked out by hand
// from the plane, sphere and cylinder formulas, the unfolded box's areas and
// the centred box square; channels are created as "uv" and their number.

#include "../PolygonalTestSupport.h"

#include "Geom/Matrix4.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/Topology/TopologyCategoryMask.h"
#include "Polygonal/UVMapping/UVProjectionMappers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace Ormel::Polygonal {
namespace {

constexpr double mapperPi = std::numbers::pi;

class UVProjectionMappers : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
    }
    Triangle* triangle(const Geom::Point3& a, const Geom::Point3& b, const Geom::Point3& c) {
        return Tessellation::createTriangle(mesh, Tessellation::createVertex(mesh, a),
                                            Tessellation::createVertex(mesh, b),
                                            Tessellation::createVertex(mesh, c));
    }
    // The UV of a corner of the polygon, as doubles.
    Geom::Point2 uvAt(Polygon* polygon, int corner, std::int32_t channel = 0) const {
        const UVCoords uv = findTextureCoordinates(*mesh, channel)->getCornerValue(polygon, corner);
        return {uv.getU(), uv.getV()};
    }
    void expectUV(Polygon* polygon, int corner, double u, double v) const {
        SCOPED_TRACE(corner);
        const Geom::Point2 uv = uvAt(polygon, corner);
        EXPECT_NEAR(uv.x, u, 1e-6);
        EXPECT_NEAR(uv.y, v, 1e-6);
    }
    // Sum over the polygons of the area of their UV triangles.
    double uvArea() const {
        double area = 0;
        for (Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr;
             polygon = polygon->getNext()) {
            const Geom::Point2 a = uvAt(polygon, 0), b = uvAt(polygon, 1), c = uvAt(polygon, 2);
            area += std::fabs((b - a).cross(c - a)) / 2;
        }
        return area;
    }
    // The twelve outward triangles of the box [0, size] placed by `placement`.
    void cuboid(const Geom::Point3& size, const Geom::Matrix4& placement) {
        Vertex* corners[8];
        for (int k = 0; k < 8; ++k)
            corners[k] = Tessellation::createVertex(
                mesh,
                placement.transformPoint({(k & 1) ? size.x : 0, (k & 2) ? size.y : 0, (k & 4) ? size.z : 0}));
        const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& face : faces) {
            Tessellation::createTriangle(mesh, corners[face[0]], corners[face[1]], corners[face[2]]);
            Tessellation::createTriangle(mesh, corners[face[0]], corners[face[2]], corners[face[3]]);
        }
    }
    std::vector<Geom::Point2> allUVs() const {
        std::vector<Geom::Point2> uvs;
        for (Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
            for (int corner = 0; corner < polygon->vertexCount(); ++corner)
                uvs.push_back(uvAt(polygon, corner));
        return uvs;
    }

    Tessellation* mesh = nullptr;
};

TEST_F(UVProjectionMappers, PlaneMapsTheFrameSquareOntoTheUnitSquareAndCreatesTheChannel) {
    Triangle* t = triangle({2, 4, 5}, {1, 2, 0}, {-1, -2, 0});
    const Geom::Affine frame{{1, 2, 0}, {2, 0, 0}, {0, 4, 0}, {0, 0, 1}};
    AffineUVMapping(mesh, frame, 1, nullptr).mapOnPlane(2);

    TextureCoordinatesAttribute* uvs = findTextureCoordinates(*mesh, 2);
    ASSERT_NE(uvs, nullptr);
    EXPECT_EQ(uvs->getName(), "uv2");
    const Geom::Point2 first = uvAt(t, 0, 2);
    EXPECT_NEAR(first.x, 0.75, 1e-7);
    EXPECT_NEAR(first.y, 0.75, 1e-7);
    EXPECT_NEAR(uvAt(t, 1, 2).x, 0.5, 1e-7);
    EXPECT_NEAR(uvAt(t, 2, 2).y, 0, 1e-7);
}

TEST_F(UVProjectionMappers, SphereGivesLongitudeAndLatitudeWithUZeroAtThePoles) {
    // Radius 2 around the origin: only directions count.
    const Geom::Affine frame{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    Triangle* equator = triangle({0, 3, 0}, {-1, 0, 0}, {0, -1, 0});
    Triangle* poles = triangle({1, 0, 1}, {0, 0, 5}, {0, 0, -1});
    AffineUVMapping(mesh, frame, 1, nullptr).mapOnSphere(0);

    expectUV(equator, 0, 0.25, 0.5);
    expectUV(equator, 1, 0.5, 0.5);
    expectUV(equator, 2, 0.75, 0.5);
    expectUV(poles, 0, 0, 0.75);
    expectUV(poles, 1, 0, 1);
    expectUV(poles, 2, 0, 0);
}

TEST_F(UVProjectionMappers, CylinderSidesTakeTheAngleAndHeightAndCapsAPlanarMapping) {
    // Radius 2, length 10 along z.
    const Geom::Affine frame{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 10}};
    Triangle* side = triangle({2, -1, 0}, {2, 1, 0}, {2, 0, 10});
    Triangle* cap = triangle({0, 0, 10}, {2, 0, 10}, {0, 2, 10});
    AffineUVMapping(mesh, frame, 1, nullptr).mapOnCylinder(0);

    const double angle = std::atan(0.5) / (2 * mapperPi);
    expectUV(side, 0, 1 - angle, 0);
    expectUV(side, 1, angle, 0);
    expectUV(side, 2, 0, 1);
    expectUV(cap, 0, 0.5, 0.5);
    expectUV(cap, 1, 1, 0.5);
    expectUV(cap, 2, 0.5, 1);
}

TEST_F(UVProjectionMappers, TheTransformPlacesTheMeshAndTheSizeDividesTheResult) {
    // Mesh coordinates moved by (10, 0, 0) reach the frame's square.
    Triangle* t = triangle({-9, 0, 0}, {-11, 0, 0}, {-10, 1, 0});
    const Geom::Affine frame{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}};
    const Geom::Matrix4 placement = Geom::Matrix4::translation({10, 0, 0});
    AffineUVMapping(mesh, frame, 2, &placement).mapOnPlane(0);
    expectUV(t, 0, 0.375, 0.25);
    expectUV(t, 1, 0.125, 0.25);
    expectUV(t, 2, 0.25, 0.375);
}

TEST_F(UVProjectionMappers, BoxPutsEveryFaceOntoTheCentredSquare) {
    // The default box of side 200 around the origin, mapped on its own cube.
    cuboid({200, 200, 200}, Geom::Matrix4::translation({-100, -100, -100}));
    const Geom::Affine frame{{0, 0, 0}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
    BoxUVMapping(mesh, 1, frame, nullptr).apply(0);

    for (const Geom::Point2& uv : allUVs()) {
        EXPECT_TRUE(std::fabs(uv.x - 0.25) < 1e-6 || std::fabs(uv.x - 0.75) < 1e-6) << uv.x;
        EXPECT_TRUE(std::fabs(uv.y - 0.25) < 1e-6 || std::fabs(uv.y - 0.75) < 1e-6) << uv.y;
    }
    // Six faces, each covering the square of area 0.25 once.
    EXPECT_NEAR(uvArea(), 6 * 0.25, 1e-6);
}

TEST_F(UVProjectionMappers, OrientedBoxUnfoldsInUV3dSizeUnitsWhateverTheBoxTurn) {
    // A 4 x 2 x 1 box: its unfolded faces cover 2 (8 + 4 + 2) = 28 square
    // units, 28 / s^2 in UV for a uv3dSize s, wherever the packing puts them.
    struct TurnCase {
        const char* name;
        Geom::Matrix4 placement;
        bool givenBox;
        double uv3dSize;
    };
    const Geom::Matrix4 turned =
        Geom::Matrix4::translation({5, -3, 2}) * Geom::Matrix4::rotation(0.5, Geom::Point3(1, 1, 1));
    const TurnCase cases[] = {
        {"axis-aligned, given box", Geom::Matrix4(), true, 1},
        {"turned, given box", turned, true, 1},
        {"turned, own principal box", turned, false, 1},
        {"turned, half the unit", turned, true, 2},
    };
    std::vector<Geom::Point2> reference;
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        mesh->destroyIfRequested(Core::Entity::deletion);
        mesh = new Tessellation();
        cuboid({4, 2, 1}, c.placement);
        const Geom::OBB box{c.placement.transformPoint({0, 0, 0}), c.placement.transformVector({4, 0, 0}),
                            c.placement.transformVector({0, 2, 0}), c.placement.transformVector({0, 0, 1})};
        OBBUVMapping(mesh, c.uv3dSize, c.givenBox ? &box : nullptr, nullptr).apply(0);
        EXPECT_NEAR(uvArea(), 28 / (c.uv3dSize * c.uv3dSize), 1e-4);
        const std::vector<Geom::Point2> uvs = allUVs();
        for (const Geom::Point2& uv : uvs) {
            EXPECT_GE(uv.x, -1e-6);
            EXPECT_GE(uv.y, -1e-6);
        }
        // The same box in another turn unfolds the same way: each polygon
        // keeps its UV shape (where equal faces go is the packer's choice).
        if (reference.empty()) {
            reference = uvs;
        } else if (c.givenBox) {
            ASSERT_EQ(uvs.size(), reference.size());
            for (std::size_t index = 0; index < uvs.size(); ++index) {
                const std::size_t first = index - index % 3;
                EXPECT_NEAR((uvs[index].x - uvs[first].x) * c.uv3dSize,
                            reference[index].x - reference[first].x, 1e-5)
                    << index;
                EXPECT_NEAR((uvs[index].y - uvs[first].y) * c.uv3dSize,
                            reference[index].y - reference[first].y, 1e-5)
                    << index;
            }
        }
    }
}

TEST_F(UVProjectionMappers, CornersOfOneVertexOnDifferentFacesGetDifferentUVs) {
    cuboid({4, 2, 1}, Geom::Matrix4());
    const Geom::OBB box{{0, 0, 0}, {4, 0, 0}, {0, 2, 0}, {0, 0, 1}};
    OBBUVMapping(mesh, 1, &box, nullptr).apply(0);
    // The origin corner touches the -x, -y and -z faces: three places.
    Vertex* origin = nullptr;
    for (Vertex* vertex : mesh->getVertices(TopologyCategoryMask{}))
        if (vertex->position.isNull())
            origin = vertex;
    ASSERT_NE(origin, nullptr);
    std::vector<Geom::Point2> places;
    for (Polygon* polygon : origin->getPolygons()) {
        const UVCoords uv = findTextureCoordinates(*mesh, 0)->getValue(polygon, origin);
        bool known = false;
        for (const Geom::Point2& place : places)
            known = known || (std::fabs(place.x - uv.getU()) < 1e-6 && std::fabs(place.y - uv.getV()) < 1e-6);
        if (!known)
            places.emplace_back(uv.getU(), uv.getV());
    }
    EXPECT_EQ(places.size(), 3u);
}

TEST_F(UVProjectionMappers, AnExistingChannelKeepsItsAttributeAndNameAndARefusedSizeFails) {
    Triangle* t = triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    auto* existing = new TextureCoordinatesAttribute(mesh, "painted", 1);
    existing->setCornerValue(t, 0, UVCoords(9, 9));
    AffineUVMapping(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1, nullptr).mapOnPlane(1);
    EXPECT_EQ(findTextureCoordinates(*mesh, 1), existing);
    EXPECT_EQ(existing->getName(), "painted");
    EXPECT_NEAR(existing->getCornerValue(t, 0).getU(), 0.5, 1e-7);

    EXPECT_EQ(Testing::errorOf([&] { OBBUVMapping(mesh, 0, nullptr, nullptr); }), "invalid uv 3D size: 0");
}

} // namespace
} // namespace Ormel::Polygonal
