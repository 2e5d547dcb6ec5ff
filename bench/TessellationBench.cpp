// Creating and destroying editable meshes through the tessellation's creation
// operations: a grid of one million triangles in total, built by one thread,
// or split among several threads that each build and destroy a mesh of their
// own (the element pools hand out memory from per-thread free lists). Reports
// triangles per second and the process's peak resident memory. Then edge
// collapses (Vertex::merge) per second on such a grid.

#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

using namespace Ormel;

constexpr int totalTriangles = 1000000;

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A grid of side x side squares cut into two triangles each; `points` gets
// its (side + 1)^2 vertices row by row.
Polygonal::Tessellation* buildGrid(int triangles, std::vector<Polygonal::Vertex*>& points, int& side) {
    side = static_cast<int>(std::sqrt(triangles / 2.0));
    auto* mesh = new Polygonal::Tessellation(Core::Entity::Unregistered{});
    Polygonal::MeshChangeGuard guard(*mesh);
    points.clear();
    points.reserve(static_cast<std::size_t>(side + 1) * (side + 1));
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i)
            points.push_back(Polygonal::Tessellation::createVertex(mesh, {double(i), double(j), 0}));
    auto at = [&](int i, int j) { return points[static_cast<std::size_t>(j * (side + 1) + i)]; };
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            Polygonal::Tessellation::createTriangle(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1));
            Polygonal::Tessellation::createTriangle(mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return mesh;
}

void buildAndDestroyGrid(int triangles) {
    std::vector<Polygonal::Vertex*> points;
    int side = 0;
    Polygonal::Tessellation* mesh = buildGrid(triangles, points, side);
    benchmark::DoNotOptimize(mesh->triangleCount());
    mesh->destroyIfRequested(Core::Entity::deletion);
}

void CreateAndDestroyGrid(benchmark::State& state) {
    Polygonal::OrmelPolygonal::instance();
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([threads] { buildAndDestroyGrid(totalTriangles / threads); });
        for (std::thread& worker : workers)
            worker.join();
    }
    state.counters["triangles"] =
        benchmark::Counter(double(totalTriangles), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakRSS_MB"] = peakResidentMegabytes();
}
BENCHMARK(CreateAndDestroyGrid)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Collapses the horizontal edges (2i, j)-(2i + 1, j) of the interior of a
// 200,000-triangle grid, one Vertex::merge each, under the mesh's lock.
void CollapseGridEdges(benchmark::State& state) {
    Polygonal::OrmelPolygonal::instance();
    std::int64_t collapses = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Polygonal::Vertex*> points;
        int side = 0;
        Polygonal::Tessellation* mesh = buildGrid(200000, points, side);
        state.ResumeTiming();
        {
            Polygonal::MeshChangeGuard guard(*mesh);
            for (int j = 1; j < side; ++j)
                for (int i = 2; i + 2 < side; i += 4) {
                    Polygonal::Vertex* kept = points[static_cast<std::size_t>(j * (side + 1) + i)];
                    Polygonal::Vertex* gone = points[static_cast<std::size_t>(j * (side + 1) + i + 1)];
                    kept->merge(gone, nullptr, true, nullptr, nullptr);
                    ++collapses;
                }
        }
        state.PauseTiming();
        mesh->destroyIfRequested(Core::Entity::deletion);
        state.ResumeTiming();
    }
    state.counters["collapses"] = benchmark::Counter(double(collapses), benchmark::Counter::kIsRate);
}
BENCHMARK(CollapseGridEdges)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
