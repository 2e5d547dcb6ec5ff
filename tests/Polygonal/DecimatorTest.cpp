// Vertex-removal decimation: costs and their order, feature lines, the holes
// a removal leaves and their filling, the validators' strict and lenient
// comparisons, refused removals that leave no trace, and whole runs on
// primitives and a seamed grid checked by brute force.

#include "DecimationTestSupport.h"
#include "PolygonalTestSupport.h"
#include "TessellationTestSupport.h"

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/GeometricSkin/GeometricSkinAttribute.h"
#include "Polygonal/Attributes/GeometricSkin/SkinGeometry.h"
#include "Polygonal/Attributes/Patches/MaterialPatches.h"
#include "Polygonal/Decimation/DecimationValidators.h"
#include "Polygonal/Decimation/Decimator.h"
#include "Polygonal/Editing/GapFiller.h"
#include "Polygonal/Primitives/PrimitiveMeshBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace Ormel::Polygonal {
namespace {

using Testing::errorOf;
using Groups = Decimator::PolygonGroups;

const TopologyCategoryMask everything{TopologyDimensionMask::ALL, TopologyConnectivityMask::ALL};

// Records each removal's cost and codes, in order.
class RecordingDecimator : public Decimator {
public:
    using Decimator::Decimator;
    struct Removal {
        double cost;
        std::int32_t support;
        std::int32_t connectivity;
    };
    std::vector<Removal> removals;

protected:
    void vertexRemoved(double cost, std::int32_t support, std::int32_t connectivity) override {
        removals.push_back({cost, support, connectivity});
    }
};

std::size_t countPolygons(const Groups& groups) {
    std::size_t count = 0;
    for (const auto& group : groups)
        count += group.size();
    return count;
}

bool hasEdge(Vertex* a, Vertex* b) {
    return a->getEdgeTo(b) != nullptr;
}

class Decimation : public Testing::MeshSession {
protected:
    void SetUp() override {
        Testing::MeshSession::SetUp();
        mesh = new Tessellation();
    }
    // Every polygon a list of new polygons holds goes again.
    static void dropPolygons(const Groups& groups) {
        for (const auto& group : groups)
            for (Polygon* polygon : group)
                polygon->destroyIfRequested(Core::Entity::deletion);
    }

    Tessellation* mesh = nullptr;
};

// ---------------------------------------------------------------- costs

TEST_F(Decimation, CostsOfTypicalVertices) {
    // A flat 2 x 2 grid: centre, middle of a straight side, corner.
    Testing::DecimationGrid grid = Testing::makeDecimationGrid(mesh, 2, 2);
    Decimator decimator(*mesh);
    EXPECT_NEAR(decimator.vertexCost(grid.at(1, 1)).first, 0, 1e-12);
    EXPECT_EQ(decimator.vertexCost(grid.at(1, 1)).second, 6);
    EXPECT_NEAR(decimator.vertexCost(grid.at(1, 0)).first, 0, 1e-12);
    EXPECT_NEAR(decimator.vertexCost(grid.at(0, 0)).first, M_PI / 2, 1e-12);
    EXPECT_NEAR(decimator.vertexCost(grid.at(2, 0)).first, M_PI / 2, 1e-12);

    // Never queued: a lone free vertex, three free edges meeting.
    FreeVertex* lone = Tessellation::createFreeVertex(mesh, {5, 5, 5});
    EXPECT_EQ(decimator.vertexCost(lone).first, Decimator::excludedCost);
    Vertex* hub = Tessellation::createVertex(mesh, {10, 0, 0});
    for (int k = 0; k < 3; ++k)
        Tessellation::createFreeEdge(mesh, hub, Tessellation::createVertex(mesh, {11, double(k), 0}));
    EXPECT_EQ(decimator.vertexCost(hub).first, Decimator::excludedCost);
    // A polyline's middle vertex costs pi minus its opening angle.
    Vertex* a = Tessellation::createVertex(mesh, {20, 0, 0});
    Vertex* m = Tessellation::createVertex(mesh, {21, 0, 0});
    Vertex* b = Tessellation::createVertex(mesh, {21, 1, 0});
    Tessellation::createFreeEdge(mesh, a, m);
    Tessellation::createFreeEdge(mesh, m, b);
    EXPECT_NEAR(decimator.vertexCost(m).first, M_PI / 2, 1e-12);

    // An inconsistently oriented edge at a surface vertex keeps it out.
    Testing::DecimationFan fan = Testing::makeDecimationFan(mesh, 6, true, {0, 0, 0});
    fan.triangles[0]->invertOrientation(false);
    EXPECT_EQ(decimator.vertexCost(fan.centre).first, Decimator::excludedCost);
}

TEST_F(Decimation, QueueRanksValenceClassThenCostThenId) {
    // A flat strip: its straight-side vertices (cost 0) go in the first
    // pass; its corners (cost pi / 2) are tried after them and stay under a
    // small lineic tolerance.
    Testing::makeDecimationGrid(mesh, 4, 1);
    RecordingDecimator decimator(*mesh);
    decimator.configure(0.5, 0.01, -1, -1, false);
    decimator.runPass();
    ASSERT_FALSE(decimator.removals.empty());
    for (const auto& removal : decimator.removals)
        EXPECT_NEAR(removal.cost, 0, 1e-12);
    decimator.run();
    // The four corners stay.
    EXPECT_EQ(mesh->getVertices(everything).size(), 4u);
    EXPECT_EQ(mesh->triangleCount(), 2);
}

TEST_F(Decimation, ValenceAboveThirtyTwoIsReRankedInThePass) {
    // A flat disc: a centre of valence 40 inside a boundary of 40 rim
    // vertices. The centre (cost 0) ranks after every vertex of valence 32
    // or less; each rim removal lowers its valence and moves its entry, and
    // once the valence is 32 it goes before the remaining rim vertices
    // (cost 2 pi / 40).
    Testing::DecimationFan fan = Testing::makeDecimationFan(mesh, 40, true);
    RecordingDecimator decimator(*mesh);
    decimator.configure(0.5, 0.5, -1, -1, false);
    decimator.runPass();
    // The first removal is a rim vertex (boundary, cost 2 pi / 40), then
    // the centre (manifold, cost 0) right after the neighbour that took its
    // valence to 32.
    ASSERT_GE(decimator.removals.size(), 9u);
    std::size_t centre = decimator.removals.size();
    for (std::size_t k = 0; k < decimator.removals.size(); ++k)
        if (decimator.removals[k].connectivity == Element::Manifold) {
            centre = k;
            break;
        }
    ASSERT_LT(centre, decimator.removals.size());
    EXPECT_EQ(centre, 8u); // valence 40 - 8 = 32 after eight rim removals
    for (std::size_t k = 0; k < centre; ++k)
        EXPECT_EQ(decimator.removals[k].connectivity, Element::Boundary);
    decimator.run();
}

// ---------------------------------------------------------------- feature lines

TEST_F(Decimation, FeatureNeighboursDecideWhichVerticesMayGo) {
    Testing::DecimationFan fan = Testing::makeDecimationFan(mesh, 6, true);
    Decimator decimator(*mesh);
    Vertex* first = nullptr;
    Vertex* second = nullptr;
    // No feature bit: allowed, no pair.
    EXPECT_TRUE(decimator.getFeatureNeighbours(fan.centre, first, second));
    EXPECT_EQ(first, nullptr);
    struct FeatureCase {
        std::vector<int> marked;
        bool allowed;
        bool pair;
    };
    for (const FeatureCase& c : {FeatureCase{{0, 3}, true, true}, FeatureCase{{0}, false, false},
                                 FeatureCase{{0, 2, 4}, false, false}, FeatureCase{{}, true, false}}) {
        SCOPED_TRACE(c.marked.size());
        fan.centre->setFlag(Element::FeatureMark);
        for (int k : c.marked)
            fan.centre->getEdgeTo(fan.rim[static_cast<std::size_t>(k)])->setFlag(Element::FeatureMark);
        EXPECT_EQ(decimator.getFeatureNeighbours(fan.centre, first, second), c.allowed);
        if (c.allowed) {
            EXPECT_EQ(first != nullptr && second != nullptr, c.pair);
        }
        if (c.pair) {
            const std::set<Vertex*> ends{first, second};
            EXPECT_EQ(ends, (std::set<Vertex*>{fan.rim[0], fan.rim[3]}));
        }
        // A vertex with one or three feature edges is never removed.
        if (!c.allowed) {
            EXPECT_FALSE(decimator.removeSurfaceVertex(fan.centre));
        }
        fan.centre->clearFlag(Element::FeatureMark);
        for (Edge* edge : mesh->getEdges(everything))
            edge->clearFlag(Element::FeatureMark);
    }
}

// ---------------------------------------------------------------- holes

TEST_F(Decimation, UnconstrainedHoleOfSixTrianglesGetsFour) {
    Testing::DecimationFan fan = Testing::makeDecimationFan(mesh, 6, true);
    Decimator decimator(*mesh);
    Groups oldGroups, newGroups;
    Edge* feature = nullptr;
    ASSERT_TRUE(decimator.remeshHole(fan.centre, oldGroups, newGroups, feature, nullptr, nullptr));
    ASSERT_EQ(oldGroups.size(), 1u);
    EXPECT_EQ(oldGroups[0].size(), 6u);
    ASSERT_EQ(newGroups.size(), 1u);
    EXPECT_EQ(newGroups[0].size(), 4u);
    EXPECT_EQ(feature, nullptr);
    // The new triangles face the way the fan did.
    for (Polygon* polygon : newGroups[0])
        EXPECT_GT(polygon->computeNormal().z, 0.99);
    dropPolygons(newGroups);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST_F(Decimation, SeamVertexGivesTwoLoopsJoinedByTheFeatureEdge) {
    Testing::DecimationFan fan = Testing::makeDecimationFan(mesh, 6, true);
    Vertex* s = fan.rim[0];
    Vertex* t = fan.rim[3];
    Decimator decimator(*mesh);
    const std::vector<Decimator::Hole> holes = decimator.getHoles(fan.centre, s, t);
    ASSERT_EQ(holes.size(), 2u);
    for (const auto& hole : holes) {
        ASSERT_EQ(hole.loop.size(), 4u);
        EXPECT_EQ(hole.oldPolygons.size(), 3u);
        EXPECT_EQ(hole.normals.size(), 4u);
        // Each loop runs between S and T over one side.
        const std::set<Vertex*> ends{hole.loop.front(), hole.loop.back()};
        EXPECT_EQ(ends, (std::set<Vertex*>{s, t}));
    }
    fan.centre->setFlag(Element::FeatureMark);
    Groups oldGroups, newGroups;
    Edge* feature = nullptr;
    ASSERT_TRUE(decimator.remeshHole(fan.centre, oldGroups, newGroups, feature, s, t));
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(feature, s->getEdgeTo(t));
    EXPECT_EQ(countPolygons(newGroups), 4u);
    dropPolygons(newGroups);
    fan.centre->clearFlag(Element::FeatureMark);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST_F(Decimation, BoundaryVertexGivesOneLoopAndQuadranglesTheirFarCorners) {
    // A half-fan of three triangles: one loop from S to T over them.
    Testing::DecimationFan fan = Testing::makeDecimationFan(mesh, 3, false, {}, M_PI);
    Decimator decimator(*mesh);
    auto holes = decimator.getHoles(fan.centre, fan.rim.front(), fan.rim.back());
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_EQ(holes[0].loop.size(), 4u);

    // A fan of quadrangles contributes the far corners.
    Tessellation* quads = new Tessellation();
    Testing::DecimationGrid grid;
    Vertex* c = Tessellation::createVertex(quads, {0, 0, 0});
    std::vector<Vertex*> ring;
    for (int k = 0; k < 8; ++k) {
        const double angle = M_PI * k / 4;
        const double r = k % 2 == 0 ? 1.0 : std::sqrt(2.0);
        ring.push_back(Tessellation::createVertex(quads, {r * std::cos(angle), r * std::sin(angle), 0}));
    }
    for (int k = 0; k < 4; ++k)
        Tessellation::createQuadrangle(quads, c, ring[static_cast<std::size_t>(2 * k)],
                                       ring[static_cast<std::size_t>(2 * k + 1)], ring[static_cast<std::size_t>((2 * k + 2) % 8)]);
    Decimator quadDecimator(*quads);
    auto quadHoles = quadDecimator.getHoles(c, ring[0], ring[4]);
    ASSERT_EQ(quadHoles.size(), 2u);
    for (const auto& hole : quadHoles)
        EXPECT_EQ(hole.loop.size(), 5u); // S, far corner, side, far corner, T
    // Unconstrained, the ring holds the far corners too: 8 vertices, 6 new
    // triangles.
    Groups oldQuads, newQuads;
    Edge* none = nullptr;
    ASSERT_TRUE(quadDecimator.remeshHole(c, oldQuads, newQuads, none, nullptr, nullptr));
    EXPECT_EQ(countPolygons(oldQuads), 4u);
    EXPECT_EQ(countPolygons(newQuads), 6u);
    dropPolygons(newQuads);
    // Ends that are one vertex: the walk comes back to where it started.
    EXPECT_EQ(errorOf([&] { quadDecimator.getHoles(c, ring[0], ring[0]); }), "Should not happen");
    EXPECT_EQ(errorOf([&] { quadDecimator.getHoles(c, ring[0], ring[1]); }), "invalid configuration for get holes");
}

TEST_F(Decimation, ConstrainedSidesAboveThirtyTwoAreRefusedUnconstrainedRingsAreNot) {
    // 32 triangles on one side of a boundary vertex: a loop of 33.
    Testing::DecimationFan half = Testing::makeDecimationFan(mesh, 32, false, {}, M_PI);
    Decimator decimator(*mesh);
    const std::string before = Testing::dumpDecimationState(*mesh);
    Groups oldGroups, newGroups;
    Edge* feature = nullptr;
    EXPECT_EQ(errorOf([&] {
                  decimator.remeshHole(half.centre, oldGroups, newGroups, feature, half.rim.front(), half.rim.back());
              }),
              "a gap size exceeded 32 vertices and has been swipped");
    EXPECT_EQ(countPolygons(newGroups), 0u);
    EXPECT_EQ(Testing::dumpDecimationState(*mesh), before);
    // 31 triangles: a loop of 32 is filled.
    Tessellation* smaller = new Tessellation();
    Testing::DecimationFan half31 = Testing::makeDecimationFan(smaller, 31, false, {}, M_PI);
    Decimator smallerDecimator(*smaller);
    Groups oldSmall, newSmall;
    ASSERT_TRUE(smallerDecimator.remeshHole(half31.centre, oldSmall, newSmall, feature, half31.rim.front(),
                                            half31.rim.back()));
    EXPECT_EQ(countPolygons(newSmall), 30u);

    // A whole ring of 40 around an interior vertex is filled.
    Tessellation* disc = new Tessellation();
    Testing::DecimationFan fan = Testing::makeDecimationFan(disc, 40, true);
    Decimator discDecimator(*disc);
    Groups oldRing, newRing;
    ASSERT_TRUE(discDecimator.remeshHole(fan.centre, oldRing, newRing, feature, nullptr, nullptr));
    EXPECT_EQ(countPolygons(newRing), 38u);
    dropPolygons(newRing);
    dropPolygons(newSmall);

    // A ring beyond what the filler takes fails the attempt at once and
    // leaves the apex where it is.
    Tessellation* apex = new Tessellation();
    Testing::DecimationFan wide = Testing::makeDecimationFan(apex, IGapFillerNormal::maxLoopSize + 1, true, {0, 0, 0.5});
    Decimator apexDecimator(*apex);
    Groups oldWide, newWide;
    EXPECT_FALSE(apexDecimator.remeshHole(wide.centre, oldWide, newWide, feature, nullptr, nullptr));
    EXPECT_EQ(countPolygons(newWide), 0u);
    EXPECT_EQ(apex->triangleCount(), IGapFillerNormal::maxLoopSize + 1);
}

TEST_F(Decimation, EqualConstraintEndsOrAnExistingFeatureEdgeEndTheAttempt) {
    Testing::DecimationFan fan = Testing::makeDecimationFan(mesh, 6, true);
    Decimator decimator(*mesh);
    Groups oldGroups, newGroups;
    Edge* feature = nullptr;
    EXPECT_FALSE(decimator.remeshHole(fan.centre, oldGroups, newGroups, feature, fan.rim[0], fan.rim[0]));
    // rim 0 and rim 1 are joined by a feature edge already.
    fan.centre->setFlag(Element::FeatureMark);
    fan.rim[0]->getEdgeTo(fan.rim[1])->setFlag(Element::FeatureMark);
    EXPECT_FALSE(decimator.remeshHole(fan.centre, oldGroups, newGroups, feature, fan.rim[0], fan.rim[1]));
    EXPECT_TRUE(newGroups.empty());
    fan.centre->clearFlag(Element::FeatureMark);
    fan.rim[0]->getEdgeTo(fan.rim[1])->clearFlag(Element::FeatureMark);
}

TEST_F(Decimation, PruningKeepsFiveSamplesAndAtMostSixOfMore) {
    Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
    Vertex* b = Tessellation::createVertex(mesh, {4, 0, 0});
    Vertex* c = Tessellation::createVertex(mesh, {0, 4, 0});
    Polygon* triangle = Tessellation::createTriangle(mesh, a, b, c);
    auto* skin = new GeometricSkinAttribute(mesh, 1, 1);
    Decimator decimator(*mesh);
    auto addSample = [&](const Geom::Point3& p) {
        auto* record = new GeometricSkinAttribute::GeometricSkinElementAttribute(skin, p);
        triangle->addElementAttribute(record);
    };
    // The triangle already holds its centroid: four more make five.
    for (double z : {0.1, -0.1, 0.2, -0.2})
        addSample({1, 1, z});
    decimator.pruneSkinSamples(triangle);
    EXPECT_EQ(GeometricSkinAttribute::collectRecords(*triangle).size(), 5u);
    // Six and more: at most two per edge, one on each side.
    for (double z : {0.3, -0.3, 0.05, 0.4, -0.4})
        addSample({0.5, 2.5, z});
    ASSERT_EQ(GeometricSkinAttribute::collectRecords(*triangle).size(), 10u);
    decimator.pruneSkinSamples(triangle);
    const auto kept = GeometricSkinAttribute::collectRecords(*triangle);
    EXPECT_LE(kept.size(), 6u);
    EXPECT_GE(kept.size(), 4u);
    int above = 0;
    for (auto* record : kept)
        above += record->point.z >= 0 ? 1 : 0;
    EXPECT_LE(above, 3);
    EXPECT_LE(int(kept.size()) - above, 3);
    // A quadrangle is refused.
    Polygon* quad = Tessellation::createQuadrangle(mesh, Tessellation::createVertex(mesh, {9, 0, 0}),
                                                   Tessellation::createVertex(mesh, {10, 0, 0}),
                                                   Tessellation::createVertex(mesh, {10, 1, 0}),
                                                   Tessellation::createVertex(mesh, {9, 1, 0}));
    EXPECT_EQ(errorOf([&] { decimator.pruneSkinSamples(quad); }), "Should not happen");
}

// ---------------------------------------------------------------- validators

TEST_F(Decimation, GeometricSkinComparesSurfaceStrictlyAndLinesLeniently) {
    Testing::DecimationFan fan = Testing::makeDecimationFan(mesh, 6, true);
    auto* skin = new GeometricSkinAttribute(mesh, 0.25, 0.125);
    Decimator decimator(*mesh);
    GeometricSkinValidator validator;
    for (double height : {0.25, std::nextafter(0.25, 0.0)}) {
        SCOPED_TRACE(height);
        Groups oldGroups, newGroups;
        Edge* feature = nullptr;
        ASSERT_TRUE(decimator.remeshHole(fan.centre, oldGroups, newGroups, feature, nullptr, nullptr));
        auto* record = new GeometricSkinAttribute::GeometricSkinElementAttribute(skin, {0.1, 0.1, height});
        fan.triangles[0]->addElementAttribute(record);
        EXPECT_EQ(validator.validate(fan.centre, oldGroups, newGroups), height < 0.25);
        fan.triangles[0]->removeElementAttribute(record);
        dropPolygons(newGroups);
    }
    // A free-edge removal: the middle sample lies exactly the lineic
    // tolerance from the joining edge and is accepted; a hair more is not.
    for (double offset : {0.125, std::nextafter(0.125, 1.0)}) {
        SCOPED_TRACE(offset);
        Tessellation* line = new Tessellation();
        Vertex* a = Tessellation::createVertex(line, {0, 0, 0});
        Vertex* m = Tessellation::createVertex(line, {1, offset, 0});
        Vertex* b = Tessellation::createVertex(line, {2, 0, 0});
        Tessellation::createFreeEdge(line, a, m);
        Tessellation::createFreeEdge(line, m, b);
        auto* lineSkin = new GeometricSkinAttribute(line, 0.25, 0.125);
        FreeEdge* joined = Tessellation::createFreeEdge(line, a, b);
        EXPECT_EQ(validator.validateLine(m, joined), offset == 0.125);
        lineSkin->destroyIfRequested(Core::Entity::deletion);
    }
}

TEST_F(Decimation, AttributeDistortionChecksTrianglesStrictly) {
    Testing::DecimationFan fan = Testing::makeDecimationFan(mesh, 4, true);
    auto* normals = new NormalAttribute(mesh, "");
    for (Polygon* polygon : fan.triangles)
        for (std::int32_t i = 0; i < 3; ++i)
            normals->setValue(polygon, polygon->getVertex(i), NormalizedVector3F(0, 0, 1));
    for (double tolerance : {0.0, 1e-9}) {
        auto* skin = new NormalSkinAttribute(tolerance, normals, mesh);
        auto* record = skin->newElementRecord(fan.triangles[0], fan.centre);
        // Deviation 0: only a positive tolerance passes.
        EXPECT_EQ(AttributeDistortionValidator::checkRecord(fan.triangles[0], record), tolerance > 0);
        // Polygons other than triangles and no polygon always pass.
        EXPECT_TRUE(AttributeDistortionValidator::checkRecord(nullptr, record));
        record->release();
        skin->destroyIfRequested(Core::Entity::deletion);
    }
    Polygon* quad = Tessellation::createQuadrangle(mesh, Tessellation::createVertex(mesh, {5, 0, 0}),
                                                   Tessellation::createVertex(mesh, {6, 0, 0}),
                                                   Tessellation::createVertex(mesh, {6, 1, 0}),
                                                   Tessellation::createVertex(mesh, {5, 1, 0}));
    auto* skin = new NormalSkinAttribute(0, normals, mesh);
    auto* record = skin->newElementRecord(fan.triangles[0], fan.centre);
    EXPECT_TRUE(AttributeDistortionValidator::checkRecord(quad, record));
    record->release();
}

TEST_F(Decimation, ReleaseOnSmallAreasSkipsValueChecks) {
    // A flat 2 x 2 grid whose centre normal leans by 45 degrees in every
    // polygon: with a 1 degree normal tolerance the centre stays, unless the
    // release applies (its fan covers 4 < sqrt(2) pi s^2 at s = 1).
    struct ReleaseCase {
        bool release;
        double s;
        bool centreRemoved;
    };
    for (const ReleaseCase& c : {ReleaseCase{false, 1, false}, ReleaseCase{true, 1, true},
                                 ReleaseCase{true, 0.5, false}}) {
        SCOPED_TRACE(::testing::Message() << c.release << " " << c.s);
        Tessellation* grid = new Tessellation();
        Testing::DecimationGrid g = Testing::makeDecimationGrid(grid, 2, 2);
        auto* normals = new NormalAttribute(grid, "");
        for (Polygon* polygon = grid->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
            for (std::int32_t i = 0; i < 3; ++i) {
                Vertex* v = polygon->getVertex(i);
                const bool centre = v == g.at(1, 1);
                normals->setValue(polygon, v,
                                  centre ? NormalizedVector3F(0, std::sqrt(0.5), std::sqrt(0.5)) : NormalizedVector3F(0, 0, 1));
            }
        Decimator decimator(*grid);
        decimator.configure(c.s, 0.01, 1 * M_PI / 180, -1, c.release);
        ASSERT_EQ(decimator.getValidators().size(), 4u);
        decimator.removeVertex(g.at(1, 1));
        bool centreThere = false;
        for (Vertex* v : grid->getVertices(everything))
            centreThere = centreThere || v->position == Geom::Point3{1, 1, 0};
        EXPECT_EQ(!centreThere, c.centreRemoved);
        decimator.run();
    }
}

TEST_F(Decimation, ValidatorListFollowsTheTolerances) {
    Testing::makeDecimationFan(mesh, 6, true);
    new TextureCoordinatesAttribute(mesh, "", 0);
    new TextureCoordinatesAttribute(mesh, "", 1);
    struct ListCase {
        double normal;
        double uv;
        Decimator::ConvexityConstraint mode;
        std::size_t validators;
        std::size_t skins;
    };
    // No normal attribute: the normal tolerance has no effect.
    for (const ListCase& c : {ListCase{-1, -1, Decimator::REMOVE_BOTH, 3, 1}, ListCase{0.1, -1, Decimator::REMOVE_BOTH, 3, 1},
                              ListCase{-1, 0.1, Decimator::REMOVE_BOTH, 4, 3},
                              ListCase{-1, -1, Decimator::REMOVE_CONVEX_ONLY, 4, 1}}) {
        Decimator decimator(*mesh);
        decimator.configure(1, -1, c.normal, c.uv, c.mode, true);
        EXPECT_EQ(decimator.getValidators().size(), c.validators);
        EXPECT_EQ(decimator.getSkinAttributes().size(), c.skins);
        if (c.mode != Decimator::REMOVE_BOTH) {
            EXPECT_NE(dynamic_cast<ConvexityValidator*>(decimator.getValidators()[0]), nullptr);
        }
        decimator.run();
    }
}

TEST_F(Decimation, ConvexityFollowsTheSignOfTheMeanCurvature) {
    // A cone apex above its ring is convex, below it concave.
    for (double apex : {0.5, -0.5}) {
        SCOPED_TRACE(apex);
        Tessellation* cone = new Tessellation();
        Testing::DecimationFan fan = Testing::makeDecimationFan(cone, 8, true, {0, 0, apex});
        double mean = 0, gaussian = 0;
        ConvexityValidator::signedCurvatures(fan.centre, mean, gaussian);
        EXPECT_EQ(mean > 0, apex > 0);
        EXPECT_GT(gaussian, 0);
        ConvexityValidator convex(Decimator::REMOVE_CONVEX_ONLY);
        ConvexityValidator concave(Decimator::REMOVE_CONCAVE_ONLY);
        EXPECT_EQ(convex.validate(fan.centre, {}, {}), apex > 0);
        EXPECT_EQ(concave.validate(fan.centre, {}, {}), apex < 0);
    }
    // A saddle is refused in both modes.
    Tessellation* saddle = new Tessellation();
    Testing::DecimationGrid g = Testing::makeDecimationGrid(saddle, 2, 2, [](double x, double y) { return ((x - 1) * (x - 1) - (y - 1) * (y - 1)) * 0.5; });
    double mean = 0, gaussian = 0;
    ConvexityValidator::signedCurvatures(g.at(1, 1), mean, gaussian);
    EXPECT_LT(gaussian, 0);
    EXPECT_FALSE(ConvexityValidator(Decimator::REMOVE_CONVEX_ONLY).validate(g.at(1, 1), {}, {}));
}

TEST_F(Decimation, TopologyAndFlipRefuseDuplicateEdgesAndFolds) {
    // A removal that fills nothing: refused inside, accepted for a lone
    // boundary triangle's corner.
    Testing::DecimationFan fan = Testing::makeDecimationFan(mesh, 6, true);
    TopologyValidator topology;
    EXPECT_FALSE(topology.validate(fan.centre, Groups{fan.triangles}, Groups(1)));
    Tessellation* single = new Tessellation();
    Vertex* corner = Tessellation::createVertex(single, {0, 0, 0});
    Polygon* lone = Tessellation::createTriangle(single, corner, Tessellation::createVertex(single, {1, 0, 0}),
                                                 Tessellation::createVertex(single, {0, 1, 0}));
    EXPECT_TRUE(topology.validate(corner, Groups{std::vector<Polygon*>{lone}}, Groups(1)));

    // A filling whose diagonal is an edge that an outside polygon uses.
    Decimator decimator(*mesh);
    Groups oldGroups, newGroups;
    Edge* feature = nullptr;
    ASSERT_TRUE(decimator.remeshHole(fan.centre, oldGroups, newGroups, feature, nullptr, nullptr));
    decimator.markHole(fan.centre, oldGroups, newGroups);
    EXPECT_TRUE(topology.validate(fan.centre, oldGroups, newGroups));
    FlipValidator flat(140 * M_PI / 180);
    EXPECT_TRUE(flat.validate(fan.centre, oldGroups, newGroups));
    decimator.unmarkHole(fan.centre, oldGroups, newGroups);
    // An outside triangle on one of the new diagonals.
    std::vector<Edge*> diagonals;
    decimator.markHole(fan.centre, oldGroups, newGroups);
    diagonals = TopologyValidator::collectNewEdges(newGroups);
    decimator.unmarkHole(fan.centre, oldGroups, newGroups);
    ASSERT_EQ(diagonals.size(), 3u);
    Polygon* outside = Tessellation::createTriangle(mesh, diagonals[0]->getSecondVertex(), diagonals[0]->getFirstVertex(),
                                                    Tessellation::createVertex(mesh, {0, 0, 5}));
    decimator.markHole(fan.centre, oldGroups, newGroups);
    EXPECT_FALSE(topology.validate(fan.centre, oldGroups, newGroups));
    decimator.unmarkHole(fan.centre, oldGroups, newGroups);
    outside->destroyIfRequested(Core::Entity::deletion);
    dropPolygons(newGroups);
}

TEST_F(Decimation, FoldedNewEdgeNeedsAsFoldedASpoke) {
    // A ridge along y = 1 (heights -4 on the rows y = 0 and y = 2) whose
    // middle vertex stands above the ridge line or sinks below it. The edge
    // that replaces the ridge through it folds as the two flanks do (about
    // 152 degrees); the spokes it replaces fold less either way (about 145
    // and 135 degrees, worked out by hand), so a flat angle below the new
    // fold refuses and one above it lets the removal pass.
    for (double h : {1.0, -1.0}) {
        SCOPED_TRACE(h);
        Tessellation* ridge = new Tessellation();
        Testing::DecimationGrid g = Testing::makeDecimationGrid(ridge, 2, 2, [h](double x, double y) {
            return y != 1 ? -4.0 : x == 1 ? h : 0.0;
        });
        Decimator decimator(*ridge);
        Groups oldGroups, newGroups;
        Edge* feature = nullptr;
        ASSERT_TRUE(decimator.remeshHole(g.at(1, 1), oldGroups, newGroups, feature, g.at(0, 1), g.at(2, 1)));
        decimator.markHole(g.at(1, 1), oldGroups, newGroups);
        EXPECT_FALSE(FlipValidator(0.1).validate(g.at(1, 1), oldGroups, newGroups));
        // Below the fold's own angle nothing is refused.
        EXPECT_TRUE(FlipValidator(3.0).validate(g.at(1, 1), oldGroups, newGroups));
        decimator.unmarkHole(g.at(1, 1), oldGroups, newGroups);
        dropPolygons(newGroups);
    }
}

// ---------------------------------------------------------------- refusals leave no trace

TEST_F(Decimation, RefusedRemovalLeavesTessellationValuesAndMarksIdentical) {
    // A bumpy grid with normals, texture coordinates and a patch: removing
    // the bump's top is refused by the geometric skin.
    Testing::DecimationGrid g = Testing::makeDecimationGrid(mesh, 4, 4, [](double x, double y) {
        return x == 2 && y == 2 ? 1.0 : 0.0;
    });
    mesh->createNormals(0.7, false);
    auto* uvs = new TextureCoordinatesAttribute(mesh, "", 0);
    for (Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
        for (std::int32_t i = 0; i < 3; ++i) {
            Vertex* v = polygon->getVertex(i);
            uvs->setValue(polygon, v, UVCoords(v->position.x / 4, v->position.y / 4));
        }
    auto* patch = new ColoredPatchAttribute("half", mesh, nullptr, 0);
    // The left half: its border is a seam, a feature line of the run.
    for (Polygon* polygon : g.triangles)
        if (polygon->centroid().x < 2)
            patch->setFlag(polygon);
    const std::size_t attributes = std::size_t(mesh->getAttributeCount());
    const std::string untouched = Testing::dumpDecimationState(*mesh);

    Decimator decimator(*mesh);
    decimator.configure(0.1, -1, 0.2, 0.01, false);
    const std::string configured = Testing::dumpDecimationState(*mesh);
    // Refused by the skin, by the constraint sides, and a failed filling.
    EXPECT_FALSE(decimator.removeVertex(g.at(2, 2)));
    EXPECT_EQ(Testing::dumpDecimationState(*mesh), configured);
    EXPECT_FALSE(decimator.removeVertex(g.at(0, 0)));
    EXPECT_EQ(Testing::dumpDecimationState(*mesh), configured);

    // A whole run removes flat vertices and leaves no skin, mark or feature.
    EXPECT_GT(decimator.run(), 0u);
    EXPECT_EQ(std::size_t(mesh->getAttributeCount()), attributes);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    for (Edge* edge : mesh->getEdges(everything))
        EXPECT_FALSE(edge->hasFlag(Element::FeatureMark));
    for (Vertex* vertex : mesh->getVertices(everything))
        EXPECT_FALSE(vertex->hasFlag(Element::FeatureMark));
    EXPECT_NE(Testing::dumpDecimationState(*mesh), untouched);
    // New triangles joined the patch of the polygons they replaced.
    for (Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
        EXPECT_EQ(patch->isFlagged(polygon), polygon->centroid().x < 2);
}

TEST_F(Decimation, LineRemovalJoinsFreeEdgesUnlessTheEndsAreJoinedAlready) {
    // A polyline a - m - b with a straight middle: m goes, a - b joins.
    Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
    Vertex* m = Tessellation::createVertex(mesh, {1, 0, 0});
    Vertex* b = Tessellation::createVertex(mesh, {2, 0, 0});
    Vertex* c = Tessellation::createVertex(mesh, {3, 1, 0});
    Tessellation::createFreeEdge(mesh, a, m);
    Tessellation::createFreeEdge(mesh, m, b);
    Tessellation::createFreeEdge(mesh, b, c);
    // A triangle loop x - y - z of free edges: removing one corner would
    // double the edge between the other two.
    Vertex* x = Tessellation::createVertex(mesh, {10, 0, 0});
    Vertex* y = Tessellation::createVertex(mesh, {11, 0, 0});
    Vertex* z = Tessellation::createVertex(mesh, {10.5, 0.01, 0});
    Tessellation::createFreeEdge(mesh, x, y);
    Tessellation::createFreeEdge(mesh, y, z);
    Tessellation::createFreeEdge(mesh, z, x);
    Decimator decimator(*mesh);
    decimator.configure(1, 1, -1, -1, false);
    EXPECT_FALSE(decimator.removeVertex(z));
    EXPECT_EQ(mesh->lineSegmentCount(), 6);
    EXPECT_TRUE(decimator.removeVertex(m));
    EXPECT_TRUE(hasEdge(a, b));
    EXPECT_EQ(mesh->lineSegmentCount(), 5);
    decimator.run();
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

// ---------------------------------------------------------------- whole runs

struct Preset {
    const char* name;
    double surfacic;
    double lineic;
    double normalDegrees;
};
const Preset decimationPresets[] = {{"Strong", 3, -1, 15}, {"Medium", 1, -1, 8}, {"Low", 0.5, 0.1, 1}};

// Distance from the point to the nearest polygon of the mesh.
double distanceToMesh(const Tessellation& mesh, const Geom::Point3& p) {
    double best = 1e300;
    for (Polygon* polygon = mesh.getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
        best = std::min(best, distanceToPolygonSurface(*polygon, p));
    return best;
}

// Runs the passes by hand so that the samples can be checked before the
// skins go: every sample within its tolerance of its element.
std::string decimateAndCheckSamples(Tessellation& mesh, const Preset& preset, double scale) {
    Decimator decimator(mesh);
    const double s = preset.surfacic * scale;
    const double l = preset.lineic < 0 ? -1 : preset.lineic * scale;
    decimator.configure(s, l, preset.normalDegrees * M_PI / 180, -1, false);
    while (decimator.runPass() > 0) {
    }
    std::string faults;
    for (Element* element : collectSkinnedElements(mesh))
        for (auto* record : GeometricSkinAttribute::collectRecords(*element)) {
            double distance = 0;
            double tolerance = record->owner->getSurfacicTolerance();
            if (element->dimension() == 2)
                distance = distanceToPolygonSurface(*static_cast<Polygon*>(element), record->point);
            else if (element->dimension() == 1) {
                distance = distanceToEdgeSegment(*static_cast<Edge*>(element), record->point);
                tolerance = record->owner->getLineicTolerance();
            } else
                distance = (static_cast<Vertex*>(element)->position - record->point).length();
            if (!(distance <= tolerance))
                faults += "sample off by " + std::to_string(distance) + "\n";
        }
    decimator.run();
    return faults;
}

TEST_F(Decimation, PrimitivesAtEveryPresetKeepVerticesInPlaceAndStayClose) {
    struct Shape {
        const char* name;
        std::function<void(Tessellation*)> build;
        double scale;
    };
    const Shape shapes[] = {
        {"sphere", [](Tessellation* t) { PrimitiveMeshBuilder(t).createSphere(24, 12, 20, true, true, false, {}); }, 1},
        {"torus", [](Tessellation* t) { PrimitiveMeshBuilder::createTorus(t, 24, 12, 20, 8, true, true); }, 1},
    };
    double worstRatio = 0;
    for (const Shape& shape : shapes)
        for (const Preset& preset : decimationPresets) {
            SCOPED_TRACE(::testing::Message() << shape.name << " " << preset.name);
            Tessellation* t = new Tessellation();
            shape.build(t);
            std::map<Vertex*, Geom::Point3> original;
            for (Vertex* v : t->getVertices(everything))
                original[v] = v->position;
            const std::int32_t before = t->triangleCount() + 2 * t->quadrangleCount();
            EXPECT_EQ(decimateAndCheckSamples(*t, preset, shape.scale), "");
            // The Low preset's 1 degree keeps every vertex of these coarse
            // shapes (their normals turn by 15 degrees and more).
            if (preset.normalDegrees > 1) {
                EXPECT_LT(t->triangleCount() + 2 * t->quadrangleCount(), before);
            }
            EXPECT_EQ(Testing::checkTessellation(*t), "");
            // Kept vertices never move (no vertex is made during a run).
            for (Vertex* v : t->getVertices(everything)) {
                const auto found = original.find(v);
                ASSERT_NE(found, original.end());
                EXPECT_EQ(found->second, v->position);
            }
            // Every original vertex stays near the result.
            double worst = 0;
            for (const auto& [vertex, position] : original)
                worst = std::max(worst, distanceToMesh(*t, position));
            const double ratio = worst / (preset.surfacic * shape.scale);
            worstRatio = std::max(worstRatio, ratio);
            EXPECT_LE(ratio, 1.5);
            // Still closed: every edge manifold and consistently oriented.
            for (Edge* edge : t->getEdges(everything))
                EXPECT_TRUE(edge->isConsistentlyOriented());
        }
    RecordProperty("worstDistanceRatio", std::to_string(worstRatio));
    std::printf("worst distance to the result / surfacic tolerance: %.4f\n", worstRatio);
}

TEST_F(Decimation, SeamedFlatGridKeepsCornersAndTheSeamAsAnEdgeChain) {
    const std::int32_t n = 99; // 100 x 100 vertices, unit spacing
    const std::int32_t seam = 50;
    Testing::DecimationGrid g = Testing::makeDecimationGrid(mesh, n, n);
    mesh->createNormals(0.7, false);
    auto* uvs = new TextureCoordinatesAttribute(mesh, "", 0);
    for (Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        double cx = 0;
        for (std::int32_t i = 0; i < 3; ++i)
            cx += polygon->getVertex(i)->position.x / 3;
        const double offset = cx > seam ? 10.0 : 0.0;
        for (std::int32_t i = 0; i < 3; ++i) {
            Vertex* v = polygon->getVertex(i);
            uvs->setValue(polygon, v, UVCoords(v->position.x / n + offset, v->position.y / n));
        }
    }
    Decimator decimator(*mesh);
    decimator.decimate(0.5, 0.1, 1 * M_PI / 180, 1e-3, false);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    std::set<std::pair<double, double>> kept;
    for (Vertex* v : mesh->getVertices(everything)) {
        const bool corner = (v->position.x == 0 || v->position.x == n) && (v->position.y == 0 || v->position.y == n);
        EXPECT_TRUE(corner || v->position.x == seam) << v->position.x << " " << v->position.y;
        kept.insert({v->position.x, v->position.y});
    }
    for (double x : {0.0, double(n)})
        for (double y : {0.0, double(n)})
            EXPECT_EQ(kept.count({x, y}), 1u);
    // The seam runs from bottom to top as a chain of edges on x = seam.
    Vertex* bottom = nullptr;
    for (Vertex* v : mesh->getVertices(everything))
        if (v->position.x == seam && v->position.y == 0)
            bottom = v;
    ASSERT_NE(bottom, nullptr);
    Vertex* current = bottom;
    Vertex* previous = nullptr;
    for (int steps = 0; steps < 200 && current->position.y < n; ++steps) {
        Vertex* next = nullptr;
        for (Element* element : current->getIncidentElementVector()) {
            Vertex* other = static_cast<Edge*>(element)->getOtherVertex(current);
            if (other != previous && other->position.x == seam && other->position.y > current->position.y)
                next = other;
        }
        ASSERT_NE(next, nullptr) << "chain broken at y = " << current->position.y;
        previous = current;
        current = next;
    }
    EXPECT_EQ(current->position.y, n);
    // The UV seam survives: left polygons read u below 1, right ones above 10.
    for (Polygon* polygon = mesh->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        double cx = 0;
        for (std::int32_t i = 0; i < 3; ++i)
            cx += polygon->getVertex(i)->position.x / 3;
        for (std::int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(uvs->getValue(polygon, polygon->getVertex(i)).getU() >= 10, cx > seam);
    }
}

} // namespace
} // namespace Ormel::Polygonal
