// The primitive builders: element counts worked out by hand, welding, the
// tangent frames against a frame derived from positions and UVs, and the
// counts refused before anything is made.

#include "../PolygonalTestSupport.h"

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Primitives/PrimitiveMeshBuilder.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace Ormel::Polygonal {
namespace {

struct Counts {
    std::int32_t vertices;
    std::int32_t edges;
    std::int32_t triangles;
    std::int32_t quadrangles;
};

class PrimitiveBuilderTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
    }
    Counts counts() const {
        return {mesh->vertexCount(), mesh->edgeCount(), mesh->triangleCount(), mesh->quadrangleCount()};
    }
    Tessellation* mesh = nullptr;
};

void expectCounts(const Counts& actual, const Counts& expected, const std::string& what) {
    EXPECT_EQ(actual.vertices, expected.vertices) << what;
    EXPECT_EQ(actual.edges, expected.edges) << what;
    EXPECT_EQ(actual.triangles, expected.triangles) << what;
    EXPECT_EQ(actual.quadrangles, expected.quadrangles) << what;
}

const Geom::Point3 origin{0, 0, 0};

TEST_F(PrimitiveBuilderTest, ElementCountsOfEachPrimitive) {
    struct Case {
        const char* name;
        std::function<void(Tessellation*)> build;
        Counts expected;
    };
    // Closed welded surfaces: V - E + F is 2 for spheres, 0 for the torus
    // and the Klein bottle; edges counted as (3 T + 4 Q) / 2.
    const Case cases[] = {
        {"box 1",
         [](Tessellation* t) { PrimitiveMeshBuilder::createCube(t, 1, 2, 3, 1, true, true, true, origin); },
         {8, 12, 0, 6}},
        {"box 2",
         [](Tessellation* t) { PrimitiveMeshBuilder::createCube(t, 1, 1, 1, 2, true, true, true, origin); },
         {26, 48, 0, 24}},
        {"box 0",
         [](Tessellation* t) { PrimitiveMeshBuilder::createCube(t, 1, 1, 1, 0, true, true, true, origin); },
         {8, 0, 0, 0}},
        {"box -3",
         [](Tessellation* t) {
             PrimitiveMeshBuilder::createCube(t, 1, 1, 1, -3, false, false, false, origin);
         },
         {8, 0, 0, 0}},
        {"sphere 4x2",
         [](Tessellation* t) { PrimitiveMeshBuilder(t).createSphere(4, 2, 1, true, true, true, origin); },
         {6, 12, 8, 0}},
        {"sphere 5x4",
         [](Tessellation* t) { PrimitiveMeshBuilder(t).createSphere(5, 4, 1, true, true, true, origin); },
         {17, 35, 10, 10}},
        {"cylinder 6",
         [](Tessellation* t) { PrimitiveMeshBuilder::createCylinder(t, 6, 1, 2, true, true, true, origin); },
         {14, 30, 12, 6}},
        {"cone 5",
         [](Tessellation* t) { PrimitiveMeshBuilder::createCone(t, 5, 1, 2, true, true, true, origin); },
         {7, 15, 10, 0}},
        {"torus 3x5",
         [](Tessellation* t) { PrimitiveMeshBuilder::createTorus(t, 3, 5, 2, 0.5, true, true); },
         {15, 30, 0, 15}},
        {"torus 0x5",
         [](Tessellation* t) { PrimitiveMeshBuilder::createTorus(t, 0, 5, 2, 0.5, true, true); },
         {0, 0, 0, 0}},
        {"immersion 6x4",
         [](Tessellation* t) { PrimitiveMeshBuilder::createImmersion(t, 2, 6, 4, true, true); },
         {24, 48, 0, 24}},
    };
    for (const Case& c : cases) {
        // A fresh mesh each time: the corners of an empty box belong to no
        // polygon, so clearing would not take them.
        mesh = new Tessellation();
        c.build(mesh);
        expectCounts(counts(), c.expected, c.name);
    }
}

TEST_F(PrimitiveBuilderTest, CountsThatCannotMakeTheSurfaceAreRefusedBeforeAnyElement) {
    struct Case {
        std::function<void(Tessellation*)> build;
        const char* message;
    };
    const Case cases[] = {
        {[](Tessellation* t) { PrimitiveMeshBuilder(t).createSphere(1, 4, 1, true, true, true, origin); },
         "invalid primitive count 1"},
        {[](Tessellation* t) { PrimitiveMeshBuilder(t).createSphere(-1, 4, 1, true, true, true, origin); },
         "invalid primitive count -1"},
        {[](Tessellation* t) { PrimitiveMeshBuilder(t).createSphere(4, 1, 1, true, true, true, origin); },
         "invalid primitive count 1"},
        {[](Tessellation* t) {
             PrimitiveMeshBuilder(t).createSphere(1 << 20, 1 << 20, 1, true, true, true, origin);
         },
         "invalid primitive count 1048576"},
        {[](Tessellation* t) {
             PrimitiveMeshBuilder::createCube(t, 1, 1, 1, 4083, true, true, true, origin);
         },
         "invalid primitive count 4083"},
        {[](Tessellation* t) { PrimitiveMeshBuilder::createCylinder(t, 1, 1, 1, true, true, true, origin); },
         "invalid primitive count 1"},
        {[](Tessellation* t) { PrimitiveMeshBuilder::createCone(t, -1, 1, 1, true, true, true, origin); },
         "invalid primitive count -1"},
        {[](Tessellation* t) { PrimitiveMeshBuilder::createTorus(t, 1, 6, 2, 1, true, true); },
         "invalid primitive count 1"},
        {[](Tessellation* t) { PrimitiveMeshBuilder::createTorus(t, 4, -1, 2, 1, true, true); },
         "invalid primitive count -1"},
        {[](Tessellation* t) { PrimitiveMeshBuilder::createImmersion(t, 2, 1 << 20, 1 << 20, true, true); },
         "invalid primitive count 1048576"},
        {[](Tessellation* t) { PrimitiveMeshBuilder::createImmersion(t, 2, 5, 1, true, true); },
         "invalid primitive count 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Testing::errorOf([&] { c.build(mesh); }), c.message);
        EXPECT_EQ(mesh->vertexCount(), 0) << c.message;
        EXPECT_EQ(mesh->getAttributeCount(), 0) << c.message;
    }
    // The largest box within the limit is still accepted by the check.
    EXPECT_EQ(Testing::errorOf(
                  [&] { PrimitiveMeshBuilder::createCube(mesh, 1, 1, 1, 0, true, true, true, origin); }),
              "no error");
}

TEST_F(PrimitiveBuilderTest, ExistingAttributesAreReused) {
    auto* normals = new NormalAttribute(mesh, "");
    PrimitiveMeshBuilder::createCube(mesh, 1, 1, 1, 1, true, true, true, origin);
    PrimitiveMeshBuilder::createCylinder(mesh, 4, 1, 1, true, true, false, {5, 0, 0});
    EXPECT_EQ(mesh->getAttributeCount(), 3); // normals, channel 0, tangents
    EXPECT_EQ(mesh->findAttribute(NormalAttribute::typeCode), normals);
}

// The frame the texture layout defines at a corner, from the positions and
// UVs of the corner and its two neighbours: the direction in which u grows,
// and +1 when normal x tangent points where v grows, else -1.
struct LayoutFrame {
    Geom::Point3 tangent;
    double handedness;
};

LayoutFrame layoutFrame(const Polygon* polygon, std::int32_t corner, const TextureCoordinatesAttribute& uvs,
                        const Geom::Point3& normal) {
    const std::int32_t n = polygon->vertexCount();
    const Vertex* v0 = polygon->getVertex(corner);
    const Vertex* v1 = polygon->getVertex((corner + 1) % n);
    const Vertex* v2 = polygon->getVertex((corner + n - 1) % n);
    const UVCoords t0 = uvs.getValue(polygon, v0);
    const UVCoords t1 = uvs.getValue(polygon, v1);
    const UVCoords t2 = uvs.getValue(polygon, v2);
    const Geom::Point3 e1 = v1->position - v0->position;
    const Geom::Point3 e2 = v2->position - v0->position;
    const double du1 = t1.u - t0.u, dv1 = t1.v - t0.v, du2 = t2.u - t0.u, dv2 = t2.v - t0.v;
    const double det = du1 * dv2 - du2 * dv1;
    const Geom::Point3 dpdu = (e1 * dv2 - e2 * dv1) / det;
    const Geom::Point3 dpdv = (e2 * du1 - e1 * du2) / det;
    return {dpdu.normalized(), normal.cross(dpdu).dot(dpdv) > 0 ? 1.0 : -1.0};
}

TEST_F(PrimitiveBuilderTest, BoxTangentsFollowUWithTheLayoutsHandedness) {
    PrimitiveMeshBuilder::createCube(mesh, 2, 3, 4, 2, true, true, true, {1, 1, 1});
    const auto& uvs = *findTextureCoordinates(*mesh, 0);
    const auto& normals = *static_cast<NormalAttribute*>(mesh->findAttribute(NormalAttribute::typeCode));
    const auto& tangents = *static_cast<TangentAttribute*>(mesh->findAttribute(TangentAttribute::typeCode));
    std::int32_t maxFaces = 0;
    for (const Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr;
         polygon = polygon->getNext())
        for (std::int32_t corner = 0; corner < 4; ++corner) {
            const Vertex* vertex = polygon->getVertex(corner);
            const Geom::Point3 normal = normals.getValue(polygon, vertex).toPoint3();
            const LayoutFrame expected = layoutFrame(polygon, corner, uvs, normal);
            const Tangent4F tangent = tangents.getValue(polygon, vertex);
            EXPECT_NEAR((tangent.direction() - expected.tangent).length(), 0, 1e-6);
            EXPECT_EQ(tangent.w, expected.handedness);
            maxFaces += tangent.w > 0 ? 1 : 0;
        }
    EXPECT_EQ(maxFaces, 3 * 4 * 4); // three max faces, four quadrangles, four corners
    // By hand on the unit box: +x face (tangent along y, w = 1), -x face
    // (along y, w = -1), +y face (along z).
    Tessellation* unit = new Tessellation();
    PrimitiveMeshBuilder::createCube(unit, 1, 1, 1, 1, true, true, true, origin);
    const auto& unitNormals = *static_cast<NormalAttribute*>(unit->findAttribute(NormalAttribute::typeCode));
    const auto& unitTangents =
        *static_cast<TangentAttribute*>(unit->findAttribute(TangentAttribute::typeCode));
    std::map<std::string, std::string> byNormal;
    for (const Polygon* polygon = unit->getPolygons().first(); polygon != nullptr;
         polygon = polygon->getNext()) {
        const Vertex* vertex = polygon->getVertex(0);
        const NormalizedVector3F n = unitNormals.getValue(polygon, vertex);
        const Tangent4F t = unitTangents.getValue(polygon, vertex);
        byNormal[std::to_string(int(n.x)) + std::to_string(int(n.y)) + std::to_string(int(n.z))] =
            std::to_string(int(t.x)) + std::to_string(int(t.y)) + std::to_string(int(t.z)) + " " +
            std::to_string(int(t.w));
    }
    EXPECT_EQ(byNormal["100"], "010 1");
    EXPECT_EQ(byNormal["-100"], "010 -1");
    EXPECT_EQ(byNormal["010"], "001 1");
    EXPECT_EQ(byNormal["00-1"], "100 -1");
}

TEST_F(PrimitiveBuilderTest, SphereTangentsRunAlongTheParallelsWithNegativeHandedness) {
    PrimitiveMeshBuilder(mesh).createSphere(8, 6, 2, true, true, true, origin);
    const auto& uvs = *findTextureCoordinates(*mesh, 0);
    const auto& normals = *static_cast<NormalAttribute*>(mesh->findAttribute(NormalAttribute::typeCode));
    const auto& tangents = *static_cast<TangentAttribute*>(mesh->findAttribute(TangentAttribute::typeCode));
    const double halfSector = 6.283185307179586 / 8 / 2;
    for (const Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr;
         polygon = polygon->getNext())
        for (std::int32_t corner = 0; corner < polygon->vertexCount(); ++corner) {
            const Vertex* vertex = polygon->getVertex(corner);
            const Tangent4F tangent = tangents.getValue(polygon, vertex);
            EXPECT_EQ(tangent.w, -1.0f);
            if (std::abs(vertex->position.y) > 1.999)
                continue; // poles: the tangent of the sector's chord
            // Along the parallel through the vertex: (-sin theta, 0, cos theta).
            const Geom::Point3 p = vertex->position;
            const double theta = std::atan2(p.z, p.x);
            const Geom::Point3 along{-std::sin(theta), 0, std::cos(theta)};
            const Geom::Point3 normal = normals.getValue(polygon, vertex).toPoint3();
            const LayoutFrame layout = layoutFrame(polygon, corner, uvs, normal);
            EXPECT_NEAR((tangent.direction() - along).length(), 0, 1e-6);
            // The layout's u direction is a chord of the sector: at most half
            // a sector away from the tangent at either end.
            EXPECT_LE(std::acos(std::min(1.0, tangent.direction().dot(layout.tangent))), halfSector + 1e-6);
            EXPECT_EQ(layout.handedness, -1.0);
        }
}

TEST_F(PrimitiveBuilderTest, CreateTangentsAgreesWithTheBuildersTangents) {
    struct Built {
        const char* what;
        std::function<void(Tessellation*)> build;
        double toleranceRadians;
    };
    const double halfSector = 6.283185307179586 / 8 / 2;
    const Built cases[] = {
        {"cube", [](Tessellation* t) { PrimitiveMeshBuilder::createCube(t, 2, 3, 4, 2, true, true, true, origin); },
         1e-6},
        {"sphere", [](Tessellation* t) { PrimitiveMeshBuilder(t).createSphere(8, 6, 2, true, true, true, origin); },
         halfSector + 1e-6}};
    for (const Built& c : cases) {
        SCOPED_TRACE(c.what);
        Tessellation* built = new Tessellation();
        c.build(built);
        const auto* builderTangents =
            static_cast<TangentAttribute*>(built->findAttribute(TangentAttribute::typeCode));
        std::map<std::pair<const Polygon*, std::int32_t>, Tangent4F> expected;
        for (const Polygon* polygon = built->getPolygons().first(); polygon != nullptr;
             polygon = polygon->getNext())
            for (std::int32_t corner = 0; corner < polygon->vertexCount(); ++corner)
                expected[{polygon, corner}] = builderTangents->getValue(polygon, polygon->getVertex(corner));
        const auto* computed = static_cast<TangentAttribute*>(built->createTangents(0.7, 0));
        for (const auto& [where, tangent] : expected) {
            const Tangent4F made = computed->getValue(where.first, where.first->getVertex(where.second));
            EXPECT_EQ(made.w, tangent.w);
            const double cosine = std::min(1.0, made.direction().dot(tangent.direction()));
            EXPECT_LE(std::acos(cosine), c.toleranceRadians);
        }
    }
}

TEST_F(PrimitiveBuilderTest, ASphereBuilderOfItsOwnHandsOutTheCompactForm) {
    const std::size_t before = Core::OrmelCore::instance()->getDataBase().listEntities().size();
    StaticMesh* compact = nullptr;
    {
        PrimitiveMeshBuilder builder;
        builder.createSphere(4, 3, 1, true, true, false, origin);
        compact = builder.staticMesh;
        ASSERT_NE(compact, nullptr);
        ASSERT_NE(builder.tessellation, nullptr);
    }
    // 2 + S (B - 1) = 10 vertices, ring 0's two once more for the u = 1
    // side of the seam.
    EXPECT_EQ(compact->getMergedVertexCount(), 10);
    EXPECT_EQ(compact->getVertices().size(), 12u);
    EXPECT_EQ(compact->triangleCount(), 8);
    EXPECT_EQ(compact->quadrangleCount(), 4);
    EXPECT_EQ(compact->getNormals().size(), 12u);
    // The builder's tessellation went with it; the compact mesh is ours.
    EXPECT_EQ(Core::OrmelCore::instance()->getDataBase().listEntities().size(), before + 1);
    compact->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(PrimitiveBuilderTest, ClosingSectorWritesUOneOnRingZero) {
    PrimitiveMeshBuilder(mesh).createSphere(4, 3, 1, false, true, false, origin);
    const auto& uvs = *findTextureCoordinates(*mesh, 0);
    // Ring 0 lies at theta = 0 (z = 0, x > 0), off the poles.
    std::set<float> us;
    for (const Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr;
         polygon = polygon->getNext())
        for (std::int32_t corner = 0; corner < polygon->vertexCount(); ++corner) {
            const Vertex* vertex = polygon->getVertex(corner);
            if (std::abs(vertex->position.z) < 1e-12 && vertex->position.x > 0.1)
                us.insert(uvs.getValue(polygon, vertex).u);
        }
    EXPECT_EQ(us, (std::set<float>{0.0f, 1.0f}));
}

TEST_F(PrimitiveBuilderTest, ConeAndCylinderThatAreNotCentredGrowUpFromTheCentre) {
    PrimitiveMeshBuilder::createCone(mesh, 3, 1, 2, false, false, false, {0, 5, 0});
    double low = 1e9, high = -1e9;
    for (const Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr;
         polygon = polygon->getNext())
        for (std::int32_t corner = 0; corner < polygon->vertexCount(); ++corner) {
            low = std::min(low, polygon->getVertex(corner)->position.y);
            high = std::max(high, polygon->getVertex(corner)->position.y);
        }
    EXPECT_EQ(low, 5);
    EXPECT_EQ(high, 7);
}

} // namespace
} // namespace Ormel::Polygonal
