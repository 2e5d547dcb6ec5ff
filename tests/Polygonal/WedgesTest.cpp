// Wedges of the quadric decimation: numbering on a closed smooth mesh, the
// seam classification of texture channels (straight, bent, branching and
// non-manifold seams), accumulation, and the merge of an edge collapse
// against a brute-force sum.

#include "PolygonalTestSupport.h"

#include "Core/ByteStreamTestSupport.h"
#include "Core/Entities/EntityReference.h"
#include "Core/Persistence/Serializer.h"

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Fields/TessellationEdgeFieldAttribute.h"
#include "Polygonal/Attributes/Wedges/EdgeQuadricAttribute.h"
#include "Polygonal/Attributes/Wedges/WedgeOperations.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <gtest/gtest.h>

#include <functional>

namespace Ormel::Polygonal {
namespace {

class WedgesTest : public Testing::MeshSession {
protected:
    void SetUp() override {
        MeshSession::SetUp();
        tess = new Tessellation();
    }

    // A 3 x 3 grid of vertices in z = 0, each cell cut along its diagonal
    // from (x, y) to (x + 1, y + 1); each cell's UVs are its positions / 10
    // plus the offset the region function gives the cell's corner.
    using Region = std::function<Geom::Point2(int, int, const Geom::Point3&)>;
    void buildGrid(const Region& region) {
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y)
                grid[x][y] = Tessellation::createVertex(tess, {double(x), double(y), 0});
        uvs = new TextureCoordinatesAttribute(tess, "", 0);
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 2; ++y) {
                Vertex* a = grid[x][y];
                Vertex* b = grid[x + 1][y];
                Vertex* c = grid[x + 1][y + 1];
                Vertex* d = grid[x][y + 1];
                for (Polygon* triangle : {static_cast<Polygon*>(Tessellation::createTriangle(tess, a, b, c)),
                                          static_cast<Polygon*>(Tessellation::createTriangle(tess, a, c, d))})
                    for (std::int32_t k = 0; k < 3; ++k) {
                        const Geom::Point3& p = triangle->getVertex(k)->position;
                        const Geom::Point2 offset = region(x, y, p);
                        uvs->setCornerValue(triangle, k, UVCoords(p.x / 10 + offset.x, p.y / 10 + offset.y));
                    }
            }
    }

    // The classification of the grid's centre after building the wedges.
    std::string centreClass() {
        SeamTracks tracks{{uvs, nullptr, nullptr}};
        buildWedgeQuadrics(*tess, nullptr, tracks);
        Vertex* centre = grid[1][1];
        std::string result = isSeamCornerVertex(tracks[0], centre) ? "corner" : "";
        if (isSeamVertex(tracks[0], centre))
            result += result.empty() ? "seam" : "+seam";
        return result.empty() ? "none" : result;
    }

    Tessellation* tess = nullptr;
    Vertex* grid[3][3] = {};
    TextureCoordinatesAttribute* uvs = nullptr;
};

TEST_F(WedgesTest, ClosedSmoothMeshHasOneWedgePerVertexInDiscoveryOrder) {
    // An octahedron.
    Vertex* v[6] = {
        Tessellation::createVertex(tess, {1, 0, 0}), Tessellation::createVertex(tess, {-1, 0, 0}),
        Tessellation::createVertex(tess, {0, 1, 0}), Tessellation::createVertex(tess, {0, -1, 0}),
        Tessellation::createVertex(tess, {0, 0, 1}), Tessellation::createVertex(tess, {0, 0, -1})};
    const int faces[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                             {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    for (const auto& f : faces)
        Tessellation::createTriangle(tess, v[f[0]], v[f[1]], v[f[2]]);
    SeamTracks none;
    WedgeQuadricAttribute* wedges = buildWedgeQuadrics(*tess, nullptr, none);
    EXPECT_EQ(wedges->getName(), "WedgeQuadric");

    // Discovery order: polygons in list order, corners in order.
    std::map<const Vertex*, std::int32_t> expected;
    for (Polygon* polygon = tess->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext())
        for (std::int32_t k = 0; k < 3; ++k)
            expected.emplace(polygon->getVertex(k), static_cast<std::int32_t>(expected.size()) + 1);
    ASSERT_EQ(expected.size(), 6u);
    for (Vertex* vertex : v) {
        for (Polygon* polygon : vertex->getPolygons())
            EXPECT_EQ(getWedgeId(polygon, vertex), expected.at(vertex));
        EXPECT_FALSE(wedges->isMultiple(vertex));
        EXPECT_FALSE(vertex->hasFlag(Element::FeatureMark));
        EXPECT_FALSE(vertex->hasProcessFlag(WedgeBits::Unvisited));
    }
}

TEST_F(WedgesTest, SeamShapesClassifyTheCentre) {
    struct ShapeCase {
        const char* name;
        Region region;
        const char* expected;
    };
    const ShapeCase cases[] = {
        // The right column is shifted: the seam runs straight up x = 1.
        {"straight", [](int x, int, const Geom::Point3&) { return Geom::Point2(x == 1 ? 0.5 : 0, 0); },
         "seam"},
        // Only the lower right cell is shifted: the seam turns at the centre.
        {"bent",
         [](int x, int y, const Geom::Point3&) { return Geom::Point2(x == 1 && y == 0 ? 0.5 : 0, 0); },
         "corner"},
        // Left half, lower right and upper right each apart: three seams.
        {"three seams",
         [](int x, int y, const Geom::Point3&) { return Geom::Point2(x == 1 ? (y == 0 ? 0.5 : 0.8) : 0, 0); },
         "corner"},
        // A slit: the lower right cell is shifted at (1, 0) only, so the
        // values break along (1, 0)-(1, 1) and the seam ends at the centre (the
        // shift keeps the cell's UV orientation).
        {"ending",
         [](int x, int y, const Geom::Point3& p) {
             return Geom::Point2(0, x == 1 && y == 0 && p.x == 1 && p.y == 0 ? 0.05 : 0);
         },
         "none"},
    };
    for (const ShapeCase& shape : cases) {
        SCOPED_TRACE(shape.name);
        Testing::clearEntities();
        tess = new Tessellation();
        buildGrid(shape.region);
        EXPECT_EQ(centreClass(), shape.expected);
    }
}

TEST_F(WedgesTest, SeamOnANonManifoldEdgeMakesSeamCornersAndTwoChannelsUseFlaggers) {
    Vertex* a = Tessellation::createVertex(tess, {0, 0, 0});
    Vertex* b = Tessellation::createVertex(tess, {1, 0, 0});
    Polygon* fins[3] = {
        Tessellation::createTriangle(tess, a, b, Tessellation::createVertex(tess, {0.5, 1, 0})),
        Tessellation::createTriangle(tess, b, a, Tessellation::createVertex(tess, {0.5, -1, 0})),
        Tessellation::createTriangle(tess, a, b, Tessellation::createVertex(tess, {0.5, 0, 1}))};
    auto* first = new TextureCoordinatesAttribute(tess, "", 0);
    auto* second = new TextureCoordinatesAttribute(tess, "", 1);
    for (int i = 0; i < 3; ++i)
        for (std::int32_t k = 0; k < 3; ++k)
            first->setCornerValue(fins[i], k, UVCoords(i, k));
    SeamTracks tracks{{first, nullptr, nullptr}, {second, nullptr, nullptr}};
    for (SeamTrack& track : tracks)
        createSeamFlaggers(track, tess);
    buildWedgeQuadrics(*tess, nullptr, tracks);
    for (Vertex* end : {a, b}) {
        EXPECT_TRUE(isSeamCornerVertex(tracks[0], end));
        // The non-manifold edge is a seam of the second channel too.
        EXPECT_TRUE(isSeamCornerVertex(tracks[1], end));
        // One wedge per fin at each end: identifiers all differ.
        std::set<std::int32_t> ids;
        for (Polygon* fin : fins)
            ids.insert(getWedgeId(fin, end));
        EXPECT_EQ(ids.size(), 3u);
    }
    removeWedgeQuadrics(*tess);
    for (SeamTrack& track : tracks)
        destroySeamFlaggers(track);
    EXPECT_TRUE(tess->getAttributesOfType(TypeCode::WedgeQuadricAttribute).empty());
    EXPECT_TRUE(tess->getAttributesOfType(TypeCode::VertexFlaggerAttribute).empty());
    for (Vertex* vertex : tess->getVertices(TopologyCategoryMask()))
        EXPECT_FALSE(vertex->hasProcessFlag(WedgeBits::SeamCorner | WedgeBits::SeamVertex));
    EXPECT_EQ(getWedgeId(fins[0], a), -1);
    EXPECT_EQ(Testing::errorOf([&] { getWedgeQuadric(fins[0], a); }),
              "No wedge quadric found on the polygon/vertex");
}

TEST_F(WedgesTest, CollapseMergesEachWedgePairOnceIntoTheExactSum) {
    Vertex* r = Tessellation::createVertex(tess, {0, 0, 0});
    Vertex* k = Tessellation::createVertex(tess, {1, 0, 0});
    Vertex* up = Tessellation::createVertex(tess, {0.5, 1, 0});
    Vertex* down = Tessellation::createVertex(tess, {0.5, -1, 0});
    Polygon* p1 = Tessellation::createTriangle(tess, r, k, up);
    Polygon* p2 = Tessellation::createTriangle(tess, k, r, down);
    SeamTracks none;
    WedgeQuadricAttribute* wedges = buildWedgeQuadrics(*tess, nullptr, none);
    // The inner edge is no feature: each end has one wedge over both triangles.
    EXPECT_EQ(getWedgeId(p1, r), getWedgeId(p2, r));
    EXPECT_EQ(getWedgeId(p1, k), getWedgeId(p2, k));
    EXPECT_NE(getWedgeId(p1, r), getWedgeId(p1, k));

    // Four distinct plane quadrics, one per corner at r and k; each wedge
    // accumulates those of its corners.
    const Geom::Point3 normals[4] = {{0, 0, 1}, {0.6, 0, 0.8}, {0, 0.8, 0.6}, {1, 0, 0}};
    const std::pair<Polygon*, Vertex*> corners[4] = {{p1, r}, {p2, r}, {p1, k}, {p2, k}};
    double weight = 0, c = 0, a33 = 0;
    std::vector<double> b(3, 0.0);
    Core::Mutex lock;
    for (int i = 0; i < 4; ++i) {
        const Geom::Point3 at(i, 2.0 * i, 1);
        const AttributeQuadric q(Quadric(at, normals[i]), 0.5 + i);
        addToWedgeQuadric(corners[i].first, corners[i].second, q, {}, &lock);
        // Brute force: the plane's terms by hand.
        const double d = -(normals[i].x * at.x + normals[i].y * at.y + normals[i].z * at.z);
        weight += 0.5 + i;
        c += d * d;
        a33 += normals[i].z * normals[i].z;
        b[0] += d * normals[i].x;
        b[1] += d * normals[i].y;
        b[2] += d * normals[i].z;
    }
    std::map<std::int32_t, std::int32_t> idToIndex;
    const std::int32_t removedId = getWedgeId(p1, r);
    mergeWedgeQuadrics(*tess, wedges, r, k, idToIndex, {});
    for (Polygon* polygon : {p1, p2})
        for (Vertex* end : {r, k}) {
            const WedgeQuadric& merged = getWedgeQuadric(polygon, end);
            EXPECT_EQ(merged.wedgeId, removedId);
            EXPECT_NEAR(merged.quadric.weight, weight, 1e-12);
            EXPECT_NEAR(merged.quadric.c, c, 1e-12);
            EXPECT_NEAR(merged.quadric.A.a33, a33, 1e-12);
            ASSERT_EQ(merged.quadric.b.size(), 3u);
            for (std::size_t j = 0; j < 3; ++j)
                EXPECT_NEAR(merged.quadric.b[j], b[j], 1e-12);
        }
}

TEST_F(WedgesTest, GatheringAnEdgeJoinsItsWedgesIntoOneQuadric) {
    Vertex* r = Tessellation::createVertex(tess, {0, 0, 0});
    Vertex* k = Tessellation::createVertex(tess, {1, 0, 0});
    Polygon* p1 = Tessellation::createTriangle(tess, r, k, Tessellation::createVertex(tess, {0.5, 1, 0}));
    Tessellation::createTriangle(tess, k, r, Tessellation::createVertex(tess, {0.5, -1, 0}));
    SeamTracks none;
    buildWedgeQuadrics(*tess, nullptr, none);
    Edge* edge = r->getEdgeTo(k);
    std::vector<WedgeSlot> slots;
    Quadric joint;
    double error = -5;
    gatherEdgeWedges(joint, *tess, none, edge, slots, &error);
    EXPECT_FALSE(joint.isValid());
    EXPECT_TRUE(slots.empty());
    EXPECT_EQ(error, 0);

    const AttributeQuadric plane(Quadric(Geom::Point3(0, 0, 0), Geom::Point3(0, 0, 1)), 1.0);
    for (Polygon* polygon : r->getPolygons()) {
        addToWedgeQuadric(polygon, r, plane, {}, nullptr);
        addToWedgeQuadric(polygon, k, plane, {}, nullptr);
    }
    gatherEdgeWedges(joint, *tess, none, edge, slots, &error);
    // One pair across the edge: a 6 x 6 system, z twice (both ends).
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].offset, 3);
    EXPECT_EQ(slots[0].firstId, getWedgeId(p1, edge->getFirstVertex()));
    EXPECT_EQ(joint.A.rows(), 6);
    EXPECT_DOUBLE_EQ(joint.A(2, 2), 4.0);
    EXPECT_DOUBLE_EQ(error, 4.0);
}

TEST_F(WedgesTest, EdgeQuadricAttributeGivesEveryEdgeOneRecord) {
    Vertex* a = Tessellation::createVertex(tess, {0, 0, 0});
    Vertex* b = Tessellation::createVertex(tess, {1, 0, 0});
    Vertex* c = Tessellation::createVertex(tess, {0, 1, 0});
    Tessellation::createTriangle(tess, a, b, c);
    auto* plans = new TessellationEdgeQuadricAttribute("Plans", tess);
    EXPECT_EQ(plans->getName(), "Plans");
    const std::vector<Edge*> edges = plans->collectEdges();
    ASSERT_EQ(edges.size(), 3u);
    for (Edge* edge : edges) {
        auto* record = plans->getEdgeRecord(edge);
        ASSERT_NE(record, nullptr);
        EXPECT_FALSE(record->flag);
        EXPECT_EQ(record->cost, -1);
    }
    EXPECT_EQ(Testing::errorOf([&] { plans->newElementRecord(a); }), "the given element must be an edge");
    EXPECT_FALSE(plans->isCompatibleWith(plans));
}

TEST_F(WedgesTest, SeamQueriesAndTheCollapseResultFollowTheGrid) {
    // The straight seam up x = 1.
    buildGrid([](int x, int, const Geom::Point3&) { return Geom::Point2(x == 1 ? 0.5 : 0, 0); });
    auto* normals = new NormalAttribute(tess, "");
    Vertex* centre = grid[1][1];
    Edge* lower = grid[1][0]->getEdgeTo(centre);
    Edge* upper = centre->getEdgeTo(grid[1][2]);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    Edge* first = nullptr;
    Edge* second = nullptr;
    ASSERT_TRUE(findTwoSeamEdges(uvs, centre, first, second));
    EXPECT_EQ(std::set<Edge*>({first, second}), std::set<Edge*>({lower, upper}));
    // Boundary edges are seams too: a corner of the grid has two.
    EXPECT_TRUE(findTwoSeamEdges(uvs, grid[0][0], first, second));
    EXPECT_TRUE(first->isBoundary() && second->isBoundary());
    EXPECT_EQ(findOtherSeamEdge(uvs, lower, lower->getSecondVertex() == centre), upper);
    EXPECT_EQ(findOtherSeamEdge(uvs, upper, upper->getSecondVertex() == centre), lower);

    SeamTracks tracks{{uvs, nullptr, nullptr}};
    buildWedgeQuadrics(*tess, normals, tracks);
    // The far edges of the collapse of the centre's edge to (2, 1): the
    // triangles around both ends that do not hold the edge, one edge each.
    Edge* collapsing = centre->getEdgeTo(grid[2][1]);
    ASSERT_NE(collapsing, nullptr);
    std::size_t checked = 0;
    EXPECT_TRUE(
        checkFarEdgesAroundEdge(collapsing, [&](Edge* far, Polygon* polygon, std::int32_t id, Vertex* end) {
            EXPECT_NE(polygon->getEdge(0), collapsing);
            EXPECT_NE(polygon->getEdge(1), collapsing);
            EXPECT_NE(polygon->getEdge(2), collapsing);
            EXPECT_EQ(far->getFirstVertex() == end || far->getSecondVertex() == end, false);
            EXPECT_EQ(id, getWedgeId(polygon, end));
            ++checked;
            return true;
        }));
    // Six triangles at the centre and three at (2, 1), two of them on the
    // edge: four far edges at the centre, one at (2, 1).
    EXPECT_EQ(checked, 5u);
    std::size_t calls = 0;
    EXPECT_FALSE(checkFarEdgesAroundEdge(collapsing, [&](Edge*, Polygon*, std::int32_t, Vertex*) {
        ++calls;
        return false;
    }));
    EXPECT_EQ(calls, 1u);

    // Sampling at both ends and the middle: the position along the edge, a
    // slot's normal and texture coordinates.
    Vertex* start = collapsing->getFirstVertex();
    std::vector<WedgeSlot> slots{{getWedgeId(start->getPolygons().front(), start), -1, 3, {}, {}}};
    std::vector<EdgeSample> samples;
    sampleEdge(*tess, tracks, collapsing, slots, {0, 0.5, 1}, 2.0, samples);
    ASSERT_EQ(samples.size(), 3u);
    const Geom::Point3 a = collapsing->getFirstVertex()->position;
    const Geom::Point3 b = collapsing->getSecondVertex()->position;
    EXPECT_DOUBLE_EQ(samples[1].vector(0), (a.x + b.x) / 2);
    EXPECT_DOUBLE_EQ(samples[2].vector(1), b.y);
    ASSERT_EQ(samples[0].vector.size(), 6);
    EXPECT_NEAR(samples[0].vector(5), 2.0, 1e-9); // the flat grid's normal, weighted
    ASSERT_EQ(samples[0].channels.size(), 1u);
    EXPECT_EQ(samples[0].channels[0].size(), 1u);

    // The collapse result: the centre moves, its corners take the slot's
    // normal (normalised) and texture coordinates.
    Quadric::Vector target(6);
    target << 1.25, 1, 0, 0, 3, 4;
    const std::int32_t id = getWedgeId(centre->getPolygons().front(), centre);
    std::vector<WedgeSlot> result{{id, -1, 3, {}, {}}};
    applyCollapseResult(*tess, normals, tracks, centre, target, result, {{Geom::Point2(0.7, 0.8)}});
    EXPECT_EQ(centre->position, Geom::Point3(1.25, 1, 0));
    for (Polygon* polygon : centre->getPolygons()) {
        if (getWedgeId(polygon, centre) != id)
            continue;
        const NormalizedVector3F& normal = normals->getValue(polygon, centre);
        EXPECT_NEAR(normal.y, 0.6, 1e-6);
        EXPECT_NEAR(normal.z, 0.8, 1e-6);
        EXPECT_EQ(uvs->getValue(polygon, centre), UVCoords(0.7, 0.8));
    }
}

TEST_F(WedgesTest, WedgeValuesBlendKeepTheirWedgeAndSurviveTheProjectFile) {
    const AttributeQuadric plane(Quadric(Geom::Point3(0, 0, 1), Geom::Point3(0, 0, 1)), 1.0);
    const WedgeQuadric a(3, plane, {Geom::Point2(1, 1)});
    const WedgeQuadric b(8, plane.scaled(2), {Geom::Point2(5, 5)});
    double weight = 1;
    WedgeQuadric merged = a;
    WedgeQuadric::mergeWeighted(weight, merged, 3, b);
    EXPECT_EQ(weight, 4);
    EXPECT_EQ(merged.wedgeId, 3);
    EXPECT_EQ(merged.values[0].x, 1);
    // (1·1 + 3·2) / 4 of the plane's constant 1.
    EXPECT_DOUBLE_EQ(merged.quadric.c, 7.0 / 4);
    double opposite = 0.5;
    WedgeQuadric unchanged = a;
    WedgeQuadric::mergeWeighted(opposite, unchanged, -0.5, b);
    EXPECT_EQ(opposite, 0.5);
    EXPECT_TRUE(unchanged.quadric == a.quadric);
    const WedgeQuadric sum = WedgeQuadric() + a;
    EXPECT_EQ(sum.wedgeId, -1);
    EXPECT_EQ(sum.values[0].x, 1);

    // A vertex with two wedges (a Multiple record) in the project file.
    Vertex* p = Tessellation::createVertex(tess, {0, 0, 0});
    Vertex* q = Tessellation::createVertex(tess, {1, 0, 0});
    Polygon* left = Tessellation::createTriangle(tess, p, q, Tessellation::createVertex(tess, {0, 1, 0}));
    Polygon* right = Tessellation::createTriangle(tess, q, p, Tessellation::createVertex(tess, {0, -1, 0}));
    auto* wedges = new WedgeQuadricAttribute(tess, "");
    EXPECT_TRUE(wedges->isKindOf(TypeCode::TessellationPolyVertexFieldAttributeTemplate));
    EXPECT_EQ(wedges->getTypeName(), "WedgeQuadricAttribute");
    wedges->setValue(left, p, a);
    wedges->setValue(right, p, b);
    ASSERT_TRUE(wedges->isMultiple(p));
    const std::uint32_t id = tess->getId();
    const auto bytes = [&] {
        Core::Testing::MemoryStream stream;
        Core::Serializer serializer(stream);
        tess->saveTo(serializer, true);
        return stream.bytes;
    }();
    Testing::clearEntities();
    Core::Testing::MemoryStream stream(bytes);
    Core::Serializer serializer(stream);
    Core::Serializer::EntityResolver resolver;
    serializer.setResolver(&resolver);
    while (!stream.eof())
        if (Core::readEntity(serializer) == nullptr)
            break;
    serializer.runAfterDeserializationCallbacks();
    auto* back = dynamic_cast<Tessellation*>(Core::getEntity(id));
    ASSERT_NE(back, nullptr);
    std::multiset<std::int32_t> ids;
    std::multiset<double> constants;
    for (Vertex* vertex : back->getVertices(TopologyCategoryMask()))
        if (vertex->position == Geom::Point3(0, 0, 0))
            for (Polygon* polygon : vertex->getPolygons()) {
                ids.insert(getWedgeId(polygon, vertex));
                constants.insert(getWedgeQuadric(polygon, vertex).quadric.c);
            }
    EXPECT_EQ(ids, (std::multiset<std::int32_t>{3, 8}));
    EXPECT_EQ(constants, (std::multiset<double>{1, 2}));
}

TEST_F(WedgesTest, FarEdgesOfQuadranglesAreTheOnesAwayFromTheEnds) {
    // Two quadrangles side by side: v0 v1 v2 along y = 0, v3 v4 v5 along y = 1.
    Vertex* v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = Tessellation::createVertex(tess, {double(i % 3), double(i / 3), 0});
    Tessellation::createQuadrangle(tess, v[0], v[1], v[4], v[3]);
    Tessellation::createQuadrangle(tess, v[1], v[2], v[5], v[4]);
    SeamTracks none;
    buildWedgeQuadrics(*tess, nullptr, none);
    auto farEdgesOf = [](Edge* edge) {
        std::multiset<std::pair<const Vertex*, const Vertex*>> found;
        checkFarEdgesAroundEdge(edge, [&](Edge* far, Polygon*, std::int32_t, Vertex*) {
            const Vertex* a = far->getFirstVertex();
            const Vertex* b = far->getSecondVertex();
            found.insert({std::min(a, b), std::max(a, b)});
            return true;
        });
        return found;
    };
    auto pair = [](const Vertex* a, const Vertex* b) {
        return std::make_pair(std::min(a, b), std::max(a, b));
    };
    // The shared edge: each quadrangle's opposite edge, asked once.
    EXPECT_EQ(farEdgesOf(v[1]->getEdgeTo(v[4])), (std::multiset{pair(v[0], v[3]), pair(v[2], v[5])}));
    // A boundary edge of the first: its opposite edge, and the second
    // quadrangle's two edges at the corner opposite v1.
    EXPECT_EQ(farEdgesOf(v[0]->getEdgeTo(v[1])),
              (std::multiset{pair(v[3], v[4]), pair(v[2], v[5]), pair(v[4], v[5])}));
}

} // namespace
} // namespace Ormel::Polygonal
