// The polygonal scripting functions on a small tessellation: the square of
// two triangles (a, b, c) and (a, c, d), a free edge e-f and a free vertex g.

#include "../PolygonalTestSupport.h"
#include "ErrorMessages.h"

#include "Core/CoreI/Exception.h"

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Fields/VisibilityAttribute.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/PolygonalI/Impl.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <set>
#include <vector>

namespace Ormel::PolygonalI {
namespace {

using namespace Polygonal;

std::vector<std::uint32_t> ids(const CoreI::List<std::uint32_t>& list) {
    return {list.begin(), list.end()};
}

CoreI::List<std::uint32_t> idList(std::initializer_list<std::uint32_t> values) {
    return CoreI::List<std::uint32_t>(values);
}

class TopologyEntriesTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
        a = Tessellation::createVertex(mesh, {0, 0, 0});
        b = Tessellation::createVertex(mesh, {1, 0, 0});
        c = Tessellation::createVertex(mesh, {1, 1, 0});
        d = Tessellation::createVertex(mesh, {0, 1, 0});
        first = Tessellation::createTriangle(mesh, a, b, c);
        second = Tessellation::createTriangle(mesh, a, c, d);
        e = Tessellation::createVertex(mesh, {5, 0, 0});
        f = Tessellation::createVertex(mesh, {6, 0, 0});
        line = Tessellation::createFreeEdge(mesh, e, f);
        g = Tessellation::createFreeVertex(mesh, {9, 9, 9});
    }
    std::uint32_t id(const Core::Entity* entity) const { return entity->getId(); }

    Tessellation* mesh = nullptr;
    Vertex *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr, *f = nullptr;
    Vertex* g = nullptr;
    Polygon* first = nullptr;
    Polygon* second = nullptr;
    Edge* line = nullptr;
};

TEST_F(TopologyEntriesTest, IdsOfTheWrongKindNameTheExpectedKind) {
    EXPECT_EQ(Tests::messageOf([&] { Impl::getEdgeVertices(id(first)); }), "invalid edge");
    EXPECT_EQ(Tests::messageOf([&] { Impl::getPolygons(id(a)); }), "invalid tessellation");
    EXPECT_EQ(Tests::messageOf([&] { Impl::getPolygonEdges(0); }), "invalid polygon");
    EXPECT_EQ(Tests::messageOf([&] { Impl::getVertexCoordinates(id(first)); }), "invalid vertex");
    // The polygon is tested before the vertex.
    EXPECT_EQ(Tests::messageOf([&] { Impl::getNormal(id(a), id(first)); }), "invalid polygon");
    EXPECT_EQ(Tests::messageOf([&] { Impl::getNormal(id(first), id(first)); }), "invalid vertex");
    EXPECT_EQ(Tests::messageOf<CoreI::Exception>([&] { PolygonalI::getEdgeVertices(id(first)); }),
              "invalid edge");
}

TEST_F(TopologyEntriesTest, NeighbourhoodsAndPositions) {
    Edge* diagonal = a->getEdgeTo(c);
    EXPECT_EQ(ids(Impl::getEdgeVertices(id(diagonal))),
              (std::vector<std::uint32_t>{id(diagonal->getFirstVertex()), id(diagonal->getSecondVertex())}));
    const auto around = ids(Impl::getEdgePolygons(id(diagonal)));
    EXPECT_EQ(std::set<std::uint32_t>(around.begin(), around.end()),
              (std::set<std::uint32_t>{id(first), id(second)}));
    EXPECT_EQ(ids(Impl::getPolygonVertices(id(second))), (std::vector<std::uint32_t>{id(a), id(c), id(d)}));
    EXPECT_EQ(Impl::getPolygonEdges(id(second)).size(), 3u);
    EXPECT_EQ(Impl::getVertexEdges(id(a)).size(), 3u);
    EXPECT_EQ(Impl::getVertexPolygons(id(b)).size(), 1u);
    const GeomI::Point3 p = Impl::getVertexCoordinates(id(c));
    EXPECT_EQ(p.toString(), "Point3(1.000000, 1.000000, 0.000000)");
    const GeomI::Vector3 n = Impl::getNormal(id(first), id(b));
    EXPECT_EQ(n.toString(), "Point3(0.000000, 0.000000, 1.000000)");
}

TEST_F(TopologyEntriesTest, CategoriesListEachElementOnceInWalkOrder) {
    // Polygon corners in list order (the list is newest first), then the
    // free edge's ends, then the free vertex.
    ASSERT_EQ(mesh->getPolygons().first(), second);
    EXPECT_EQ(ids(Impl::getVertices(id(mesh), {7, 15})),
              (std::vector<std::uint32_t>{id(a), id(c), id(d), id(b), id(e), id(f), id(g)}));
    EXPECT_EQ(Impl::getEdges(id(mesh), {7, 15}).size(), 6u);
    EXPECT_TRUE(Impl::getEdges(id(mesh), {1, 15}).empty());
    EXPECT_EQ(ids(Impl::getEdges(id(mesh), {2, 15})), (std::vector<std::uint32_t>{id(line)}));
    EXPECT_EQ(Impl::getEdges(id(mesh), {4, 2}).size(), 4u); // the square's rim
    EXPECT_EQ(ids(Impl::getFreeEdges(id(mesh))), (std::vector<std::uint32_t>{id(line)}));
    EXPECT_EQ(ids(Impl::getFreeVertices(id(mesh))), (std::vector<std::uint32_t>{id(g)}));
    EXPECT_EQ(ids(Impl::getPolygons(id(mesh))).size(), 2u);
}

TEST_F(TopologyEntriesTest, TheSquareHasOneBoundaryLoopOfFourEdges) {
    const auto loops = Impl::getTessellationBoundaries(id(mesh));
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 4u);
}

TEST_F(TopologyEntriesTest, AttributeListsOfTheTessellation) {
    EXPECT_EQ(Tests::messageOf([&] { Impl::getTextureCoordinates(id(mesh)); }),
              "there is no texture coordinates");
    auto* uvs = new TextureCoordinatesAttribute(mesh, "", 0);
    EXPECT_EQ(ids(Impl::getTextureCoordinates(id(mesh))), (std::vector<std::uint32_t>{id(uvs)}));
    EXPECT_TRUE(Impl::getPatches(id(mesh)).empty());

    GetVisiblePolygonsResult none = Impl::getVisiblePolygons(id(mesh));
    EXPECT_TRUE(none.polygons.empty() && none.pixelCounts.empty());
    // Two sessions: the second polygon seen 3 + 4 pixels, the first never.
    for (std::int32_t count : {3, 4}) {
        auto* visibility = new VisibilityAttribute("", mesh);
        visibility->getVisibility(second)->front = count;
        visibility->getVisibility(first)->back = 10;
    }
    GetVisiblePolygonsResult seen = Impl::getVisiblePolygons(id(mesh));
    EXPECT_EQ(ids(seen.polygons), (std::vector<std::uint32_t>{id(second)}));
    ASSERT_EQ(seen.pixelCounts.size(), 1u);
    EXPECT_EQ(seen.pixelCounts[0], 7);
}

TEST_F(TopologyEntriesTest, DestroyingAPolygonThenWhatWentWithItNotifiesOnce) {
    Testing::CountingReceiver receiver;
    receiver.follow(*mesh);
    const std::uint32_t polygon = id(first);
    const std::uint32_t ab = id(a->getEdgeTo(b));
    const std::uint32_t bc = id(b->getEdgeTo(c));
    const std::uint32_t vb = id(b);
    // b and its two edges go with the polygon: they are skipped, not
    // destroyed again; the polygon listed twice is destroyed once.
    Impl::destroyElements(idList({polygon, ab, bc, vb, polygon, 0, id(mesh)}));
    EXPECT_EQ(receiver.changed, 1);
    EXPECT_EQ(Core::getEntity(polygon), nullptr);
    EXPECT_EQ(Core::getEntity(vb), nullptr);
    EXPECT_EQ(mesh->triangleCount(), 1);
    EXPECT_EQ(ids(Impl::getPolygons(id(mesh))), (std::vector<std::uint32_t>{id(second)}));
    Impl::destroyElements({});
    EXPECT_EQ(receiver.changed, 1);
}

TEST_F(TopologyEntriesTest, InvertingReversesPolygonsOnceForEachListing) {
    Impl::invertElements(idList({id(second), id(a)}));
    const auto reversed = ids(Impl::getPolygonVertices(id(second)));
    EXPECT_EQ(std::set<std::uint32_t>(reversed.begin(), reversed.end()),
              (std::set<std::uint32_t>{id(a), id(c), id(d)}));
    EXPECT_NE(reversed, (std::vector<std::uint32_t>{id(a), id(c), id(d)}));
    EXPECT_EQ(Impl::getNormal(id(second), id(d)).toString(), "Point3(0.000000, 0.000000, -1.000000)");
    Impl::invertElements(idList({id(first), id(first)}));
    EXPECT_EQ(Impl::getNormal(id(first), id(b)).toString(), "Point3(0.000000, 0.000000, 1.000000)");
}

TEST_F(TopologyEntriesTest, AReversedEdgeRunsTheOtherWayUnderUnchangedPolygons) {
    Edge* diagonal = a->getEdgeTo(c);
    const auto ends = ids(Impl::getEdgeVertices(id(diagonal)));
    const auto cornersFirst = ids(Impl::getPolygonVertices(id(first)));
    const auto cornersSecond = ids(Impl::getPolygonVertices(id(second)));
    Impl::invertElements(idList({id(diagonal)}));
    EXPECT_EQ(ids(Impl::getEdgeVertices(id(diagonal))), (std::vector<std::uint32_t>{ends[1], ends[0]}));
    EXPECT_EQ(ids(Impl::getPolygonVertices(id(first))), cornersFirst);
    EXPECT_EQ(ids(Impl::getPolygonVertices(id(second))), cornersSecond);
    EXPECT_TRUE(diagonal->isConsistentlyOriented());
    Impl::invertElements(idList({id(diagonal), id(diagonal), id(line)}));
    EXPECT_EQ(ids(Impl::getEdgeVertices(id(diagonal))), (std::vector<std::uint32_t>{ends[1], ends[0]}));
    EXPECT_EQ(ids(Impl::getEdgeVertices(id(line))), (std::vector<std::uint32_t>{id(f), id(e)}));
}

} // namespace
} // namespace Ormel::PolygonalI
