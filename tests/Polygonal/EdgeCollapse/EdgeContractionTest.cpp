// The decimation driver end to end: targets on a sphere, a torus and a
// seamed terrain with the checks of a protected run, instance counts,
// chains of levels, error bounds (zero, scaled instances, re-queued
// collapses), clean-up after a failure, and reproducible one-thread runs.

#include "EdgeCollapseTestSupport.h"

#include "Core/Threads/Parallel.h"
#include "Geom/AABB.h"
#include "Polygonal/Attributes/Flags/TessellationFlagAttribute.h"
#include "Polygonal/EdgeCollapse/EdgeContraction.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/StaticMesh/StaticMeshHolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <tuple>

namespace Ormel::Polygonal {
namespace {

// Runs on the calling thread alone while it lives: accumulation order, and
// so rounding, is the same from run to run.
class OneCollapseThread {
public:
    OneCollapseThread() : threads_(Core::Parallel::Pool::getThreadCount()) {
        Core::Parallel::Pool::setThreadCount(1);
    }
    ~OneCollapseThread() { Core::Parallel::Pool::setThreadCount(threads_); }
    OneCollapseThread(const OneCollapseThread&) = delete;
    OneCollapseThread& operator=(const OneCollapseThread&) = delete;

private:
    std::int32_t threads_;
};

class EdgeContractionTest : public Testing::MeshSession {
protected:
    static TessellationEntry entryOf(Tessellation* mesh, std::int32_t instances = 1,
                                     const Geom::Matrix4& transform = Geom::Matrix4()) {
        TessellationEntry entry;
        entry.tessellation = mesh;
        entry.instances.assign(static_cast<std::size_t>(instances), transform);
        return entry;
    }

    // The working data a run must not leave behind.
    static std::string leftovers(Tessellation& mesh) {
        std::string found;
        for (std::int32_t code : {TypeCode::WedgeQuadricAttribute, TypeCode::TessellationEdgeQuadricAttribute,
                                  TypeCode::VertexFlaggerAttribute})
            if (!mesh.getAttributesOfType(code).empty())
                found += "attribute " + std::to_string(code) + ";";
        if (mesh.getChangeLockCount() != 0)
            found += "change lock;";
        if (mesh.checkFlags())
            found += "marks;";
        return found;
    }
};

// Every vertex position, sorted: what a run that collapses nothing keeps
// (quadrangles are split, positions only move by the frame's round trip).
std::vector<Geom::Point3> sortedVertices(Tessellation& mesh) {
    std::vector<Geom::Point3> corners;
    for (Vertex* v : mesh.getVertices(TopologyCategoryMask()))
        corners.push_back(v->position);
    std::sort(corners.begin(), corners.end(), [](const Geom::Point3& a, const Geom::Point3& b) {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    });
    return corners;
}

double largestShift(const std::vector<Geom::Point3>& a, const std::vector<Geom::Point3>& b) {
    if (a.size() != b.size())
        return 1e300;
    double shift = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        shift = std::max(shift, (a[i] - b[i]).length());
    return shift;
}

struct ProtectedTargetCase {
    const char* mesh;
    double fraction;
};

class ProtectedTargets : public EdgeContractionTest,
                         public ::testing::WithParamInterface<ProtectedTargetCase> {};

TEST_P(ProtectedTargets, ReachTheTargetWithoutFlipsFlatTrianglesOrBentSeams) {
    const ProtectedTargetCase& param = GetParam();
    const std::string name = param.mesh;
    Tessellation* mesh = name == "sphere"  ? Testing::makeCollapseSphere(32, 16)
                         : name == "torus" ? Testing::makeCollapseTorus(36, 18)
                                           : Testing::makeCollapseTerrain(28);
    std::function<Geom::Point3(const Geom::Point3&)> outward = [](const Geom::Point3& p) { return p; };
    // The torus and the terrain are judged against their corner normals
    // (their shading directions): at 1% the torus's triangles span its
    // hole, where an analytic outward direction means nothing.
    if (name != "sphere")
        outward = nullptr;
    const std::int64_t before = Testing::collapseTriangleCount(*mesh);
    const std::int64_t target = static_cast<std::int64_t>(before * param.fraction);

    EdgeContraction contraction;
    contraction.topologyPenalty = 1e12;
    contraction.protectTopology = true;
    contraction.forceTarget = false;
    contraction.UVSeamMaxDeviation = 0.01;
    contraction.setTessellations({entryOf(mesh)});
    contraction.decimate(target, -1);

    const std::int64_t after = Testing::collapseTriangleCount(*mesh);
    EXPECT_EQ(contraction.initialTriangleCount - contraction.removedTriangleCount, after);
    // A protected closed or seamed mesh has a floor of a few dozen triangles.
    EXPECT_LE(after, std::max<std::int64_t>(target, 40)) << name;
    EXPECT_EQ(Testing::collapseResultProblem(*mesh, outward), "");
    EXPECT_EQ(leftovers(*mesh), "");
    if (name == "terrain") {
        // Corners of the seam vertices stay on their island's seam line.
        for (std::int32_t channel : {0, 1}) {
            auto* uv = mesh->getTextureCoordinatesAttribute(channel);
            for (Polygon* p = mesh->getPolygons().first(); p != nullptr; p = p->getNext())
                for (std::int32_t k = 0; k < 3; ++k) {
                    Vertex* v = p->getVertex(k);
                    bool low = false, high = false;
                    for (Polygon* around : v->getPolygons()) {
                        const UVCoords c = uv->getValue(around, v);
                        (channel == 0 ? c.u : c.v) >= 1 ? high = true : low = true;
                    }
                    const bool boundary =
                        v->isBoundary() && (v->position.x < 1e-9 || v->position.x > 28 - 1e-9 ||
                                            v->position.y < 1e-9 || v->position.y > 28 - 1e-9);
                    if (!low || !high || boundary)
                        continue;
                    const UVCoords c = uv->getValue(p, v);
                    const double along = channel == 0 ? c.u : c.v;
                    EXPECT_NEAR(along - std::floor(along), 0.5, 0.01 + 1e-6) << "channel " << channel;
                }
        }
    }
    mesh->destroyIfRequested(Core::Entity::deletion);
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, ProtectedTargets,
    ::testing::Values(ProtectedTargetCase{"sphere", 0.1}, ProtectedTargetCase{"sphere", 0.01},
                      ProtectedTargetCase{"torus", 0.1}, ProtectedTargetCase{"torus", 0.01},
                      ProtectedTargetCase{"terrain", 0.1}, ProtectedTargetCase{"terrain", 0.01}),
    [](const auto& info) {
        return std::string(info.param.mesh) + (info.param.fraction > 0.05 ? "Ten" : "One");
    });

TEST_F(EdgeContractionTest, TargetsCountInstancesAndLeaveMeshesAtOrAboveTargetUnchanged) {
    Tessellation* mesh = Testing::makeCollapseSphere(24, 12);
    const std::int64_t triangles = Testing::collapseTriangleCount(*mesh);
    {
        EdgeContraction contraction;
        contraction.setTessellations({entryOf(mesh, 3)});
        EXPECT_EQ(contraction.initialTriangleCount, 3 * triangles);
        contraction.decimate(3 * triangles, -1);
        EXPECT_EQ(contraction.removedTriangleCount, 0);
        EXPECT_EQ(Testing::collapseTriangleCount(*mesh), triangles);
        EXPECT_EQ(mesh->quadrangleCount(), 0);
    }
    EdgeContraction contraction;
    contraction.setTessellations({entryOf(mesh, 3)});
    contraction.decimate(3 * 100, -1);
    const std::int64_t left = Testing::collapseTriangleCount(*mesh);
    EXPECT_EQ(3 * left, contraction.initialTriangleCount - contraction.removedTriangleCount);
    // Each collapse counts three times: about 100 triangles are left, not 300.
    EXPECT_LE(left, 100);
    EXPECT_GE(left, 100 - 2 * 1024 / 3);
    EXPECT_EQ(leftovers(*mesh), "");
    mesh->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(EdgeContractionTest, TriangleCountsDoNotOverflowThirtyTwoBits) {
    Tessellation* mesh = Testing::makeCollapseSphere(250, 101);
    const std::int64_t triangles = Testing::collapseTriangleCount(*mesh);
    ASSERT_GE(triangles, 50000);
    EdgeContraction contraction;
    contraction.setTessellations({entryOf(mesh, 50000)});
    EXPECT_EQ(contraction.initialTriangleCount, 50000 * triangles);
    mesh->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(EdgeContractionTest, LevelsComeLargestFirstInTheInputFrameWithoutWorkingAttributes) {
    Tessellation* mesh = Testing::makeCollapseTerrain(30);
    const Geom::AABB box = mesh->computeAABB();
    Geom::Matrix4 scale = Geom::Matrix4::scaling3(2, 2, 2);
    TessellationEntry entry = entryOf(mesh, 1, scale);
    EdgeContraction contraction;
    contraction.setTessellations({entry});
    contraction.decimateLODChain({100, 1000});
    TessellationEntry& result = contraction.entries.front();
    ASSERT_EQ(result.lodMeshes.size(), 2u);
    EXPECT_LE(result.lodMeshes[0]->triangleCount(), 1000);
    EXPECT_GT(result.lodMeshes[0]->triangleCount(), 500);
    EXPECT_LE(result.lodMeshes[1]->triangleCount(), 100);
    EXPECT_EQ(result.lodMeshes[1]->triangleCount(), Testing::collapseTriangleCount(*mesh));
    for (StaticMesh* level : result.lodMeshes) {
        Geom::AABB levelBox;
        for (const Geom::Point3& p : level->getVertices())
            levelBox.addPoint(p);
        // In the input frame (the run's own frame is twice as large and
        // centred on the origin); the boundary may only slide a little.
        EXPECT_NEAR(levelBox.low.x, box.low.x, 0.05);
        EXPECT_NEAR(levelBox.high.x, box.high.x, 0.05);
        EXPECT_NEAR(levelBox.high.y, box.high.y, 0.05);
        for (const auto& attribute : level->getAttributes())
            EXPECT_TRUE(attribute->typeCode != TypeCode::WedgeQuadricAttribute &&
                        attribute->typeCode != TypeCode::TessellationEdgeQuadricAttribute &&
                        attribute->typeCode != TypeCode::VertexFlaggerAttribute)
                << attribute->typeCode;
        delete level;
    }
    EXPECT_EQ(leftovers(*mesh), "");
    mesh->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(EdgeContractionTest, ZeroErrorBoundLeavesACurvedMeshUnchanged) {
    Tessellation* mesh = Testing::makeCollapseSphere(32, 16);
    const std::int64_t triangles = Testing::collapseTriangleCount(*mesh);
    const std::vector<Geom::Point3> original = sortedVertices(*mesh);
    EdgeContraction contraction;
    contraction.setTessellations({entryOf(mesh)});
    contraction.decimate(-1, 0.0);
    EXPECT_EQ(contraction.removedTriangleCount, 0);
    EXPECT_EQ(Testing::collapseTriangleCount(*mesh), triangles);
    EXPECT_LT(largestShift(sortedVertices(*mesh), original), 1e-12);
    mesh->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(EdgeContractionTest, ErrorsAreMeasuredAtTheLargestInstanceScale) {
    // The same sphere decimated once as a unit sphere seen at scale 2, once
    // built at radius 2: both runs must make the same collapses.
    Tessellation* small = Testing::makeCollapseSphere(32, 16, 1.0);
    Tessellation* large = Testing::makeCollapseSphere(32, 16, 2.0);
    {
        OneCollapseThread oneThread;
        EdgeContraction scaled;
        scaled.setTessellations({entryOf(small, 2, Geom::Matrix4::scaling3(2, 2, 2))});
        scaled.decimate(-1, 0.02);
        EdgeContraction plain;
        plain.setTessellations({entryOf(large)});
        plain.decimate(-1, 0.02);
    }
    ASSERT_LT(Testing::collapseTriangleCount(*large), 32 * 16 * 2 - 64);
    ASSERT_EQ(Testing::collapseTriangleCount(*small), Testing::collapseTriangleCount(*large));
    for (Polygon *p = small->getPolygons().first(), *q = large->getPolygons().first();
         p != nullptr && q != nullptr; p = p->getNext(), q = q->getNext())
        for (std::int32_t k = 0; k < 3; ++k)
            EXPECT_LT((p->getVertex(k)->position * 2 - q->getVertex(k)->position).length(), 1e-9);
    small->destroyIfRequested(Core::Entity::deletion);
    large->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(EdgeContractionTest, FlattenedInstanceComesBackFinite) {
    Tessellation* mesh = Testing::makeCollapseSphere(24, 12);
    EdgeContraction contraction;
    contraction.setTessellations({entryOf(mesh, 1, Geom::Matrix4::scaling3(1, 1, 0))});
    contraction.decimate(100, -1);
    ASSERT_GT(mesh->triangleCount(), 0);
    for (Polygon* p = mesh->getPolygons().first(); p != nullptr; p = p->getNext())
        for (std::int32_t k = 0; k < 3; ++k) {
            const Geom::Point3& position = p->getVertex(k)->position;
            ASSERT_TRUE(std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z));
            ASSERT_LT(position.length(), 1.2);
        }
    mesh->destroyIfRequested(Core::Entity::deletion);
}

// Reaches the collapse stage with the main set emptied and every candidate
// waiting in the insertion queue, as after a batch whose collapses all
// re-queued their neighbourhoods.
class RequeueingContraction : public EdgeContraction {
public:
    void runWithEmptyMainSet(Tessellation& mesh, double maxError2) {
        initQuadrics(maxError2);
        heap.swapSets();
        const SeamTracks& channels = getTessellationData(&mesh)->uvChannels;
        for (Edge* edge : mesh.getEdges(TopologyCategoryMask())) {
            QuadricEvaluator::invalidateEdge(edge);
            heap.queueInsertion(mesh, channels, edge, maxError2);
        }
        heap.swapSets();
        collapseEdges(-1, maxError2);
        clean();
    }
};

TEST_F(EdgeContractionTest, ErrorModeGoesOnWhileCollapsesWaitInTheInsertionQueue) {
    Tessellation* mesh = Testing::makeCollapseTerrain(12);
    RequeueingContraction contraction;
    contraction.setTessellations({entryOf(mesh)});
    contraction.runWithEmptyMainSet(*mesh, 0.01);
    EXPECT_GT(contraction.removedTriangleCount, 0);
    EXPECT_LT(Testing::collapseTriangleCount(*mesh), 12 * 12 * 2);
    EXPECT_EQ(leftovers(*mesh), "");
    mesh->destroyIfRequested(Core::Entity::deletion);
}

class FailingContraction : public EdgeContraction {
public:
    bool collapseEdge(EdgeHeap::LockedCollapse& locked, double maxError2, bool force) override {
        if (++calls == 300)
            throw std::runtime_error("injected collapse failure");
        return EdgeContraction::collapseEdge(locked, maxError2, force);
    }
    std::atomic<int> calls{0};
};

TEST_F(EdgeContractionTest, AFailedCollapseJobLeavesEveryMeshCleanedUp) {
    Tessellation* terrain = Testing::makeCollapseTerrain(30);
    Tessellation* sphere = Testing::makeCollapseSphere(32, 16);
    const Geom::AABB box = terrain->computeAABB();
    FailingContraction contraction;
    contraction.setTessellations({entryOf(terrain, 2, Geom::Matrix4::scaling3(3, 3, 3)), entryOf(sphere)});
    EXPECT_NE(Testing::errorOf([&] { contraction.decimate(200, -1); }), "no error");
    for (Tessellation* mesh : {terrain, sphere})
        EXPECT_EQ(leftovers(*mesh), "");
    // Back in the input frame (in the run's frame the terrain is three
    // times larger and centred on the origin).
    const Geom::AABB after = terrain->computeAABB();
    EXPECT_NEAR(after.low.x, box.low.x, 0.05);
    EXPECT_NEAR(after.high.y, box.high.y, 0.05);
    EXPECT_TRUE(contraction.entries[0].normalisation.isIdentity());
    terrain->destroyIfRequested(Core::Entity::deletion);
    sphere->destroyIfRequested(Core::Entity::deletion);
}

TEST_F(EdgeContractionTest, OneThreadRunsAreReproducible) {
    std::string results[2];
    for (std::string& result : results) {
        OneCollapseThread oneThread;
        Tessellation* mesh = Testing::makeCollapseTerrain(20);
        EdgeContraction contraction;
        contraction.setTessellations({entryOf(mesh)});
        contraction.decimate(80, -1);
        result = Testing::dumpCollapseGeometry(*mesh);
        mesh->destroyIfRequested(Core::Entity::deletion);
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_FALSE(results[0].empty());
}

} // namespace
} // namespace Ormel::Polygonal
