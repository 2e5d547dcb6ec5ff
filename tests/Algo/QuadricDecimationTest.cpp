// Quadric decimation modifiers: the target of a ratio, the statistics of a
// selection with instances and quadrangles, level-of-detail chains added
// under every part occurrence with the sources kept, and undo suspension
// left balanced on every thread whether the contraction succeeds or throws.

#include "AlgoTestSupport.h"

#include "Algo/Modifiers/DecimateQuadricModifiers.h"
#include "Algo/Module/AlgoInterfaceImpl.h"
#include "Core/Threads/Parallel.h"
#include "Core/Undo/UndoRedoManager.h"
#include "Polygonal/EdgeCollapse/EdgeContraction.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace Ormel::Algo {
namespace {

using Scene::Occurrence;
using Scene::Part;
using Testing::AlgoSession;

// A compact mesh of a flat nx x ny grid with a gentle bump (two triangles
// per cell), and `quadrangles` unit quadrangles in a row beside it.
Polygonal::StaticMesh* quadricGridMesh(std::int32_t nx, std::int32_t ny, std::int32_t quadrangles = 0) {
    auto* editable = new Polygonal::Tessellation();
    Polygonal::Testing::makeDecimationGrid(editable, nx, ny, [](double x, double y) {
        return 0.05 * std::sin(0.3 * x) * std::cos(0.2 * y);
    });
    std::vector<Polygonal::Vertex*> row;
    for (std::int32_t i = 0; i <= quadrangles && quadrangles > 0; ++i) {
        row.push_back(Polygonal::Tessellation::createVertex(editable, {double(i), -3, 0}));
        row.push_back(Polygonal::Tessellation::createVertex(editable, {double(i), -2, 0}));
    }
    for (std::int32_t i = 0; i < quadrangles; ++i)
        Polygonal::Tessellation::createQuadrangle(editable, row[2 * i], row[2 * i + 2], row[2 * i + 3],
                                                  row[2 * i + 1]);
    Polygonal::StaticMesh* compact = Polygonal::StaticMesh::createFromTessellation(editable);
    editable->destroyIfRequested(Core::Entity::deletion);
    return compact;
}

std::int64_t quadricDisplayedTriangles(const Occurrence* occurrence) {
    const Part* part = partOf(occurrence);
    const Scene::TessellatedShape* shape = Scene::asTessellatedShape(part->getActiveShape());
    const Polygonal::Mesh* mesh = shape->getMesh();
    return mesh->triangleCount() + 2 * std::int64_t(mesh->quadrangleCount());
}

// The undo suspension depth of every thread of the pool and of the caller:
// one job per thread, each held until all have started so that no thread
// takes two.
std::vector<std::int32_t> undoDepthOfEveryThread() {
    const std::int32_t threads = Core::Parallel::Pool::getThreadCount();
    std::atomic<std::int32_t> started{0};
    std::vector<std::int32_t> depths(static_cast<std::size_t>(threads), -1);
    Core::Parallel group;
    for (std::int32_t job = 0; job < threads; ++job)
        group.run([&started, &depths, threads, job] {
            ++started;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (started.load() < threads && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            depths[static_cast<std::size_t>(job)] = Core::UndoRedoManager::getThreadDisableDepth();
        });
    group.wait();
    EXPECT_EQ(started.load(), threads);
    depths.push_back(Core::UndoRedoManager::getThreadDisableDepth());
    return depths;
}

class QuadricFailingContraction : public Polygonal::EdgeContraction {
public:
    bool collapseEdge(Polygonal::EdgeHeap::LockedCollapse& locked, double maxError2, bool force) override {
        if (++collapses_ > 20)
            throw Polygonal::ExceptionPolygonal("injected collapse failure", "", "", 0);
        return EdgeContraction::collapseEdge(locked, maxError2, force);
    }

private:
    std::atomic<std::int32_t> collapses_{0};
};

class QuadricFailingTargetModifier : public DecimateQuadricTargetModifier {
public:
    using DecimateQuadricTargetModifier::DecimateQuadricTargetModifier;

protected:
    std::unique_ptr<Polygonal::EdgeContraction> createContraction() const override {
        return std::make_unique<QuadricFailingContraction>();
    }
};

class QuadricDecimation : public AlgoSession {
protected:
    Occurrence* compactPart(Occurrence* parent, const std::string& name, Polygonal::StaticMesh* mesh) {
        Occurrence* occurrence = child(parent, name);
        new Scene::TessellatedShape(Scene::createPart(occurrence), mesh);
        return occurrence;
    }
    // `count` instances under the root of a prototype outside the tree.
    std::vector<Occurrence*> compactInstances(const std::string& name, Polygonal::StaticMesh* mesh, int count) {
        Occurrence* prototype = compactPart(nullptr, name, mesh);
        std::vector<Occurrence*> instances;
        for (int index = 0; index < count; ++index)
            instances.push_back(child(root(), name + std::to_string(index), prototype));
        return instances;
    }
};

AlgoI::DecimateTarget quadricStrategy(std::int32_t type, std::int32_t triangleCount, double ratio) {
    AlgoI::DecimateTarget strategy;
    strategy._type = type;
    strategy.triangleCount = triangleCount;
    strategy.ratio = ratio;
    return strategy;
}

CoreI::List<std::uint32_t> quadricIdsOf(const std::vector<Occurrence*>& occurrences) {
    std::vector<std::uint32_t> ids;
    for (Occurrence* occurrence : occurrences)
        ids.push_back(occurrence->getId());
    return CoreI::List<std::uint32_t>(ids);
}

void runDecimateTarget(const std::vector<Occurrence*>& occurrences, const AlgoI::DecimateTarget& strategy) {
    AlgoI::AlgoInterfaceImpl::decimateTarget(quadricIdsOf(occurrences), strategy, 1, 1, 1, 1, 10, true, false);
}

// The ratio target is count x ratio truncated, then divided by 100, in 64
// bits: fifty million triangles at 50 no longer overflow into a negative
// target.
TEST(QuadricDecimationTarget, RatioTargetsAreTruncatedIn64Bits) {
    struct RatioRow {
        std::int64_t triangles;
        double ratio;
        std::int64_t target;
    };
    const RatioRow rows[] = {
        {1001, 50, 500},
        {333, 33.3, 110},
        {50'000'000, 50, 25'000'000},
        {3'000'000'000, 100, 3'000'000'000},
        {1000, 0, 0},
        {1000, -20, 0},
        {0, 50, 0},
        {1000, std::numeric_limits<double>::quiet_NaN(), 0},
        {1000, std::numeric_limits<double>::infinity(), 0},
    };
    for (const RatioRow& row : rows)
        EXPECT_EQ(ratioTargetCount(row.triangles, row.ratio), row.target) << row.triangles << " at " << row.ratio;
}

// The entry counts the selection's triangles (quadrangles twice, every
// instance, hidden ones too) before it applies the ratio.
TEST_F(QuadricDecimation, TheEntryTargetsACountARatioOfTheSelectionOrNothing) {
    std::vector<Occurrence*> instances = compactInstances("Grid", quadricGridMesh(10, 5, 10), 3);
    instances[2]->hide();
    const CoreI::List<std::uint32_t> ids = quadricIdsOf(instances);
    using Selector = AlgoI::DecimateTarget;
    EXPECT_EQ(AlgoI::AlgoInterfaceImpl::decimateTargetCount(ids, quadricStrategy(Selector::RATIO, 0, 50)), 180);
    EXPECT_EQ(AlgoI::AlgoInterfaceImpl::decimateTargetCount(ids, quadricStrategy(Selector::RATIO, 0, 33.3)), 119);
    EXPECT_EQ(AlgoI::AlgoInterfaceImpl::decimateTargetCount(ids, quadricStrategy(Selector::TRIANGLECOUNT, 77, 50)),
              77);
    EXPECT_EQ(AlgoI::AlgoInterfaceImpl::decimateTargetCount(ids, quadricStrategy(Selector::UNKNOWN, 77, 50)), 0);
    EXPECT_EQ(AlgoI::AlgoInterfaceImpl::decimateTargetCount(ids, quadricStrategy(7, 77, 50)), 0);
}

// 100 triangles and 10 quadrangles shown three times count 360; a target
// of 0 or an unknown kind collapses nothing.
TEST_F(QuadricDecimation, NoTargetCollapsesNothingAndCountsEveryInstance) {
    std::vector<Occurrence*> instances = compactInstances("Grid", quadricGridMesh(10, 5, 10), 3);
    Testing::StatisticsCapture capture;
    for (std::int32_t type : {std::int32_t{AlgoI::DecimateTarget::TRIANGLECOUNT}, std::int32_t{5}}) {
        const auto statistics =
            capture.run([&] { runDecimateTarget(instances, quadricStrategy(type, 0, 50)); });
        EXPECT_EQ(statistics.at("initialTriangleCount"), "360");
        EXPECT_EQ(statistics.at("finalTriangleCount"), "360");
        EXPECT_EQ(statistics.at("partOccurrenceCount"), "3");
        EXPECT_EQ(quadricDisplayedTriangles(instances[0]), 120);
        EXPECT_EQ(partOf(instances[0])->getActiveShape(), partOf(instances[2])->getActiveShape());
    }
}

// The target holds for the whole selection: a shape shown twice weighs
// twice, and the meshes reach the scene in their compact form.
TEST_F(QuadricDecimation, TheWholeSelectionReachesOneTarget) {
    std::vector<Occurrence*> selection = compactInstances("Twice", quadricGridMesh(10, 10), 2);
    selection.push_back(compactPart(root(), "Once", quadricGridMesh(10, 5)));
    Testing::StatisticsCapture capture;
    const auto statistics = capture.run(
        [&] { runDecimateTarget(selection, quadricStrategy(AlgoI::DecimateTarget::RATIO, 0, 25)); });
    const std::int64_t initial = 2 * 200 + 100;
    EXPECT_EQ(statistics.at("initialTriangleCount"), std::to_string(initial));
    const std::int64_t reached = 2 * quadricDisplayedTriangles(selection[0]) + quadricDisplayedTriangles(selection[2]);
    EXPECT_EQ(statistics.at("finalTriangleCount"), std::to_string(reached));
    EXPECT_LE(reached, initial / 4);
    EXPECT_GT(reached, 0);
    for (Occurrence* occurrence : selection) {
        const auto* shape = Scene::asTessellatedShape(partOf(occurrence)->getActiveShape());
        EXPECT_TRUE(shape->getMesh()->isStatic());
        EXPECT_LT(quadricDisplayedTriangles(occurrence), occurrence == selection[2] ? 100 : 200);
    }
}

// Forty instances of one shape weigh forty times: the levels of 5000, 2000
// and 1000 triangles are reached on small meshes.
TEST_F(QuadricDecimation, LevelsOfDetailGoUnderEveryPartOccurrenceAndTheSourcesStay) {
    std::vector<Occurrence*> selection = compactInstances("Often", quadricGridMesh(8, 8), 40);
    selection.push_back(compactPart(root(), "Once", quadricGridMesh(8, 4)));
    Testing::StatisticsCapture capture;
    const auto statistics = capture.run([&] {
        AlgoI::AlgoInterfaceImpl::decimateTargetLODChain(quadricIdsOf(selection),
                                                         CoreI::List<std::int32_t>{1000, 5000, 2000}, true, 1, 1,
                                                         1, 1, 10, true, false);
    });
    EXPECT_EQ(statistics.at("initialTriangleCount"), std::to_string(40 * 128 + 64));
    EXPECT_EQ(quadricDisplayedTriangles(selection[0]), 128);
    EXPECT_EQ(quadricDisplayedTriangles(selection[40]), 64);

    std::vector<std::int64_t> levelTotals(3, 0);
    for (Occurrence* occurrence : selection) {
        const std::vector<Occurrence*> children = occurrence->getChildren();
        ASSERT_EQ(children.size(), 3u) << occurrence->getName();
        std::int64_t previous = quadricDisplayedTriangles(occurrence);
        for (std::size_t level = 0; level < 3; ++level) {
            Occurrence* prototype = children[level]->getPrototype();
            ASSERT_NE(prototype, nullptr);
            EXPECT_EQ(prototype->getName(), "LOD" + std::to_string(level + 1));
            EXPECT_EQ(prototype->getParent(), nullptr);
            const std::int64_t triangles = quadricDisplayedTriangles(children[level]);
            EXPECT_LT(triangles, previous);
            previous = triangles;
            levelTotals[level] += triangles;
        }
    }
    // The instances of one shape show the same level occurrences.
    EXPECT_EQ(selection[0]->getChildren()[1]->getPrototype(), selection[39]->getChildren()[1]->getPrototype());
    EXPECT_NE(selection[0]->getChildren()[1]->getPrototype(), selection[40]->getChildren()[1]->getPrototype());
    EXPECT_LE(levelTotals[0], 5000);
    EXPECT_LE(levelTotals[1], 2000);
    EXPECT_LE(levelTotals[2], 1000);
    EXPECT_GT(levelTotals[2], 0);
    EXPECT_EQ(statistics.at("finalTriangleCount"), std::to_string(levelTotals[2]));
}

TEST_F(QuadricDecimation, AnEmptyChainAddsNothing) {
    std::vector<Occurrence*> selection = compactInstances("Twice", quadricGridMesh(6, 6), 2);
    AlgoI::AlgoInterfaceImpl::decimateTargetLODChain(quadricIdsOf(selection), {}, true, 1, 1, 1, 1, 10, true, false);
    EXPECT_EQ(selection[0]->getChildCount(), 0);
    EXPECT_EQ(quadricDisplayedTriangles(selection[0]), 72);
}

// Conversions and write-backs run as jobs on pool threads: each suspends
// undo around its own work only, and the caller's suspension is scoped,
// so no thread stays suspended or drops below zero, even when the
// contraction throws. A failed run leaves the meshes as they were.
TEST_F(QuadricDecimation, UndoSuspensionIsBalancedOnEveryThread) {
    std::vector<Occurrence*> selection;
    for (int part = 0; part < 6; ++part)
        selection.push_back(compactPart(root(), "Part" + std::to_string(part), quadricGridMesh(6, 6)));
    for (std::int32_t depth : undoDepthOfEveryThread())
        ASSERT_EQ(depth, 0);

    runDecimateTarget(selection, quadricStrategy(AlgoI::DecimateTarget::RATIO, 0, 50));
    std::int64_t reached = 0;
    for (Occurrence* occurrence : selection)
        reached += quadricDisplayedTriangles(occurrence);
    EXPECT_LE(reached, 6 * 72 / 2);
    for (std::int32_t depth : undoDepthOfEveryThread())
        EXPECT_EQ(depth, 0);

    const std::int64_t before = quadricDisplayedTriangles(selection[1]);
    EdgeContractionParameters parameters;
    QuadricFailingTargetModifier failing(selection, 10, parameters);
    EXPECT_THROW(runModifier(&failing), Exception);
    for (std::int32_t depth : undoDepthOfEveryThread())
        EXPECT_EQ(depth, 0);
    EXPECT_EQ(quadricDisplayedTriangles(selection[1]), before);
}

TEST_F(QuadricDecimation, QualityDecimationStopsAtTheErrorBound) {
    std::vector<Occurrence*> instances = compactInstances("Grid", quadricGridMesh(8, 8), 2);
    Occurrence* bumpy = compactPart(root(), "Bumpy", quadricGridMesh(16, 16));
    AlgoI::AlgoInterfaceImpl::decimateEdgeCollapse(quadricIdsOf(instances), 0.5, 1, 1, 1, 1, 10, -1, true, -1, -1, false);
    Testing::StatisticsCapture capture;
    const auto statistics = capture.run([&] {
        AlgoI::AlgoInterfaceImpl::decimateEdgeCollapse(quadricIdsOf({bumpy}), 1e-9, 1, 1, 1, 1, 10, -1, true, -1, -1,
                                                       false);
    });
    // A bound far above the bump leaves a handful of triangles; one far
    // below it keeps most of them.
    EXPECT_LT(quadricDisplayedTriangles(instances[0]), 32);
    EXPECT_GT(quadricDisplayedTriangles(bumpy), 300);
    EXPECT_EQ(statistics.at("initialTriangleCount"), "512");
    EXPECT_EQ(statistics.at("finalTriangleCount"), std::to_string(quadricDisplayedTriangles(bumpy)));
}

} // namespace
} // namespace Ormel::Algo
