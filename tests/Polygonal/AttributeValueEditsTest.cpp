// Mesh edits carry corner values along: one table of edits on a small
// textured strip, each checked for the UVs its new corners read (from the
// positions, since the layout maps x, y to u, v) and for a mesh whose
// records name no removed polygon.

#include "CornerAttributeTestSupport.h"
#include "TessellationTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace Ormel::Polygonal {
namespace {

// Two triangles and a quadrangle side by side:
//   d(0,1) c(1,1) f(2,1)
//   a(0,0) b(1,0) e(2,0)
// A = (a, b, c), B = (a, c, d), Q = (b, e, f, c). Every corner's UV is its
// (x / 2, y), except that Q's corners at b and c are shifted by 0.5 in v: a
// UV seam along b-c.
class EditFixture : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
        a = vertex(0, 0);
        b = vertex(1, 0);
        c = vertex(1, 1);
        d = vertex(0, 1);
        e = vertex(2, 0);
        f = vertex(2, 1);
        A = Tessellation::createTriangle(mesh, a, b, c);
        B = Tessellation::createTriangle(mesh, a, c, d);
        Q = Tessellation::createQuadrangle(mesh, b, e, f, c);
        uv = new TextureCoordinatesAttribute(mesh, "", 0);
        for (Polygon* polygon : {static_cast<Polygon*>(A), static_cast<Polygon*>(B), static_cast<Polygon*>(Q)})
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
                uv->setCornerValue(polygon, i, expected(polygon->getVertex(i)->position, polygon == Q));
    }

public:
    Vertex* vertex(double x, double y) { return Tessellation::createVertex(mesh, {x, y, 0}); }
    static UVCoords expected(const Geom::Point3& p, bool shifted) {
        return {p.x / 2, p.y + (shifted && p.x > 0.5 && p.x < 1.5 ? 0.5 : 0)};
    }

    // Every corner of every polygon reads the layout's value; a polygon that
    // touches x = 1 from the right reads the shifted one. Empty when so.
    std::string layoutFaults() const {
        std::string faults;
        for (const Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
            const bool right = polygon->centroid().x > 1;
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
                const Geom::Point3& p = polygon->getVertex(i)->position;
                if (uv->getCornerValue(polygon, i) != expected(p, right))
                    faults += "corner at (" + std::to_string(p.x) + "," + std::to_string(p.y) + ") reads " +
                              Testing::valueText(uv->getCornerValue(polygon, i)) + "\n";
            }
        }
        return faults;
    }

    // No group of any record names a polygon that is not in the mesh.
    std::string staleFaults() const {
        std::set<const Element*> alive;
        for (const Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
            alive.insert(polygon);
        std::string faults;
        for (const Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
                auto* record = uv->getCornerRecord(polygon->getVertex(i));
                std::vector<std::pair<std::vector<Element*>, UVCoords>> groups;
                if (record != nullptr)
                    record->getGroups(&groups);
                for (const auto& group : groups)
                    for (const Element* listed : group.first)
                        if (alive.count(listed) == 0)
                            faults += "a record lists a removed polygon\n";
            }
        return faults;
    }

    Tessellation* mesh = nullptr;
    Vertex *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr, *f = nullptr;
    Triangle* A = nullptr;
    Triangle* B = nullptr;
    Quadrangle* Q = nullptr;
    TextureCoordinatesAttribute* uv = nullptr;
};

struct Edit {
    const char* name;
    std::function<void(EditFixture&)> run;
    std::int32_t triangles;
    std::int32_t quadrangles;
};

const Edit edits[] = {
    {"SplittingTheSharedDiagonalInterpolatesTheNewCorners",
     [](EditFixture& x) { x.a->getEdgeTo(x.c)->split(0.25, nullptr, false); }, 4, 1},
    {"SplittingTheSeamEdgeInterpolatesEachSide",
     [](EditFixture& x) { x.b->getEdgeTo(x.c)->split(0.5, nullptr, false); }, 6, 0},
    {"SplittingAQuadrangleIntoTrianglesKeepsItsCorners", [](EditFixture& x) { x.Q->splitIntoTriangles(); }, 4, 0},
    {"AFanAroundAnInnerPointTakesTheValueThere",
     [](EditFixture& x) { x.A->splitAtVertex(Tessellation::createVertex(x.mesh, {0.75, 0.5, 0}), nullptr, true); },
     4, 1},
    {"MergingTwoTrianglesKeepsTheirCorners",
     [](EditFixture& x) { x.A->mergeWithTriangle(x.B, true, nullptr); }, 0, 2},
    {"ReplacingAnEdgeMovesTheCornerValues",
     [](EditFixture& x) {
         // B leaves vertex d for a copy of it: its corner value goes along.
         Vertex* copy = Tessellation::createVertex(x.mesh, {0, 1, 0});
         x.c->getEdgeTo(x.d)->replaceVertex(x.d, copy, true);
         x.a->getEdgeTo(x.d)->replaceVertex(x.d, copy, true);
     },
     2, 1},
    {"RemovingAPolygonLeavesNoRecordNamingIt", [](EditFixture& x) { x.Q->remove(nullptr, true); }, 2, 0},
    {"RemovingAnEdgeLeavesNoRecordNamingItsPolygons",
     [](EditFixture& x) { x.b->getEdgeTo(x.c)->remove(nullptr, true); }, 1, 0},
};

class AttributeValueEdits : public EditFixture, public ::testing::WithParamInterface<Edit> {};

TEST_P(AttributeValueEdits, KeepTheLayout) {
    ASSERT_EQ(layoutFaults(), "");
    GetParam().run(*this);
    EXPECT_EQ(mesh->triangleCount(), GetParam().triangles);
    EXPECT_EQ(mesh->quadrangleCount(), GetParam().quadrangles);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    EXPECT_EQ(layoutFaults(), "");
    EXPECT_EQ(staleFaults(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, AttributeValueEdits, ::testing::ValuesIn(edits),
                         [](const ::testing::TestParamInfo<Edit>& info) { return info.param.name; });

using VertexEdits = EditFixture;

TEST_F(VertexEdits, ACollapseMovesTheKeptPolygonsCornersToTheKeptVertex) {
    // b collapses onto a: A goes, Q keeps its corners but now at a, with the
    // values it had at b.
    const UVCoords atB = uv->getValue(Q, b);
    a->merge(b, nullptr, true, nullptr, nullptr);
    EXPECT_EQ(mesh->triangleCount(), 1);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    EXPECT_EQ(uv->getValue(Q, a), atB);
    EXPECT_EQ(uv->getValue(B, a), UVCoords(0, 0));
    EXPECT_EQ(staleFaults(), "");
}

TEST_F(VertexEdits, ASplitNonManifoldVertexTakesItsFansValues) {
    // A second fan at c: a triangle that touches the strip only at c.
    Vertex* g = vertex(1, 2);
    Vertex* h = vertex(2, 3);
    Triangle* lone = Tessellation::createTriangle(mesh, c, h, g);
    uv->setValue(lone, c, UVCoords(9, 9));
    ASSERT_TRUE(c->isNonManifold());
    std::vector<Vertex*> created;
    c->splitNonManifold(&created);
    ASSERT_EQ(created.size(), 1u);
    // Whichever fan moved, each polygon reads its own value at its corner.
    EXPECT_EQ(uv->getCornerValue(lone, 0), UVCoords(9, 9));
    EXPECT_EQ(uv->getCornerValue(A, 2), UVCoords(0.5, 1));
    EXPECT_EQ(uv->getCornerValue(B, 1), UVCoords(0.5, 1));
    EXPECT_EQ(uv->getCornerValue(Q, 3), UVCoords(0.5, 1.5));
    EXPECT_NE(lone->getVertex(0), A->getVertex(2));
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

} // namespace
} // namespace Ormel::Polygonal
