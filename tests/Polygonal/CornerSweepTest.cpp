// The whole-mesh corner paths (createNormals, createTangents and the corner
// values of StaticMesh::toTessellation work vertex by vertex and write a
// vertex's values in one step) against the corner-by-corner path they
// replace: on a mesh with creases, seams, a boundary, a pinched vertex and a
// degenerate triangle, every corner value and every vertex record (its kind,
// its groups, their order) must come out the same.

#include "PolygonalTestSupport.h"

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Elements/CornerNormals.h"
#include "Polygonal/Elements/PolygonFans.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numbers>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace Ormel::Polygonal {
namespace {

std::vector<Polygon*> polygonsInListOrder(const Tessellation& mesh) {
    std::vector<Polygon*> polygons;
    for (Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
        polygons.push_back(polygon);
    return polygons;
}

template <class T> bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The first difference between two attributes of one kind, corner by corner
// and record by record; "" when there is none.
template <class Attribute> std::string differenceBetween(const Attribute& made, const Attribute& expected) {
    using Value = std::decay_t<decltype(made.getDefaultValue())>;
    const Tessellation& mesh = *made.getTessellation();
    std::int32_t number = 0;
    for (Polygon* polygon : polygonsInListOrder(mesh)) {
        for (std::int32_t c = 0; c < polygon->edgeCount(); ++c) {
            std::ostringstream where;
            where << "polygon " << number << " corner " << c << ": ";
            Vertex* vertex = polygon->getVertex(c);
            auto* a = made.getCornerRecord(vertex);
            auto* b = expected.getCornerRecord(vertex);
            if ((a == nullptr) != (b == nullptr))
                return where.str() + "a record on one side only";
            if (a == nullptr)
                continue;
            if (a->tag() != b->tag())
                return where.str() + "records of different kinds";
            if (!sameBits<Value>(made.getValue(polygon, vertex), expected.getValue(polygon, vertex)))
                return where.str() + "different values";
            std::vector<std::pair<std::vector<Element*>, Value>> groupsA;
            std::vector<std::pair<std::vector<Element*>, Value>> groupsB;
            a->getGroups(&groupsA);
            b->getGroups(&groupsB);
            if (groupsA.size() != groupsB.size())
                return where.str() + "different group counts";
            for (std::size_t g = 0; g < groupsA.size(); ++g)
                if (groupsA[g].first != groupsB[g].first || !sameBits(groupsA[g].second, groupsB[g].second))
                    return where.str() + "different groups";
        }
        ++number;
    }
    return "";
}

class CornerSweep : public Testing::MeshSession {
protected:
    // An open box (no bottom) whose top is a low pyramid of four triangles,
    // a fan of two triangles pinched onto one top corner (a vertex with two
    // fans), and a degenerate triangle on the far side.
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
        auto at = [&](double x, double y, double z) { return Tessellation::createVertex(mesh, {x, y, z}); };
        Vertex* b0 = at(0, 0, 0);
        Vertex* b1 = at(1, 0, 0);
        Vertex* b2 = at(1, 1, 0);
        Vertex* b3 = at(0, 1, 0);
        Vertex* t0 = at(0, 0, 1);
        Vertex* t1 = at(1, 0, 1);
        Vertex* t2 = at(1, 1, 1);
        Vertex* t3 = at(0, 1, 1);
        Vertex* apex = at(0.5, 0.5, 1.2);
        Tessellation::createQuadrangle(mesh, b0, b1, t1, t0);
        Tessellation::createQuadrangle(mesh, b1, b2, t2, t1);
        Tessellation::createQuadrangle(mesh, b2, b3, t3, t2);
        Tessellation::createQuadrangle(mesh, b3, b0, t0, t3);
        Tessellation::createTriangle(mesh, t0, t1, apex);
        Tessellation::createTriangle(mesh, t1, t2, apex);
        Tessellation::createTriangle(mesh, t2, t3, apex);
        Tessellation::createTriangle(mesh, t3, t0, apex);
        Vertex* f0 = at(2, 2, 2);
        Vertex* f1 = at(2, 1.5, 2.5);
        Vertex* f2 = at(1.5, 2, 2.5);
        Tessellation::createTriangle(mesh, t2, f0, f1);
        Tessellation::createTriangle(mesh, t2, f2, f0);
        Vertex* d0 = at(-1, 0, 0);
        Vertex* d1 = at(-2, 0, 0);
        Vertex* d2 = at(-3, 0, 0);
        Tessellation::createTriangle(mesh, d0, d1, d2);
    }

    Tessellation* mesh = nullptr;
};

TEST_F(CornerSweep, CreateNormalsEqualsTheCornerByCornerNormals) {
    struct Case {
        double sharpAngle;
        bool weightByArea;
    };
    for (const Case& c : {Case{std::numbers::pi / 4, false}, Case{std::numbers::pi / 4, true},
                          Case{std::numbers::pi, false}, Case{0.05, true}}) {
        SCOPED_TRACE(c.sharpAngle);
        SCOPED_TRACE(c.weightByArea);
        auto* made = dynamic_cast<NormalAttribute*>(mesh->createNormals(c.sharpAngle, c.weightByArea));
        ASSERT_NE(made, nullptr);
        auto* expected = new NormalAttribute(mesh, "expected");
        for (Polygon* polygon : polygonsInListOrder(*mesh))
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
                Vertex* vertex = polygon->getVertex(i);
                expected->setValue(polygon, vertex,
                                   NormalizedVector3F(
                                       polygon->getVertexNormal(vertex, false, c.sharpAngle, c.weightByArea)));
            }
        EXPECT_EQ(differenceBetween(*made, *expected), "");
        // The creases leave several values at the box's corners.
        const std::vector<Polygon*> polygons = polygonsInListOrder(*mesh);
        if (c.sharpAngle < 1) {
            EXPECT_TRUE(std::any_of(polygons.begin(), polygons.end(),
                                    [&](Polygon* p) { return made->isMultiple(p->getVertex(0)); }));
        }
        expected->destroyIfRequested(Core::Entity::deletion);
    }
}

TEST_F(CornerSweep, StoredNormalsAreReadWhereTheyExistAndComputedElsewhere) {
    // Stored values on some corners only: vertices with one value, with
    // several, and without a record.
    auto* stored = new NormalAttribute(mesh, "stored");
    std::int32_t k = 0;
    for (Polygon* polygon : polygonsInListOrder(*mesh)) {
        if (k++ % 3 != 0)
            continue;
        stored->setCornerValue(polygon, 0, NormalizedVector3F(0, 0, 1));
        stored->setCornerValue(polygon, 1, NormalizedVector3F(0, k % 2 == 0 ? 1.0 : -1.0, 0));
    }
    const PolygonFans fans(*mesh);
    CornerNormals normals(fans, true, 0.7, false);
    std::vector<Geom::Point3> computed;
    std::size_t corners = 0;
    fans.forEachVertex([&](Vertex* vertex, const std::vector<PolygonFans::Corner>& fan) {
        normals.compute(vertex, fan, computed);
        for (std::size_t f = 0; f < fan.size(); ++f) {
            const Geom::Point3 expected = fan[f].polygon->getVertexNormal(vertex, true, 0.7, false);
            EXPECT_TRUE(sameBits(computed[f], expected)) << "polygon " << fan[f].number;
            ++corners;
        }
    });
    // Every corner was visited once.
    std::size_t all = 0;
    for (Polygon* polygon : polygonsInListOrder(*mesh))
        all += static_cast<std::size_t>(polygon->edgeCount());
    EXPECT_EQ(corners, all);
}

TEST_F(CornerSweep, CreateTangentsWritesTheRecordsACornerByCornerSweepWould) {
    // Texture coordinates with seams: a mirrored island on every other
    // polygon, and one quadrangle shifted off its neighbours.
    auto* uvs = new TextureCoordinatesAttribute(mesh, "", 0);
    std::int32_t k = 0;
    for (Polygon* polygon : polygonsInListOrder(*mesh)) {
        const double mirror = k % 2 == 0 ? 1 : -1;
        const double shift = k == 1 ? 0.5 : 0;
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
            const Geom::Point3& p = polygon->getVertex(i)->position;
            uvs->setCornerValue(polygon, i, UVCoords(mirror * (p.x + p.z) + shift, p.y + 0.5 * p.z));
        }
        ++k;
    }
    mesh->createNormals(std::numbers::pi / 4, false);
    auto* made = dynamic_cast<TangentAttribute*>(mesh->createTangents(std::numbers::pi / 4, 0));
    ASSERT_NE(made, nullptr);
    // The same values set corner by corner in polygon order.
    auto* expected = new TangentAttribute(mesh, "expected");
    for (Polygon* polygon : polygonsInListOrder(*mesh))
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
            expected->setCornerValue(polygon, i, made->getCornerValue(polygon, i));
    EXPECT_EQ(differenceBetween(*made, *expected), "");
    expected->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(CornerSweep, ToTessellationWritesTheRecordsACornerByCornerSweepWould) {
    // A strip of two quadrangles and two triangles whose middle column is
    // split: copies with another normal (a crease) and other UVs (a seam),
    // and one copy with equal values.
    StaticMesh compact;
    auto add = [&](Geom::Point3 p, Geom::Point3 n, Geom::Point2 uv, std::int32_t merged) {
        compact.editVertices().push_back(p);
        compact.editNormals().push_back(n);
        compact.editUVs(0).push_back(uv);
        compact.editVertexMerged().push_back(merged < 0 ? static_cast<std::int32_t>(compact.getVertices().size() - 1)
                                                        : merged);
    };
    compact.addUVChannel(0);
    add({0, 0, 0}, {0, 0, 1}, {0, 0}, -1);   // 0
    add({1, 0, 0}, {0, 0, 1}, {1, 0}, -1);   // 1
    add({1, 1, 0}, {0, 0, 1}, {1, 1}, -1);   // 2
    add({0, 1, 0}, {0, 0, 1}, {0, 1}, -1);   // 3
    add({1, 0, 0}, {1, 0, 0}, {0, 0}, 1);    // 4: copy of 1, crease and seam
    add({1, 1, 0}, {1, 0, 0}, {0, 1}, 2);    // 5: copy of 2
    add({2, 0, 0}, {1, 0, 0}, {1, 0}, -1);   // 6
    add({2, 1, 0}, {1, 0, 0}, {1, 1}, -1);   // 7
    add({2, 0, 0}, {1, 0, 0}, {1, 0}, 6);    // 8: copy of 6 with equal values
    add({3, 0.5, 0}, {0, 1, 0}, {2, 0.5}, -1); // 9
    compact.editQuadrangles() = {{0, 1, 2, 3}, {4, 6, 7, 5}};
    compact.editTriangles() = {{8, 9, 7}, {1, 4, 3}};
    compact.setMergedVertexCount(8);
    Tessellation* result = compact.toTessellation();
    ASSERT_NE(result, nullptr);
    // Creation order: triangles, then quadrangles; the list is newest first.
    std::vector<Polygon*> created = polygonsInListOrder(*result);
    std::reverse(created.begin(), created.end());
    ASSERT_EQ(created.size(), 3u); // (1, 4, 3) repeats a vertex and is skipped
    std::vector<std::array<std::int32_t, 4>> sources = {{8, 9, 7, -1}, {0, 1, 2, 3}, {4, 6, 7, 5}};
    auto* madeNormals = dynamic_cast<NormalAttribute*>(result->getNormalAttribute());
    auto* madeUVs = result->getTextureCoordinatesAttribute(0);
    ASSERT_NE(madeNormals, nullptr);
    ASSERT_NE(madeUVs, nullptr);
    auto* expectedNormals = new NormalAttribute(result, "expected");
    auto* expectedUVs = new TextureCoordinatesAttribute(result, "expected", 1);
    for (std::size_t p = 0; p < created.size(); ++p)
        for (std::int32_t i = 0; i < created[p]->edgeCount(); ++i) {
            const auto index = static_cast<std::size_t>(sources[p][static_cast<std::size_t>(i)]);
            expectedNormals->setCornerValue(created[p], i, NormalizedVector3F(compact.getNormals()[index]));
            const Geom::Point2& uv = compact.getUVArray(0)[index];
            expectedUVs->setCornerValue(created[p], i, UVCoords(uv.x, uv.y));
        }
    EXPECT_EQ(differenceBetween(*madeNormals, *expectedNormals), "");
    EXPECT_EQ(differenceBetween(*madeUVs, *expectedUVs), "");
    // The split column carries two values.
    EXPECT_TRUE(madeNormals->isMultiple(created[1]->getVertex(1)));
    EXPECT_FALSE(madeNormals->isMultiple(created[1]->getVertex(0)));
    result->destroyIfRequested(Core::Entity::deletion);
}

} // namespace
} // namespace Ormel::Polygonal
