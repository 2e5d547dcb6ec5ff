// The compact mesh made editable: toTessellation of a one-million-triangle
// grid with normals and one UV channel (time and the process's peak resident
// memory), then createNormals on the result (sharp angle 45 degrees).

#include "IndexedGrid.h"

#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <numbers>

namespace {

using namespace Ormel;

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

const Polygonal::StaticMesh& gridMesh() {
    static const Polygonal::StaticMesh* const mesh = [] {
        Polygonal::OrmelPolygonal::instance();
        const Bench::IndexedGrid grid;
        auto* made = new Polygonal::StaticMesh(Core::Entity::Unregistered{});
        made->lockChanges();
        for (std::size_t i = 0; i < grid.pointCount(); ++i) {
            made->editVertices().push_back({grid.positions[3 * i], grid.positions[3 * i + 1], grid.positions[3 * i + 2]});
            made->editNormals().push_back({grid.normals[3 * i], grid.normals[3 * i + 1], grid.normals[3 * i + 2]});
        }
        made->addUVChannel(0);
        for (std::size_t i = 0; i < grid.pointCount(); ++i)
            made->editUVs(0).push_back({grid.uvs[2 * i], grid.uvs[2 * i + 1]});
        for (std::size_t t = 0; t < grid.triangleCount(); ++t)
            made->editTriangles().push_back({grid.triangles[3 * t], grid.triangles[3 * t + 1], grid.triangles[3 * t + 2]});
        made->setMergedVertexCount(static_cast<std::int32_t>(grid.pointCount()));
        made->unlockChanges();
        return made;
    }();
    return *mesh;
}

void StaticMeshToTessellation(benchmark::State& state) {
    const Polygonal::StaticMesh& mesh = gridMesh();
    const double before = peakResidentMegabytes();
    for (auto _ : state) {
        Polygonal::Tessellation* tessellation = mesh.toTessellation();
        benchmark::DoNotOptimize(tessellation->triangleCount());
        state.PauseTiming();
        tessellation->destroyIfRequested(Core::Entity::deletion);
        state.ResumeTiming();
    }
    state.counters["triangles"] =
        benchmark::Counter(double(mesh.triangleCount()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peakRSS_MB"] = peakResidentMegabytes();
    state.counters["peakGrowth_MB"] = peakResidentMegabytes() - before;
}
BENCHMARK(StaticMeshToTessellation)->Unit(benchmark::kMillisecond)->Iterations(3);

void CreateNormals(benchmark::State& state) {
    Polygonal::Tessellation* tessellation = gridMesh().toTessellation();
    for (auto _ : state)
        benchmark::DoNotOptimize(tessellation->createNormals(std::numbers::pi / 4, false));
    state.counters["triangles"] =
        benchmark::Counter(double(tessellation->triangleCount()), benchmark::Counter::kIsIterationInvariantRate);
    tessellation->destroyIfRequested(Core::Entity::deletion);
}
BENCHMARK(CreateNormals)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
