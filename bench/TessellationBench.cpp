// Creating and destroying editable meshes through the tessellation's creation
// operations: a grid of one million triangles in total, built by one thread,
// or split among several threads that each build and destroy a mesh of their
// own (the element pools hand out memory from per-thread free lists). Reports
// triangles per second and the process's peak resident memory.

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

// A grid of side x side squares cut into two triangles each.
void buildAndDestroyGrid(int triangles) {
    const int side = static_cast<int>(std::sqrt(triangles / 2.0));
    auto* mesh = new Polygonal::Tessellation(Core::Entity::Unregistered{});
    {
        Polygonal::MeshChangeGuard guard(*mesh);
        std::vector<Polygonal::Vertex*> points;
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
    }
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

} // namespace

BENCHMARK_MAIN();
