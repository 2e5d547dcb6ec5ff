// Quadric edge-collapse decimation of a terrain of about one million
// triangles with normals and texture coordinates, to 10% and 1% of its
// triangles, on one thread and on every core the process may use: time,
// triangles left and the sampled two-sided Hausdorff distance relative to
// the bounding-box diagonal (the measure of the peer comparison in
// bench/peers/EdgeCollapsePeerBench.cpp, on the same mesh).
// ORMEL_COLLAPSE_BENCH_CELLS sets a smaller terrain; with
// ORMEL_COLLAPSE_BENCH_NO_HAUSDORFF set the measure is skipped (profiling).
//
// Figures, release build, one run each, wall time. Cores 6 and 7 were
// shared with other compilations during these runs (load average 12 to 18
// on 8 cores), so the times are pessimistic.
//   1,002,528 triangles             to 10%            to 1%
//   ours before, 1 thread           922 s   9.9e-5    -
//   ours after, 1 thread            685 s   9.5e-5    772 s   5.4e-4
//   ours after, 8 cores             257 s   1.08e-4   395 s   6.4e-4
//   meshoptimizer (1 thread)        1.96 s            -
//   OpenMesh quadric (1 thread)     111 s             -
//   CGAL edge_collapse (1 thread)   52.7 s            -
// The "before" row was measured on an earlier state of the decimator (its
// batches locked less); on the code just before the speed-up, the same run
// on 100,352 triangles to 10% took 85.4 s and takes 60.7 s after, with the
// same mesh out (10,033 triangles, 3.35e-4).

#include "CollapseBenchMesh.h"

#include "Core/Threads/Parallel.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/EdgeCollapse/EdgeContraction.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <benchmark/benchmark.h>

#include <sched.h>

#include <cstdlib>

#include <vector>

namespace {

using namespace Ormel;

Polygonal::Tessellation* buildCollapseBenchTessellation(const Bench::CollapseBenchMesh& source) {
    auto* mesh = new Polygonal::Tessellation(Core::Entity::Unregistered{});
    std::vector<Polygonal::Vertex*> vertices;
    vertices.reserve(source.points.size());
    for (const auto& p : source.points)
        vertices.push_back(Polygonal::Tessellation::createVertex(mesh, {p[0], p[1], p[2]}));
    auto* normals = new Polygonal::NormalAttribute(mesh, "");
    auto* uvs = new Polygonal::TextureCoordinatesAttribute(mesh, "", 0);
    for (const auto& t : source.triangles) {
        Polygonal::Polygon* triangle =
            Polygonal::Tessellation::createTriangle(mesh, vertices[t[0]], vertices[t[1]], vertices[t[2]]);
        for (std::int32_t k = 0; k < 3; ++k) {
            const auto& n = source.normals[t[static_cast<std::size_t>(k)]];
            const auto& uv = source.uvs[t[static_cast<std::size_t>(k)]];
            normals->setCornerValue(triangle, k, Polygonal::NormalizedVector3F(n[0], n[1], n[2]));
            uvs->setCornerValue(triangle, k, Polygonal::UVCoords(uv[0], uv[1]));
        }
    }
    return mesh;
}

std::vector<Bench::MeshTriangle> collapseBenchTriangles(const Polygonal::Tessellation& mesh) {
    std::vector<Bench::MeshTriangle> triangles;
    for (Polygonal::Polygon* p = mesh.getPolygons().first(); p != nullptr; p = p->getNext())
        triangles.push_back(
            {p->getVertex(0)->position, p->getVertex(1)->position, p->getVertex(2)->position});
    return triangles;
}

std::int32_t usableCores() {
    cpu_set_t set;
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
}

// range(0): target fraction index; range(1): 1 for one thread, 0 for all.
void EdgeCollapseTerrain(benchmark::State& state) {
    Polygonal::OrmelPolygonal::instance();
    const Bench::CollapseBenchMesh& source = Bench::collapseBenchMesh();
    const double fraction = Bench::collapseBenchFractions[state.range(0)];
    const std::int32_t threads = state.range(1) == 1 ? 1 : usableCores();
    const std::int32_t previous = Core::Parallel::Pool::getThreadCount();
    Core::Parallel::Pool::setThreadCount(threads);
    double left = 0, hausdorff = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Polygonal::Tessellation* mesh = buildCollapseBenchTessellation(source);
        state.ResumeTiming();
        Polygonal::EdgeContraction contraction;
        Polygonal::TessellationEntry entry;
        entry.tessellation = mesh;
        entry.instances.emplace_back();
        contraction.setTessellations({entry});
        contraction.decimate(static_cast<std::int64_t>(double(source.triangles.size()) * fraction), -1);
        state.PauseTiming();
        const std::vector<Bench::MeshTriangle> result = collapseBenchTriangles(*mesh);
        left = double(result.size());
        // ORMEL_COLLAPSE_BENCH_NO_HAUSDORFF skips the measure, for profiling.
        if (std::getenv("ORMEL_COLLAPSE_BENCH_NO_HAUSDORFF") == nullptr)
            hausdorff = Bench::sampledHausdorff(source.soup(), result, 200000) / source.diagonal();
        mesh->destroyIfRequested(Core::Entity::deletion);
        state.ResumeTiming();
    }
    Core::Parallel::Pool::setThreadCount(previous);
    state.counters["threads"] = threads;
    state.counters["trianglesLeft"] = left;
    state.counters["hausdorffOverDiagonal"] = hausdorff;
}
BENCHMARK(EdgeCollapseTerrain)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
