// The validity checks of one collapse on priced collapses of small meshes:
// the valence limit, topology, the distance to the edge under an error
// bound (zero included), flips, and texture coordinates the collapse has
// no value for.

#include "EdgeCollapseTestSupport.h"

#include "../DecimationTestSupport.h"

#include "Polygonal/EdgeCollapse/EdgeContraction.h"

#include <gtest/gtest.h>

namespace Ormel::Polygonal {
namespace {

// Prices edges of one mesh and asks the checks, outside any batch.
class CheckingContraction : public EdgeContraction {
public:
    explicit CheckingContraction(Tessellation& mesh) : mesh_(mesh) {
        TessellationEntry entry;
        entry.tessellation = &mesh;
        entry.instances.emplace_back();
        setTessellations({entry});
        initQuadrics(-1);
    }
    ~CheckingContraction() override { clean(); }
    CheckingContraction(const CheckingContraction&) = delete;
    CheckingContraction& operator=(const CheckingContraction&) = delete;

    struct Priced {
        Quadric::Vector optimum;
        std::vector<WedgeSlot> wedges;
        WedgeUVs uvs;
    };
    Priced price(Edge* edge) {
        Priced priced;
        double cost = 0;
        const TessellationData* data = getTessellationData(&mesh_);
        QuadricEvaluator::invalidateEdge(edge);
        EXPECT_TRUE(evaluator.evaluateEdge(mesh_, data->uvChannels, edge, &cost, &priced.optimum,
                                           &priced.wedges, &priced.uvs, -1));
        return priced;
    }
    bool valid(Edge* edge, const Priced& priced, double maxError2 = -1) {
        const TessellationData* data = getTessellationData(&mesh_);
        return isCollapseValid(edge, data->normalAttribute, data->uvChannels, priced.optimum, priced.wedges,
                               priced.uvs, maxError2);
    }
    // The same collapse with the new vertex placed `along` the edge from
    // its first vertex (in edge lengths) and `across` it in +y (the run has
    // moved the mesh into its own frame).
    bool validAt(Edge* edge, double along, double across, double maxError2 = -1) {
        Priced priced = price(edge);
        const Geom::Point3& first = edge->getFirstVertex()->position;
        const Geom::Point3 p =
            first + (edge->getSecondVertex()->position - first) * along + Geom::Point3(0, across, 0);
        priced.optimum(0) = p.x;
        priced.optimum(1) = p.y;
        priced.optimum(2) = p.z;
        return valid(edge, priced, maxError2);
    }

private:
    Tessellation& mesh_;
};

class CollapseChecksTest : public Testing::MeshSession {
protected:
    void TearDown() override {
        if (mesh != nullptr)
            mesh->destroyIfRequested(Core::Entity::deletion);
        MeshSession::TearDown();
    }
    Tessellation* mesh = nullptr;
};

TEST_F(CollapseChecksTest, EndsWithMoreThanThirtyTwoEdgesTogetherAreRefused) {
    // A sphere's pole against a neighbour, for several sector counts: the
    // answer follows the edge sum alone.
    std::set<bool> seen;
    for (std::int32_t sectors : {16, 22, 28, 34}) {
        Tessellation* sphere = Testing::makeCollapseSphere(sectors, 8);
        Vertex* pole = nullptr;
        for (Vertex* v : sphere->getVertices(TopologyCategoryMask()))
            if (v->incidentElementCount() >= sectors)
                pole = v;
        ASSERT_NE(pole, nullptr);
        {
            // Counted once the run has split the sphere's quadrangles.
            CheckingContraction checks(*sphere);
            Edge* edge = pole->getFirstEdge();
            const std::int32_t sum = edge->getFirstVertex()->incidentElementCount() +
                                     edge->getSecondVertex()->incidentElementCount();
            EXPECT_EQ(checks.valid(edge, checks.price(edge)), sum <= 32) << sum;
            seen.insert(sum <= 32);
        }
        sphere->destroyIfRequested(Core::Entity::deletion);
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(CollapseChecksTest, ProtectedTopologyRefusesInteriorEdgesBetweenBoundaryVertices) {
    // Two cells: every vertex is on the boundary; the cells' diagonals are
    // interior edges.
    mesh = new Tessellation();
    const Testing::DecimationGrid grid = Testing::makeDecimationGrid(mesh, 2, 1);
    Edge* diagonal = grid.at(0, 0)->getEdgeTo(grid.at(1, 1));
    Edge* border = grid.at(0, 0)->getEdgeTo(grid.at(1, 0));
    ASSERT_TRUE(diagonal != nullptr && border != nullptr);
    CheckingContraction checks(*mesh);
    EXPECT_TRUE(checks.valid(diagonal, checks.price(diagonal)));
    checks.protectTopology = true;
    EXPECT_FALSE(checks.valid(diagonal, checks.price(diagonal)));
    EXPECT_TRUE(checks.valid(border, checks.price(border)));
}

TEST_F(CollapseChecksTest, ErrorBoundLimitsTheDistanceToTheEdgeAndZeroIsNoTolerance) {
    mesh = new Tessellation();
    const Testing::DecimationGrid grid = Testing::makeDecimationGrid(mesh, 4, 4);
    Edge* edge = grid.at(2, 2)->getEdgeTo(grid.at(3, 2));
    ASSERT_NE(edge, nullptr);
    CheckingContraction checks(*mesh);
    const struct {
        double along, across;
        double maxError2;
        bool valid;
    } cases[] = {
        {0.5, 0.4, -1, true},    // no bound
        {0.5, 0.4, 0.25, true},  // 0.16 <= 0.25
        {0.5, 0.6, 0.25, false}, // 0.36 > 0.25
        {0.5, 0, 0, true},       // on the segment
        {0.5, 1e-6, 0, false},   // a bound of zero tolerates nothing
        {1.4, 0, 0.17, true},    // beyond the end, 0.16 from it
        {1.4, 0, 0.15, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checks.validAt(edge, c.along, c.across, c.maxError2), c.valid)
            << c.along << " " << c.across << " " << c.maxError2;
}

TEST_F(CollapseChecksTest, ProtectedTopologyRefusesFlipsAndFlatTriangles) {
    mesh = new Tessellation();
    const Testing::DecimationGrid grid = Testing::makeDecimationGrid(mesh, 4, 4);
    Edge* edge = grid.at(2, 2)->getEdgeTo(grid.at(3, 2));
    CheckingContraction checks(*mesh);
    checks.protectTopology = true;
    EXPECT_TRUE(checks.validAt(edge, 0.5, 0));
    // Far across the ring of neighbours: triangles turn over.
    EXPECT_FALSE(checks.validAt(edge, -1.5, 0));
    // Onto the neighbour above the first vertex: a triangle becomes flat.
    EXPECT_FALSE(checks.validAt(edge, 0, 1));
    checks.protectTopology = false;
    EXPECT_TRUE(checks.validAt(edge, -1.5, 0));
}

TEST_F(CollapseChecksTest, MissingTextureValuesAreLeftOutOfTheTextureTests) {
    mesh = Testing::makeCollapseTerrain(6);
    CheckingContraction checks(*mesh);
    checks.UVMaxDeviation = 1e-9;
    checks.UVSeamMaxDeviation = 1e-9;
    checks.forbidUVFoldovers = true;
    checks.normalMaxDeviation = 3.0;
    Vertex* inner = nullptr;
    for (Vertex* v : mesh->getVertices(TopologyCategoryMask()))
        if (std::fabs(v->position.x - 1) < 1e-9 && std::fabs(v->position.y - 1) < 1e-9)
            inner = v;
    ASSERT_NE(inner, nullptr);
    Edge* edge = inner->getFirstEdge();
    CheckingContraction::Priced priced = checks.price(edge);
    // No channel has a value for any wedge, and the wedge list lost its
    // first records: nothing is read past what exists.
    for (auto& channel : priced.uvs)
        channel.clear();
    EXPECT_TRUE(checks.valid(edge, priced));
    priced.wedges.erase(priced.wedges.begin());
    priced.optimum.conservativeResize(3 + 3 * static_cast<Eigen::Index>(priced.wedges.size()));
    EXPECT_TRUE(checks.valid(edge, priced));
}

} // namespace
} // namespace Ormel::Polygonal
