// The mesh repair and smoothing tools on large meshes (time and the
// process's peak resident memory): the repair pipeline on a soup of two
// million triangles (a torus whose triangles each have corners of their
// own), and ten barycentric smoothing passes on a welded torus of one
// million triangles. Their peers: bench/peers/MeshRepairCGALPeerBench.cpp
// (CGAL's polygon-soup repair, orientation and border stitching) and
// bench/peers/MeshSmoothOpenMeshPeerBench.cpp (OpenMesh's Jacobi Laplace
// smoother).

#include "TorusGrid.h"

#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/Repair/RepairTessellation.h"
#include "Polygonal/Smoothing/BarySmoother.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <vector>

namespace {

using namespace Ormel;
using Polygonal::Tessellation;

double repairBenchPeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Every triangle on three vertices of its own.
Tessellation* torusSoup(const Bench::TorusGrid& grid) {
    auto* mesh = new Tessellation();
    const auto point = [&](std::int32_t index) {
        const auto i = static_cast<std::size_t>(index) * 3;
        return Tessellation::createVertex(mesh, {grid.positions[i], grid.positions[i + 1], grid.positions[i + 2]});
    };
    for (std::size_t t = 0; t < grid.triangleCount(); ++t)
        Tessellation::createTriangle(mesh, point(grid.triangles[3 * t]), point(grid.triangles[3 * t + 1]),
                                     point(grid.triangles[3 * t + 2]));
    return mesh;
}

Tessellation* weldedTorus(const Bench::TorusGrid& grid) {
    auto* mesh = new Tessellation();
    std::vector<Polygonal::Vertex*> vertices;
    for (std::size_t i = 0; i < grid.positions.size() / 3; ++i)
        vertices.push_back(Tessellation::createVertex(
            mesh, {grid.positions[3 * i], grid.positions[3 * i + 1], grid.positions[3 * i + 2]}));
    for (std::size_t t = 0; t < grid.triangleCount(); ++t)
        Tessellation::createTriangle(mesh, vertices[std::size_t(grid.triangles[3 * t])],
                                     vertices[std::size_t(grid.triangles[3 * t + 1])],
                                     vertices[std::size_t(grid.triangles[3 * t + 2])]);
    return mesh;
}

void RepairTorusSoup(benchmark::State& state) {
    Polygonal::OrmelPolygonal::instance();
    const Bench::TorusGrid grid(1000, 1000);
    const double before = repairBenchPeakMegabytes();
    for (auto _ : state) {
        state.PauseTiming();
        Tessellation* mesh = torusSoup(grid);
        state.ResumeTiming();
        Polygonal::repairTessellation(*mesh, 0.01, true, true);
        state.PauseTiming();
        state.counters["verticesAfter"] = double(mesh->vertexCount());
        mesh->destroyIfRequested(Core::Entity::deletion);
        state.ResumeTiming();
    }
    state.counters["triangles"] = double(grid.triangleCount());
    state.counters["peakRSS_MB"] = repairBenchPeakMegabytes();
    state.counters["peakGrowth_MB"] = repairBenchPeakMegabytes() - before;
}
BENCHMARK(RepairTorusSoup)->Unit(benchmark::kMillisecond)->Iterations(1);

void BarySmoothTorusTenPasses(benchmark::State& state) {
    Polygonal::OrmelPolygonal::instance();
    const Bench::TorusGrid grid;
    Tessellation* mesh = weldedTorus(grid);
    const double before = repairBenchPeakMegabytes();
    for (auto _ : state) {
        Polygonal::BarySmoother smoother(*mesh);
        smoother.smooth(10);
    }
    state.counters["triangles"] = double(grid.triangleCount());
    state.counters["peakRSS_MB"] = repairBenchPeakMegabytes();
    state.counters["peakGrowth_MB"] = repairBenchPeakMegabytes() - before;
    mesh->destroyIfRequested(Core::Entity::deletion);
}
BENCHMARK(BarySmoothTorusTenPasses)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
