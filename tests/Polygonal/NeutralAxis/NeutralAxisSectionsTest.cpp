// Neutral-axis sections on a hand-built square tube: side centres, the
// alignment score, the polygons a section collects, axis edges with free
// ends extended and shared junction vertices, and the location order.

#include "../PolygonalTestSupport.h"
#include "../TessellationTestSupport.h"

#include "Polygonal/NeutralAxis/NeutralAxisSections.h"

#include <gtest/gtest.h>

#include <memory>

namespace Ormel::Polygonal {
namespace {

using NeutralAxis::Junction;
using NeutralAxis::PolygonOrEdgePoint;
using NeutralAxis::Section;
using NeutralAxis::SectionLink;

class NeutralAxisSectionsTest : public Testing::MeshSession {
protected:
    // A square tube of half-width 1 along x, rings at x = 0 .. 4, its
    // quadrangles all available.
    void SetUp() override {
        MeshSession::SetUp();
        mesh = new Tessellation();
        const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int x = 0; x <= 4; ++x)
            for (const auto& c : corners)
                rings[x].push_back(Tessellation::createVertex(mesh, {double(x), c[0], c[1]}));
        for (int x = 0; x < 4; ++x)
            for (int k = 0; k < 4; ++k)
                Tessellation::createQuadrangle(mesh, rings[x][k], rings[x + 1][k], rings[x + 1][(k + 1) % 4],
                                               rings[x][(k + 1) % 4]);
        for (Polygon* p = mesh->getPolygons().first(); p != nullptr; p = p->getNext())
            p->setProcessFlag(NeutralAxis::availableMark());
    }
    void TearDown() override {
        mesh->clearProcessMarks(true, true, true, true, true);
        mesh->clearProcess2Marks(true, true, true, true, true);
        MeshSession::TearDown();
    }
    // The section of the plane x = at, whose cut edges run from ring `from`
    // to ring from + 1.
    std::unique_ptr<Section> sectionAt(double at, int from) {
        std::vector<std::pair<Edge*, double>> cuts;
        for (int k = 0; k < 4; ++k)
            cuts.push_back({rings[from][k]->getEdgeTo(rings[from + 1][k]), at - from});
        return std::make_unique<Section>(cuts, Geom::Point3{at, 0, 0}, Geom::Point3{1, 0, 0}, 2.0);
    }

    Tessellation* mesh = nullptr;
    std::vector<Vertex*> rings[5];
};

void expectSectionPoint(const Geom::Point3& actual, const Geom::Point3& expected) {
    EXPECT_NEAR(actual.distance(expected), 0, 1e-12) << actual.x << " " << actual.y << " " << actual.z;
}

TEST_F(NeutralAxisSectionsTest, SideCentresAndAlignment) {
    std::unique_ptr<Section> middle = sectionAt(1.5, 1);
    expectSectionPoint(middle->centerOfSide(1), {2, 0, 0});
    expectSectionPoint(middle->centerOfSide(2), {1, 0, 0});
    EXPECT_NEAR(middle->alignmentScore(), 1, 1e-12);
    // Cut-edge ends on the plane belong to neither side.
    std::unique_ptr<Section> onRing = sectionAt(1, 0);
    expectSectionPoint(onRing->centerOfSide(1), {0, 0, 0});
    expectSectionPoint(onRing->centerOfSide(2), {0, 0, 0});
    // A tilted plane: each cut edge runs along a corner of the tube, where
    // the surface normal is the mean of two wall normals, (0, +-1, +-1)/sqrt 2.
    std::vector<std::pair<Edge*, double>> cuts;
    for (int k = 0; k < 4; ++k)
        cuts.push_back({rings[1][k]->getEdgeTo(rings[2][k]), 0.5});
    const Section tilted(cuts, {1.5, 0, 0}, {0.5, std::sqrt(3.0) / 2, 0}, 2.0);
    EXPECT_NEAR(tilted.alignmentScore(), 1 - std::abs(std::sqrt(3.0) / 2) / std::sqrt(2.0), 1e-9);
}

TEST_F(NeutralAxisSectionsTest, CollectedPolygonsAndFreeEndsExtended) {
    std::unique_ptr<Section> middle = sectionAt(1.5, 1);
    middle->collectPolygons();
    // The rings 0-1 and 2-3 lie within 1.1 of the axis segment from x = 1
    // to x = 2; ring 3-4 does not.
    EXPECT_EQ(middle->getPolygons().size(), 12u);
    FreeEdge* axis = middle->getAxisEdge(mesh, true);
    expectSectionPoint(axis->getFirstVertex()->position, {0, 0, 0});
    expectSectionPoint(axis->getSecondVertex()->position, {3, 0, 0});
    EXPECT_EQ(middle->getAxisEdge(mesh, true), axis) << "made once";
    EXPECT_EQ(mesh->lineSegmentCount(), 1);
}

TEST_F(NeutralAxisSectionsTest, EndsWithoutVertexOnTheirSideStayPut) {
    // No polygon collected: nothing on either side to reach, so the ends
    // keep the side centres instead of being thrown behind each other.
    std::unique_ptr<Section> bare = sectionAt(1.5, 1);
    FreeEdge* axis = bare->getAxisEdge(mesh, true);
    expectSectionPoint(axis->getFirstVertex()->position, {1, 0, 0});
    expectSectionPoint(axis->getSecondVertex()->position, {2, 0, 0});
}

TEST_F(NeutralAxisSectionsTest, LinksOnOneSideShareTheJunctionVertex) {
    std::unique_ptr<Section> left = sectionAt(0.5, 0);
    std::unique_ptr<Section> right = sectionAt(2.5, 2);
    std::unique_ptr<Section> other = sectionAt(3.5, 3);
    auto first = std::make_unique<SectionLink>(left.get(), 1, right.get(), 2);
    auto second = std::make_unique<SectionLink>(left.get(), 1, other.get(), 2);
    EXPECT_EQ(left->findLink(right.get()), first.get());
    EXPECT_EQ(right->findLink(other.get()), nullptr);
    EXPECT_EQ(left->getLinks(1).size(), 2u);
    EXPECT_TRUE(left->getLinks(2).empty());
    EXPECT_EQ(Testing::errorOf([&] { first->getSide(other.get()); }), "Should not happen");

    auto* junction = new Junction();
    junction->add(first.get());
    auto* another = new Junction();
    another->add(second.get());
    junction->absorb(another);
    EXPECT_EQ(second->junction, junction);
    EXPECT_EQ(junction->getLinks().size(), 2u);
    // Centres: left side 1 at x = 1, right side 2 at x = 2, other side 2
    // at x = 3.
    expectSectionPoint(junction->computeCenter(), {2, 0, 0});

    Vertex* shared = left->getEndVertex(1, mesh);
    EXPECT_EQ(right->getEndVertex(2, mesh), shared);
    EXPECT_EQ(other->getEndVertex(2, mesh), shared);
    left->getAxisEdge(mesh, true);
    // A junction end is not extended.
    expectSectionPoint(shared->position, {2, 0, 0});

    delete junction;
    EXPECT_EQ(first->junction, nullptr);
    first.reset();
    EXPECT_EQ(left->getLinks(1).size(), 1u) << "a deleted link leaves its sections";
}

TEST_F(NeutralAxisSectionsTest, LocationsOrderAndPositions) {
    Polygon* polygon = mesh->getPolygons().first();
    Edge* edge = rings[0][0]->getEdgeTo(rings[1][0]);
    const PolygonOrEdgePoint onPolygon{polygon, 0.25, 0.5, nullptr, 0};
    const PolygonOrEdgePoint laterOnPolygon{polygon, 0.25, 0.75, nullptr, 0};
    const PolygonOrEdgePoint empty{};
    const PolygonOrEdgePoint onEdge{nullptr, 0, 0, edge, 0.5};
    EXPECT_TRUE(onPolygon < laterOnPolygon);
    EXPECT_TRUE(laterOnPolygon < empty);
    EXPECT_TRUE(empty < onEdge);
    EXPECT_FALSE(onEdge < empty);
    EXPECT_FALSE(empty < empty);
    expectSectionPoint(onEdge.getPosition(), {0.5, -1, -1});
    expectSectionPoint(onPolygon.getPosition(), polygon->pointAt(0.25, 0.5));
    EXPECT_EQ(Testing::errorOf([&] { empty.getPosition(); }),
              "cannot get the position of an invalid VertexOrEdgePoint");
}

} // namespace
} // namespace Ormel::Polygonal
