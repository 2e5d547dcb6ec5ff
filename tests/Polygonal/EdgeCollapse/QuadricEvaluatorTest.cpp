// The evaluator's corner quadrics against hand-computed values, the weights
// of constraint quadrics, the minimiser against a brute-force search, the
// edge cache, and penalty cases whose value is known exactly.

#include "EdgeCollapseTestSupport.h"

#include "../DecimationTestSupport.h"

#include "Polygonal/EdgeCollapse/EdgeContraction.h"

#include <gtest/gtest.h>

namespace Ormel::Polygonal {
namespace {

// Runs the init stage alone and keeps the run's data until clean().
class InitOnlyContraction : public EdgeContraction {
public:
    void initialise(Tessellation& mesh, double maxError2 = -1) {
        TessellationEntry entry;
        entry.tessellation = &mesh;
        entry.instances.emplace_back();
        setTessellations({entry});
        evaluator.topologyPenalty = topologyPenalty;
        evaluator.boundaryWeight = boundaryWeight;
        evaluator.sharpNormalWeight = sharpNormalWeight;
        evaluator.UVSeamWeight = UVSeamWeight;
        evaluator.UVWeight = UVWeight;
        evaluator.normalWeight = normalWeight;
        initQuadrics(maxError2);
    }
    using EdgeContraction::clean;
};

class QuadricEvaluatorTest : public Testing::MeshSession {
protected:
    void TearDown() override {
        if (mesh != nullptr)
            mesh->destroyIfRequested(Core::Entity::deletion);
        MeshSession::TearDown();
    }
    Tessellation* mesh = nullptr;
};

TEST_F(QuadricEvaluatorTest, IsolatedTriangleCornersGetTheirPlaneAndBoundaryQuadrics) {
    // Right triangle of legs 2 in z = 0: area 2, areaFactor 1/sqrt(2);
    // every edge is a boundary edge (weight 1 + boundaryWeight = 2). Its
    // box is centred on the origin, so the run's normalisation leaves it
    // where it is; the values below are written for the right angle at
    // (0, 0, 0).
    mesh = new Tessellation();
    Vertex* v0 = Tessellation::createVertex(mesh, {-1, -1, 0});
    Vertex* v1 = Tessellation::createVertex(mesh, {1, -1, 0});
    Vertex* v2 = Tessellation::createVertex(mesh, {-1, 1, 0});
    Polygon* triangle = Tessellation::createTriangle(mesh, v0, v1, v2);
    InitOnlyContraction contraction;
    contraction.initialise(*mesh);
    const double af = 1 / std::sqrt(2.0);
    // Plane part: z² × angle/π × area × af; edge planes: squared distance ×
    // squared length × af × 2.
    const struct {
        Vertex* corner;
        double weight;
        std::function<double(double, double, double)> value;
    } corners[] = {
        {v0, af, [af](double x, double y, double z) { return af * z * z + 8 * af * (x * x + y * y); }},
        {v1, af / 2,
         [af](double x, double y, double z) {
             return af / 2 * z * z + 8 * af * y * y + 8 * af * (x + y - 2) * (x + y - 2);
         }},
        {v2, af / 2,
         [af](double x, double y, double z) {
             return af / 2 * z * z + 8 * af * x * x + 8 * af * (x + y - 2) * (x + y - 2);
         }},
    };
    EXPECT_NEAR(contraction.evaluator.getAreaFactor(mesh), af, 1e-15);
    for (const auto& expected : corners) {
        const WedgeQuadric& value = getWedgeQuadric(triangle, expected.corner);
        EXPECT_NEAR(value.quadric.weight, expected.weight, 1e-14);
        const Quadric q = value.quadric.toQuadric();
        ASSERT_EQ(q.A.rows(), 3);
        for (const Geom::Point3& p :
             {Geom::Point3(1, 1, 1), Geom::Point3(0.3, -0.2, 0.5), Geom::Point3(2, 0, 0)}) {
            Quadric::Vector v(3);
            v << p.x - 1, p.y - 1, p.z;
            EXPECT_NEAR(q.evaluate(v), expected.value(p.x, p.y, p.z),
                        1e-12 * (1 + expected.value(p.x, p.y, p.z)));
        }
    }
    contraction.clean();
}

TEST_F(QuadricEvaluatorTest, ConstraintWeightsAddUpPerKindOfEdge) {
    // A unit square cut along (0,0)-(1,1); the diagonal is sharp (normals
    // differ across it) and a UV seam. At the first triangle's corner at
    // the origin, raising the weights adds (sharp + seam) on the diagonal
    // plane and (boundary + sharp + seam) on the boundary y = 0, both times
    // squared length × areaFactor (2).
    auto build = [] {
        auto* square = new Tessellation();
        Vertex* a = Tessellation::createVertex(square, {0, 0, 0});
        Vertex* b = Tessellation::createVertex(square, {1, 0, 0});
        Vertex* c = Tessellation::createVertex(square, {1, 1, 0});
        Vertex* d = Tessellation::createVertex(square, {0, 1, 0});
        Polygon* first = Tessellation::createTriangle(square, a, b, c);
        Polygon* second = Tessellation::createTriangle(square, a, c, d);
        auto* normals = new NormalAttribute(square, "");
        auto* uvs = new TextureCoordinatesAttribute(square, "", 0);
        for (std::int32_t k = 0; k < 3; ++k) {
            normals->setCornerValue(first, k, NormalizedVector3F(0, 0, 1));
            normals->setCornerValue(second, k, NormalizedVector3F(0, 0.6, 0.8));
            const Geom::Point3& p = first->getVertex(k)->position;
            uvs->setCornerValue(first, k, UVCoords(p.x, p.y));
            const Geom::Point3& q = second->getVertex(k)->position;
            uvs->setCornerValue(second, k, UVCoords(q.x + 1, q.y));
        }
        return std::make_pair(square, first);
    };
    auto cornerQuadric = [&](double boundary, double sharp, double seam) {
        auto [square, first] = build();
        InitOnlyContraction contraction;
        contraction.boundaryWeight = boundary;
        contraction.sharpNormalWeight = sharp;
        contraction.UVSeamWeight = seam;
        contraction.initialise(*square);
        Quadric q = getWedgeQuadric(first, first->getVertex(0)).quadric.toQuadric();
        contraction.clean();
        square->destroyIfRequested(Core::Entity::deletion);
        return q;
    };
    const Quadric low = cornerQuadric(0, 0, 0);
    const Quadric high = cornerQuadric(7, 3, 5);
    ASSERT_EQ(low.A.rows(), 6);
    const struct {
        Geom::Point3 p;
        double difference;
    } points[] = {{{1, 0, 0}, 16}, {{0, 1, 0}, 46}, {{0.5, -1, 0}, 66}};
    for (const auto& point : points) {
        // The run centres the square's box on the origin.
        Quadric::Vector v = Quadric::Vector::Zero(6);
        v << point.p.x - 0.5, point.p.y - 0.5, point.p.z, 0.1, -0.2, 0.9;
        EXPECT_NEAR(high.evaluate(v) - low.evaluate(v), point.difference, 1e-9);
    }
}

TEST_F(QuadricEvaluatorTest, MinimiserOfAMeshWithoutNormalsIsTheQuadricsMinimum) {
    mesh = new Tessellation();
    Testing::makeDecimationGrid(mesh, 5, 5,
                                [](double x, double y) { return 0.3 * std::sin(x) * std::cos(0.7 * y); });
    InitOnlyContraction contraction;
    contraction.initialise(*mesh);
    std::int32_t checked = 0;
    for (Edge* edge : mesh->getEdges(TopologyCategoryMask())) {
        if (!edge->isManifold() || checked >= 4)
            continue;
        Quadric q;
        std::vector<WedgeSlot> slots;
        gatherEdgeWedges(q, *mesh, {}, edge, slots, nullptr);
        const std::vector<EdgeSample> candidates =
            contraction.evaluator.collapseCandidates(*mesh, {}, edge, q, slots);
        ASSERT_FALSE(candidates.empty());
        if (candidates.front().t != -1)
            continue;
        // Nested ternary searches over a box around the edge: the quadric
        // is convex in the position.
        const Geom::Point3 mid = (edge->getFirstVertex()->position + edge->getSecondVertex()->position) * 0.5;
        Quadric::Vector v = Quadric::Vector::Zero(q.A.rows());
        auto at = [&](double x, double y, double z) {
            v(0) = x;
            v(1) = y;
            v(2) = z;
            return q.evaluate(v);
        };
        // Golden-section search: one new evaluation per step.
        auto search = [](double low, double high, const std::function<double(double)>& f) {
            const double ratio = (std::sqrt(5.0) - 1) / 2;
            double a = high - ratio * (high - low), b = low + ratio * (high - low);
            double fa = f(a), fb = f(b);
            for (int i = 0; i < 64; ++i) {
                if (fa < fb) {
                    high = b;
                    b = a;
                    fb = fa;
                    a = high - ratio * (high - low);
                    fa = f(a);
                } else {
                    low = a;
                    a = b;
                    fa = fb;
                    b = low + ratio * (high - low);
                    fb = f(b);
                }
            }
            return std::min(fa, fb);
        };
        const double brute = search(mid.x - 4, mid.x + 4, [&](double x) {
            return search(mid.y - 4, mid.y + 4, [&](double y) {
                return search(mid.z - 4, mid.z + 4, [&](double z) { return at(x, y, z); });
            });
        });
        EXPECT_NEAR(candidates.front().error, brute, 1e-9 * std::max(1e-12, std::fabs(brute)) + 1e-18);
        ++checked;
    }
    EXPECT_GT(checked, 0);
    contraction.clean();
}

TEST_F(QuadricEvaluatorTest, EdgeCacheAnswersUntilInvalidated) {
    mesh = Testing::makeCollapseSphere(12, 6);
    InitOnlyContraction contraction;
    contraction.initialise(*mesh);
    Edge* edge = mesh->getPolygons().first()->getEdge(0);
    EXPECT_TRUE(QuadricEvaluator::isEdgeQueued(edge));
    double first = 0, second = 0;
    Quadric::Vector v1, v2;
    const SeamTracks& channels = contraction.getTessellationData(mesh)->uvChannels;
    ASSERT_TRUE(contraction.evaluator.evaluateEdge(*mesh, channels, edge, &first, &v1, nullptr, nullptr, -1));
    // Moving a vertex does not reach the cache until it is invalidated.
    edge->getFirstVertex()->position = edge->getFirstVertex()->position * 1.1;
    ASSERT_TRUE(
        contraction.evaluator.evaluateEdge(*mesh, channels, edge, &second, &v2, nullptr, nullptr, -1));
    EXPECT_EQ(first, second);
    EXPECT_EQ(v1, v2);
    EXPECT_TRUE(QuadricEvaluator::invalidateEdge(edge));
    EXPECT_FALSE(QuadricEvaluator::isEdgeQueued(edge));
    EXPECT_FALSE(QuadricEvaluator::invalidateEdge(edge));
    contraction.clean();
    EXPECT_FALSE(QuadricEvaluator::invalidateEdge(edge));
}

TEST_F(QuadricEvaluatorTest, PenaltyOfAPieceWithoutSurvivingCornersIsOne) {
    // Collapsing an edge of an isolated triangle leaves no triangle: the
    // quadric cost stands (a multiplier of 0 would make it vanish first).
    mesh = new Tessellation();
    Polygon* triangle = Tessellation::createTriangle(mesh, Tessellation::createVertex(mesh, {0, 0, 0}),
                                                     Tessellation::createVertex(mesh, {1, 0, 0}),
                                                     Tessellation::createVertex(mesh, {0, 1, 0}));
    InitOnlyContraction contraction;
    contraction.initialise(*mesh);
    Quadric::Vector p(3);
    p << 0.5, 0, 0;
    EXPECT_EQ(contraction.evaluator.collapsePenalty({}, triangle->getEdge(0), p, {}, {}, 1.0), 1.0);
    double cost = 0;
    ASSERT_TRUE(contraction.evaluator.evaluateEdge(*mesh, {}, triangle->getEdge(0), &cost, nullptr, nullptr,
                                                   nullptr, -1));
    EXPECT_GT(cost, 0);
    contraction.clean();
}

TEST_F(QuadricEvaluatorTest, TriangleQualityIsOneWhenEquilateralAndZeroWhenFlat) {
    EXPECT_NEAR(QuadricEvaluator::triangleQuality({0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(3.0) / 2, 0}), 1.0,
                1e-10);
    EXPECT_EQ(QuadricEvaluator::triangleQuality({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), 0.0);
    EXPECT_EQ(QuadricEvaluator::triangleQuality({1, 1, 1}, {1, 1, 1}, {1, 1, 1}), 0.0);
}

} // namespace
} // namespace Ormel::Polygonal
