// The cost of the modifier framework per part: 10,000 small tessellated
// parts decimated through runModifier (grouping, jobs, mesh access,
// statistics) against a plain loop calling the decimator on each mesh, with
// 1 and 8 threads. The difference per part is the framework's overhead.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Algo/Framework/Modifier.h"
#include "Algo/Modifiers/DecimateModifier.h"
#include "Algo/Module/OrmelAlgo.h"
#include "Core/OrmelCore.h"
#include "Core/Threads/Parallel.h"
#include "Geom/OrmelGeom.h"
#include "Geom/Units.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Decimation/Decimator.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

namespace {

using namespace Ormel;

constexpr int partCount = 10'000;
constexpr int gridCells = 4;

Scene::OrmelScene* startAlgo() {
    Geom::OrmelGeom::instance();
    Polygonal::OrmelPolygonal::instance();
    Mtl::OrmelMaterial::instance();
    Algo::OrmelAlgo::instance();
    return Scene::OrmelScene::instance();
}

// A gently curved 4 x 4 grid: 32 triangles, of which decimation removes
// some.
Polygonal::Tessellation* smallMesh(int seed) {
    auto* mesh = new Polygonal::Tessellation();
    std::vector<Polygonal::Vertex*> vertices;
    for (int j = 0; j <= gridCells; ++j)
        for (int i = 0; i <= gridCells; ++i)
            vertices.push_back(Polygonal::Tessellation::createVertex(
                mesh, {double(i), double(j), 0.05 * std::sin(i + j + seed)}));
    auto at = [&](int i, int j) { return vertices[static_cast<std::size_t>(j * (gridCells + 1) + i)]; };
    for (int j = 0; j < gridCells; ++j)
        for (int i = 0; i < gridCells; ++i) {
            Polygonal::Tessellation::createTriangle(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1));
            Polygonal::Tessellation::createTriangle(mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return mesh;
}

std::vector<Scene::Occurrence*> buildParts() {
    Scene::Occurrence* root = startAlgo()->getRoot();
    std::vector<Scene::Occurrence*> parts;
    for (int index = 0; index < partCount; ++index) {
        auto* occurrence = new Scene::Occurrence("part", nullptr);
        root->addChildUnsafe(occurrence);
        new Scene::TessellatedShape(Scene::createPart(occurrence), smallMesh(index));
        parts.push_back(occurrence);
    }
    return parts;
}

void resetSession() {
    startAlgo();
    Core::OrmelCore::instance()->resetSession(true);
}

void BM_DecimateThroughModifier(benchmark::State& state) {
    Core::Parallel::Pool::setThreadCount(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        resetSession();
        std::vector<Scene::Occurrence*> parts = buildParts();
        state.ResumeTiming();
        Algo::DecimateModifier modifier(parts, 0.1, -1, Geom::Angle::fromDegrees(15), -1, false);
        Algo::runModifier(&modifier);
        benchmark::DoNotOptimize(modifier.getStatistics().getFinalTriangleCount());
    }
    state.counters["perPart"] = benchmark::Counter(double(partCount) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    resetSession();
}

// The same decimations, one mesh after the other on the calling thread, or
// spread over the pool without the framework.
void BM_DecimateRawLoop(benchmark::State& state) {
    Core::Parallel::Pool::setThreadCount(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        resetSession();
        std::vector<Polygonal::Tessellation*> meshes;
        for (Scene::Occurrence* occurrence : buildParts())
            meshes.push_back(static_cast<Polygonal::Tessellation*>(
                Algo::partOf(occurrence)->getTessellatedShape()->getMesh()));
        state.ResumeTiming();
        auto decimate = [&](std::int64_t first, std::int64_t last) {
            for (std::int64_t index = first; index < last; ++index) {
                Polygonal::Decimator decimator(*meshes[static_cast<std::size_t>(index)]);
                decimator.configure(0.1, -1, Geom::Angle::fromDegrees(15), -1,
                                    Polygonal::Decimator::REMOVE_BOTH, false);
                decimator.run();
            }
        };
        if (state.range(0) == 1) {
            decimate(0, partCount);
        } else {
            Core::Parallel group;
            group.runRange(0, partCount, decimate, 1);
            group.wait();
        }
        benchmark::DoNotOptimize(meshes.front()->triangleCount());
    }
    state.counters["perPart"] = benchmark::Counter(double(partCount) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    resetSession();
}

BENCHMARK(BM_DecimateThroughModifier)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_DecimateRawLoop)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
