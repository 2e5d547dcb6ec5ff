// Normals and tangents rebuilt from the geometry: smoothing across edges
// within the sharp angle, tangents along the direction in which u grows with
// the handedness of the UV layout, and refused calls that change nothing.

#include "PolygonalTestSupport.h"

#include "ErrorMessages.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace Ormel::Polygonal {
namespace {

// The unit cube, faces counter-clockwise from outside: corner c sits at
// (c & 1, c >> 1 & 1, c >> 2).
class CubeFixture : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
        std::array<Vertex*, 8> corners{};
        for (std::int32_t c = 0; c < 8; ++c)
            corners[static_cast<std::size_t>(c)] =
                Tessellation::createVertex(mesh, {double(c & 1), double(c >> 1 & 1), double(c >> 2)});
        const std::int32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                          {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& f : faces)
            Tessellation::createQuadrangle(mesh, corners[std::size_t(f[0])], corners[std::size_t(f[1])],
                                           corners[std::size_t(f[2])], corners[std::size_t(f[3])]);
    }

    template <class Check> void forEachCorner(Check check) {
        for (Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
                check(polygon, i);
    }

    Tessellation* mesh = nullptr;
};

using TessellationNormals = CubeFixture;

TEST_F(TessellationNormals, SmoothingAcrossEveryEdgeGivesEachCubeCornerTheMeanOfItsFaces) {
    auto* normals = dynamic_cast<NormalAttribute*>(mesh->createNormals(std::numbers::pi, false));
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(normals->getName(), "Normal");
    // Three faces at right angles meet at each corner: their mean points
    // along the diagonal from the centre, (2p - 1) / sqrt(3).
    forEachCorner([&](Polygon* polygon, std::int32_t i) {
        const Geom::Point3 p = polygon->getVertex(i)->position;
        const Geom::Point3 n = normals->getCornerValue(polygon, i).toPoint3();
        const double s = 1 / std::sqrt(3.0);
        EXPECT_NEAR(n.x, (2 * p.x - 1) * s, 1e-6);
        EXPECT_NEAR(n.y, (2 * p.y - 1) * s, 1e-6);
        EXPECT_NEAR(n.z, (2 * p.z - 1) * s, 1e-6);
        EXPECT_FALSE(normals->isMultiple(polygon->getVertex(i)));
    });
}

TEST_F(TessellationNormals, ASharpAngleBelowTheCubesKeepsFaceNormalsAndOneCallReplacesTheOther) {
    mesh->createNormals(std::numbers::pi, false);
    auto* normals = dynamic_cast<NormalAttribute*>(mesh->createNormals(std::numbers::pi / 4, true));
    EXPECT_EQ(mesh->getAttributesOfType(TypeCode::NormalAttribute).size(), 1u);
    // Each face's normal is the axis along which its four corners agree.
    forEachCorner([&](Polygon* polygon, std::int32_t i) {
        Geom::Point3 expected;
        for (std::int32_t axis = 0; axis < 3; ++axis) {
            double first = polygon->getVertex(0)->position[axis];
            bool same = true;
            for (std::int32_t j = 1; j < 4; ++j)
                same = same && polygon->getVertex(j)->position[axis] == first;
            if (same)
                expected[axis] = first == 0 ? -1 : 1;
        }
        EXPECT_EQ(normals->getCornerValue(polygon, i).toPoint3(), expected);
    });
}

using TessellationWithoutPolygons = Testing::MeshSession;

TEST_F(TessellationWithoutPolygons, GetNoNormalsAndKeepTheOldOnes) {
    Tessellation* mesh = new Tessellation();
    auto* old = new NormalAttribute(mesh, "");
    EXPECT_EQ(mesh->createNormals(1.0, false), nullptr);
    EXPECT_EQ(mesh->getNormalAttribute(), old);
}

// The unit square in the z = 0 plane, corners counter-clockwise.
class SquareTangents : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
        square = Tessellation::createQuadrangle(mesh, Tessellation::createVertex(mesh, {0, 0, 0}),
                                                Tessellation::createVertex(mesh, {1, 0, 0}),
                                                Tessellation::createVertex(mesh, {1, 1, 0}),
                                                Tessellation::createVertex(mesh, {0, 1, 0}));
    }
    void layOut(std::int32_t channel, const std::function<UVCoords(const Geom::Point3&)>& map) {
        auto* uv = new TextureCoordinatesAttribute(mesh, "", channel);
        for (std::int32_t i = 0; i < 4; ++i)
            uv->setCornerValue(square, i, map(square->getVertex(i)->position));
    }
    TangentAttribute* tangents(std::int32_t channel = 0) {
        return dynamic_cast<TangentAttribute*>(mesh->createTangents(1.0, channel));
    }

    Tessellation* mesh = nullptr;
    Quadrangle* square = nullptr;
};

TEST_F(SquareTangents, FollowTheDirectionInWhichUGrowsWithTheLayoutsHandedness) {
    struct Case {
        const char* layout;
        std::function<UVCoords(const Geom::Point3&)> map;
        Geom::Point4 expected;
    };
    const Case cases[] = {
        {"u = x, v = y", [](const Geom::Point3& p) { return UVCoords(p.x, p.y); }, {1, 0, 0, 1}},
        {"mirrored: u = -x", [](const Geom::Point3& p) { return UVCoords(-p.x, p.y); }, {-1, 0, 0, -1}},
        {"turned: u = y, v = -x", [](const Geom::Point3& p) { return UVCoords(p.y, -p.x); }, {0, 1, 0, 1}},
        {"mirrored: u = y, v = x", [](const Geom::Point3& p) { return UVCoords(p.y, p.x); }, {0, 1, 0, -1}},
    };
    for (const Case& c : cases) {
        mesh->removeAttribute(TypeCode::TextureCoordinatesAttribute);
        layOut(0, c.map);
        TangentAttribute* made = tangents();
        EXPECT_EQ(made->getName(), "Tangent");
        for (std::int32_t i = 0; i < 4; ++i) {
            const Tangent4F t = made->getCornerValue(square, i);
            EXPECT_NEAR(t.x, c.expected.x, 1e-6) << c.layout << " corner " << i;
            EXPECT_NEAR(t.y, c.expected.y, 1e-6) << c.layout << " corner " << i;
            EXPECT_NEAR(t.z, c.expected.z, 1e-6) << c.layout << " corner " << i;
            EXPECT_EQ(t.w, c.expected.w) << c.layout << " corner " << i;
        }
        EXPECT_EQ(mesh->getAttributesOfType(TypeCode::TangentAttribute).size(), 1u);
    }
}

TEST_F(SquareTangents, ALayoutWithoutDirectionGivesAUnitTangentInThePlane) {
    layOut(0, [](const Geom::Point3&) { return UVCoords(0.5, 0.5); });
    const Tangent4F t = tangents()->getCornerValue(square, 0);
    EXPECT_NEAR(Geom::Point3(t.x, t.y, t.z).length(), 1, 1e-6);
    EXPECT_NEAR(t.z, 0, 1e-6);
    EXPECT_EQ(t.w, 1);
}

TEST_F(SquareTangents, ARefusedCallLeavesTheOldTangents) {
    EXPECT_EQ(Tests::messageOf<ExceptionPolygonal>([&] { tangents(); }),
              "the tessellation need texture coordinates to create tangent attribute");
    layOut(0, [](const Geom::Point3& p) { return UVCoords(p.x, p.y); });
    TangentAttribute* old = tangents();
    EXPECT_EQ(Tests::messageOf<ExceptionPolygonal>([&] { tangents(1); }),
              "the tessellation need texture coordinates on channel 1 to create tangent attribute");
    EXPECT_EQ(mesh->getTangentAttribute(), old);
    EXPECT_EQ(old->getCornerValue(square, 2).x, 1);
}

using CubeTangents = CubeFixture;

TEST_F(CubeTangents, StayUnitAndOrthogonalToSmoothedNormals) {
    // A slanted projection: no face's layout is aligned with its edges.
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 2);
    forEachCorner([&](Polygon* polygon, std::int32_t i) {
        const Geom::Point3& p = polygon->getVertex(i)->position;
        uv->setCornerValue(polygon, i, UVCoords(p.x + 0.3 * p.z - 0.2 * p.y, p.y + 0.2 * p.x + 0.7 * p.z));
    });
    auto* normals = dynamic_cast<NormalAttribute*>(mesh->createNormals(std::numbers::pi, false));
    auto* tangents = dynamic_cast<TangentAttribute*>(mesh->createTangents(0.5, 2));
    forEachCorner([&](Polygon* polygon, std::int32_t i) {
        const Tangent4F t = tangents->getCornerValue(polygon, i);
        const Geom::Point3 n = normals->getCornerValue(polygon, i).toPoint3();
        EXPECT_NEAR(t.direction().length(), 1, 1e-6);
        EXPECT_NEAR(t.direction().dot(n), 0, 1e-6);
        EXPECT_EQ(std::fabs(t.w), 1);
    });
}

} // namespace
} // namespace Ormel::Polygonal
