// Edge filters, the edge cracker and the feature-edge marks, on small
// meshes whose expected answers are worked out by hand.

#include "PolygonalTestSupport.h"
#include "TessellationTestSupport.h"

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Editing/EdgeCracker.h"
#include "Polygonal/Editing/EdgeFilters.h"
#include "Polygonal/Editing/FeatureEdgeMarks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace Ormel::Polygonal {
namespace {

using Dim = TopologyDimensionMask;
using Con = TopologyConnectivityMask;

// Counts the edges it is asked about; accepts as told.
class CountingFilter : public EdgeFilter {
public:
    explicit CountingFilter(std::function<bool(Edge&)> rule) : rule(std::move(rule)) {}
    bool accept(Edge& edge) override {
        ++asked;
        return rule(edge);
    }
    std::function<bool(Edge&)> rule;
    int asked = 0;
};

class EdgeCrackerTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
    }
    Vertex* vertex(double x, double y, double z = 0) { return Tessellation::createVertex(mesh, {x, y, z}); }
    // The unit square as triangles (a, b, c) and (a, c, d) sharing a-c; with
    // `fold`, d is lifted to z = 1 (a right angle across a-c).
    void square(bool fold = false) {
        a = vertex(0, 0);
        b = vertex(1, 0);
        c = vertex(1, 1);
        d = fold ? vertex(0, 1, 1) : vertex(0, 1);
        first = Tessellation::createTriangle(mesh, a, b, c);
        second = Tessellation::createTriangle(mesh, a, c, d);
        diagonal = a->getEdgeTo(c);
    }
    std::size_t count(std::int32_t connectivity) {
        return mesh->getEdges({Dim::ALL, connectivity}).size();
    }

    Tessellation* mesh = nullptr;
    Vertex *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    Polygon *first = nullptr, *second = nullptr;
    Edge* diagonal = nullptr;
};

TEST_F(EdgeCrackerTest, CrackerWithoutAcceptingFilterChangesNothing) {
    square();
    EdgeCracker empty(*mesh);
    empty.crack();
    EdgeCracker refusing(*mesh);
    refusing.addFilter(new CategoryEdgeFilter(Dim::FACE, Con::NONMANIFOLD));
    refusing.crack();
    EXPECT_EQ(mesh->vertexCount(), 4);
    EXPECT_EQ(count(Con::MANIFOLD), 1u);
    EXPECT_EQ(count(Con::BOUNDARY), 4u);
}

TEST_F(EdgeCrackerTest, CrackingAManifoldEdgeSplitsItAndItsEnds) {
    square();
    EdgeCracker cracker(*mesh);
    cracker.addFilter(new CategoryEdgeFilter(Dim::FACE, Con::MANIFOLD));
    cracker.crack();
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    EXPECT_EQ(count(Con::MANIFOLD), 0u);
    EXPECT_EQ(count(Con::BOUNDARY), 6u);
    // Both ends of the cracked edge now have two fans: one copy each.
    EXPECT_EQ(mesh->vertexCount(), 6);
    EXPECT_EQ(mesh->triangleCount(), 2);
    // Positions never move.
    for (Polygon* polygon : {first, second})
        EXPECT_NEAR(polygon->area(), 0.5, 1e-12);
}

TEST_F(EdgeCrackerTest, CrackingABoundaryEdgeChangesNothing) {
    square();
    EdgeCracker cracker(*mesh);
    cracker.addFilter(new CategoryEdgeFilter(Dim::FACE, Con::BOUNDARY));
    cracker.crack();
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    EXPECT_EQ(mesh->vertexCount(), 4);
    EXPECT_EQ(count(Con::MANIFOLD), 1u);
}

TEST_F(EdgeCrackerTest, AnEdgeAcceptedByTwoFiltersIsCrackedOnceAndTheSecondIsNotAsked) {
    square();
    EdgeCracker cracker(*mesh);
    auto* firstFilter = new CountingFilter([this](Edge& edge) { return &edge == diagonal; });
    auto* secondFilter = new CountingFilter([this](Edge& edge) { return &edge == diagonal; });
    cracker.addFilter(firstFilter);
    cracker.addFilter(secondFilter);
    cracker.crack();
    // Five edges asked of the first; the diagonal never reached the second.
    EXPECT_EQ(firstFilter->asked, 5);
    EXPECT_EQ(secondFilter->asked, 4);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    EXPECT_EQ(count(Con::BOUNDARY), 6u);
    EXPECT_EQ(mesh->vertexCount(), 6);
}

TEST_F(EdgeCrackerTest, CategoryFilterPicksTheEdgeOfThreePolygons) {
    square();
    Vertex* e = vertex(1, 0, 1);
    Tessellation::createTriangle(mesh, a, e, c);
    CategoryEdgeFilter nonManifold(Dim::FACE, Con::NONMANIFOLD);
    EXPECT_TRUE(nonManifold.accept(*diagonal));
    EXPECT_FALSE(nonManifold.accept(*a->getEdgeTo(b)));

    EdgeCracker cracker(*mesh);
    cracker.addFilter(new CategoryEdgeFilter(Dim::FACE, Con::NONMANIFOLD));
    cracker.crack();
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    EXPECT_EQ(count(Con::NONMANIFOLD), 0u);
    EXPECT_EQ(count(Con::MANIFOLD), 0u);
    // Three fans at each end of the cracked edge: three copies each.
    EXPECT_EQ(mesh->vertexCount(), 3 + 3 + 3);
}

TEST_F(EdgeCrackerTest, SharpAndOrientationFilters) {
    square(true);
    Edge* border = a->getEdgeTo(b);
    EXPECT_TRUE(SharpEdgeFilter(-1).accept(*diagonal));
    // The normals (0, 0, 1) and (1, -1, 1) / sqrt 3 are acos(1 / sqrt 3)
    // = 0.9553 apart.
    EXPECT_TRUE(SharpEdgeFilter(0.95).accept(*diagonal));
    EXPECT_FALSE(SharpEdgeFilter(0.96).accept(*diagonal));
    EXPECT_FALSE(SharpEdgeFilter(std::acos(-1.0)).accept(*diagonal));
    EXPECT_FALSE(SharpEdgeFilter(-1).accept(*border));
    EXPECT_FALSE(OrientationEdgeFilter().accept(*diagonal));
    EXPECT_TRUE(OrientationEdgeFilter().accept(*border));
}

TEST_F(EdgeCrackerTest, OrientationFilterAcceptsPolygonsRunningAnEdgeTheSameWay) {
    a = vertex(0, 0);
    b = vertex(1, 0);
    c = vertex(1, 1);
    d = vertex(0, 1);
    Tessellation::createTriangle(mesh, a, b, c);
    Tessellation::createTriangle(mesh, a, d, c);   // runs a -> c like the first
    Edge* shared = a->getEdgeTo(c);
    EXPECT_TRUE(OrientationEdgeFilter().accept(*shared));
    EXPECT_FALSE(SharpEdgeFilter(-1).accept(*shared));
}

TEST_F(EdgeCrackerTest, AttributesFilterFindsSeamsUnlessTheirKindIsExcluded) {
    square();
    auto* uv = new TextureCoordinatesAttribute(mesh, "", 0);
    // Continuous first; then a and c take other values in the second
    // triangle: a seam along the diagonal.
    auto setValues = [&](double shift) {
        for (Polygon* polygon : {first, second})
            for (std::int32_t k = 0; k < 3; ++k) {
                Vertex* corner = polygon->getVertex(k);
                const double offset = (polygon == second && (corner == a || corner == c)) ? shift : 0.0;
                uv->setValue(polygon, corner, UVCoords(corner->position.x + offset, corner->position.y));
            }
    };
    AttributesEdgeFilter all;
    setValues(0);
    EXPECT_FALSE(all.accept(*diagonal));
    setValues(0.5);
    EXPECT_TRUE(all.accept(*diagonal));
    AttributesEdgeFilter excluding;
    excluding.excludedTypeCodes.insert(static_cast<std::uint32_t>(TypeCode::TextureCoordinatesAttribute));
    EXPECT_FALSE(excluding.accept(*diagonal));
    EXPECT_TRUE(AttributeEdgeFilter(uv).accept(*diagonal));
    EXPECT_FALSE(AttributeEdgeFilter(nullptr).accept(*diagonal));

    EdgeCracker cracker(*mesh);
    cracker.addFilter(new AttributesEdgeFilter());
    cracker.crack();
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    EXPECT_EQ(count(Con::MANIFOLD), 0u);
    EXPECT_EQ(mesh->vertexCount(), 6);
}

class FeatureMarks : public EdgeCrackerTest {
protected:
    int markedEdges() {
        int marked = 0;
        mesh->forEachEdge([&marked](Edge* edge) { marked += edge->hasFlag(Element::FeatureMark) ? 1 : 0; });
        return marked;
    }
};

TEST_F(FeatureMarks, MarksFollowTheFiltersAndClearingRemovesThemAll) {
    square();
    markFilteredEdges({}, *mesh);
    EXPECT_EQ(markedEdges(), 0);

    CountingFilter diagonalOnly([this](Edge& edge) { return &edge == diagonal; });
    CountingFilter alsoDiagonal([this](Edge& edge) { return &edge == diagonal; });
    markFilteredEdges({&diagonalOnly, &alsoDiagonal}, *mesh);
    EXPECT_EQ(markedEdges(), 1);
    EXPECT_TRUE(diagonal->hasFlag(Element::FeatureMark));
    EXPECT_TRUE(a->hasFlag(Element::FeatureMark));
    EXPECT_TRUE(c->hasFlag(Element::FeatureMark));
    EXPECT_FALSE(b->hasFlag(Element::FeatureMark));
    EXPECT_EQ(alsoDiagonal.asked, 4);   // never about the diagonal

    // Again with the same list: the same marks; then a second list adds.
    markFilteredEdges({&diagonalOnly}, *mesh);
    EXPECT_EQ(markedEdges(), 1);
    CategoryEdgeFilter boundary(Dim::FACE, Con::BOUNDARY);
    markFilteredEdges({&boundary}, *mesh);
    EXPECT_EQ(markedEdges(), 5);
    EXPECT_TRUE(b->hasFlag(Element::FeatureMark));

    clearFilteredEdgeMarks(*mesh);
    EXPECT_EQ(markedEdges(), 0);
    for (Vertex* vertex : {a, b, c, d})
        EXPECT_FALSE(vertex->hasFlag(Element::FeatureMark));
}

} // namespace
} // namespace Ormel::Polygonal
