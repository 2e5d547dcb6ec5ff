// Welding close vertices: the sweep along the longest axis, the strict
// distance test, first-come representatives, deleted inputs, and a random
// soup against a brute-force reading of the same rule.

#include "PolygonalTestSupport.h"
#include "TessellationTestSupport.h"

#include "Polygonal/Welding/VertexMerger.h"
#include "Polygonal/Welding/VertexSegmentedArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>

namespace Ormel::Polygonal {
namespace {

const TopologyCategoryMask allElements{TopologyDimensionMask::ALL, TopologyConnectivityMask::ALL};

class VertexMerging : public Testing::MeshSession {
protected:
    void SetUp() override {
        Testing::MeshSession::SetUp();
        mesh = new Tessellation();
    }
    // A triangle whose first corner is at p, the others far off along z
    // (never within any tolerance used here of anything else).
    Vertex* triangleAt(const Geom::Point3& p) {
        const double far = 100 + 10 * double(triangles++);
        Vertex* corner = Tessellation::createVertex(mesh, p);
        Tessellation::createTriangle(mesh, corner, Tessellation::createVertex(mesh, {p.x, p.y, p.z + far}),
                                     Tessellation::createVertex(mesh, {p.x + 1, p.y, p.z + far}));
        return corner;
    }

    Tessellation* mesh = nullptr;
    int triangles = 0;
};

TEST_F(VertexMerging, AxisIsTheLongestSideOfTheBox) {
    EXPECT_EQ(VertexMerger(std::vector<Vertex*>{}).axis, -1);
    Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
    Vertex* b = Tessellation::createVertex(mesh, {1, 3, 2});
    EXPECT_EQ(VertexMerger(std::list<Vertex*>{a, b}).axis, 1);
    // Ties go to the earlier axis.
    Vertex* c = Tessellation::createVertex(mesh, {3, 0, 3});
    EXPECT_EQ(VertexMerger(std::vector<Vertex*>{a, b, c}).axis, 0);
}

TEST_F(VertexMerging, TheToleranceIsStrict) {
    struct SpacingCase {
        double gap;
        std::size_t kept;
    };
    for (const SpacingCase& c : {SpacingCase{0.5, 2}, SpacingCase{std::nextafter(0.5, 0.0), 1}, SpacingCase{0.7, 2}}) {
        SCOPED_TRACE(c.gap);
        Vertex* a = triangleAt({0, 0, 0});
        Vertex* b = triangleAt({c.gap, 0, 0});
        VertexMerger merger(std::vector<Vertex*>{b, a});
        merger.axis = 0;
        merger.merge(0.5);
        ASSERT_EQ(merger.vertices.size(), c.kept);
        EXPECT_EQ(merger.vertices.front(), a); // the first along the axis
        EXPECT_EQ(a->incidentElementCount(), c.kept == 1 ? 4 : 2);
        EXPECT_EQ(Testing::checkTessellation(*mesh), "");
    }
    // No distance is below a tolerance of 0.
    Vertex* p = triangleAt({5, 5, 5});
    Vertex* q = triangleAt({5, 5, 5});
    VertexMerger merger(std::vector<Vertex*>{p, q});
    merger.merge(0);
    EXPECT_EQ(merger.vertices.size(), 2u);
}

TEST_F(VertexMerging, ChainAtSixTenthsOfTheToleranceKeepsItsThirdVertex) {
    Vertex* first = triangleAt({0, 0, 0});
    Vertex* second = triangleAt({0.6, 0, 0});
    Vertex* third = triangleAt({1.2, 0, 0});
    VertexMerger merger(std::vector<Vertex*>{third, first, second});
    merger.merge(1.0);
    EXPECT_EQ(merger.vertices, (std::vector<Vertex*>{first, third}));
    EXPECT_EQ(first->position, (Geom::Point3{0, 0, 0}));
    EXPECT_EQ(third->incidentElementCount(), 2);
    EXPECT_EQ(mesh->getVertices(allElements).size(), 8u);
}

TEST_F(VertexMerging, EmptyOrSingleSetsAndDeletedInputsAreLeftAlone) {
    VertexMerger none(std::vector<Vertex*>{});
    none.merge(1);
    EXPECT_TRUE(none.vertices.empty());
    Vertex* alone = triangleAt({0, 0, 0});
    VertexMerger one(std::vector<Vertex*>{alone});
    one.merge(1);
    EXPECT_EQ(one.vertices, std::vector<Vertex*>{alone});

    // A vertex flagged deleted is neither kept nor merged, nor does it
    // absorb anything.
    Vertex* deleted = triangleAt({0.1, 0, 0});
    Vertex* close = triangleAt({0.2, 0, 0});
    deleted->setFlag(Element::DeletedMark);
    VertexMerger merger(std::vector<Vertex*>{alone, deleted, close});
    merger.axis = 0;
    merger.merge(0.5);
    deleted->clearFlag(Element::DeletedMark);
    EXPECT_EQ(merger.vertices, std::vector<Vertex*>{alone});
    EXPECT_EQ(deleted->incidentElementCount(), 2);
    EXPECT_EQ(alone->incidentElementCount(), 4);
}

TEST_F(VertexMerging, ADegenerateMergeLeavesNoDeletedSurvivor) {
    // Two corners of one small triangle merge: the triangle goes, and with
    // it every corner; nothing deleted is listed.
    Vertex* a = Tessellation::createVertex(mesh, {0, 0, 0});
    Vertex* b = Tessellation::createVertex(mesh, {0.1, 0, 0});
    Vertex* c = Tessellation::createVertex(mesh, {0, 5, 0});
    Tessellation::createTriangle(mesh, a, b, c);
    Vertex* d = triangleAt({3, 0, 0});
    VertexMerger merger(std::vector<Vertex*>{a, b, c, d});
    merger.axis = 0;
    merger.merge(0.5);
    for (Vertex* v : merger.vertices)
        EXPECT_FALSE(v->isDeleted());
    EXPECT_EQ(mesh->triangleCount(), 1);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST_F(VertexMerging, RandomSoupAgreesWithTheBruteForceRule) {
    // Triangles with one corner in each of three far-apart boxes: only
    // corners of one box ever come within the tolerance of each other.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Vertex*> all;
    std::vector<Geom::Point3> positions;
    for (int t = 0; t < 150; ++t) {
        Vertex* corners[3];
        for (int k = 0; k < 3; ++k) {
            const Geom::Point3 p{unit(random) * 2 + 100 * k, unit(random) * 0.5, unit(random) * 0.5};
            corners[k] = Tessellation::createVertex(mesh, p);
            all.push_back(corners[k]);
            positions.push_back(p);
        }
        Tessellation::createTriangle(mesh, corners[0], corners[1], corners[2]);
    }
    const double tolerance = 0.12;
    // The rule read plainly: in ascending x, each vertex not taken keeps
    // itself and takes every later one strictly closer than the tolerance.
    std::vector<std::size_t> order(positions.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return positions[a].x < positions[b].x; });
    std::vector<bool> taken(order.size(), false);
    std::vector<Geom::Point3> expected;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (taken[i])
            continue;
        expected.push_back(positions[order[i]]);
        for (std::size_t j = i + 1; j < order.size(); ++j)
            if (!taken[j] && (positions[order[j]] - positions[order[i]]).length() < tolerance)
                taken[j] = true;
    }
    VertexMerger merger(all);
    ASSERT_EQ(merger.axis, 0);
    merger.merge(tolerance);
    ASSERT_EQ(merger.vertices.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FALSE(merger.vertices[i]->isDeleted());
        EXPECT_EQ(merger.vertices[i]->position, expected[i]);
    }
    EXPECT_EQ(mesh->getVertices(allElements).size(), expected.size());
    EXPECT_EQ(mesh->triangleCount(), 150);
    EXPECT_EQ(Testing::checkTessellation(*mesh), "");
}

TEST_F(VertexMerging, SegmentedArrayGrowsByWholePages) {
    VertexSegmentedArray array;
    ASSERT_GT(array.blockSize(), 1u);
    std::vector<Vertex*> vertices;
    for (std::size_t i = 0; i < array.blockSize() + 3; ++i) {
        vertices.push_back(Tessellation::createVertex(mesh, {double(array.blockSize()) - double(i), 0, 0}));
        array.push_back(vertices.back());
    }
    Vertex* const* firstSlot = &array[0];
    array.sortAlong(0);
    EXPECT_EQ(&array[0], firstSlot);
    for (std::size_t i = 0; i + 1 < array.size(); ++i)
        EXPECT_LT(array[i]->position.x, array[i + 1]->position.x);
    for (Vertex* v : vertices)
        v->destroyIfRequested(Core::Entity::deletion);
}

} // namespace
} // namespace Ormel::Polygonal
