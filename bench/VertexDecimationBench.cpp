// Vertex-removal decimation of a sphere of about one million triangles with
// normals and texture coordinates, at the Strong, Medium and Low presets of
// the decimate entry: time for one mesh on one thread and for 64 parts of
// the same total size spread over every core, the triangles left, and the
// two-sided Hausdorff distance (area-weighted sampling) relative to the
// bounding-box diagonal. Then welding a soup of about two million vertices.

#include "MeshHausdorff.h"

#include "Polygonal/Decimation/Decimator.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/Primitives/PrimitiveMeshBuilder.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/Topology/TopologyCategoryMask.h"
#include "Polygonal/Welding/VertexMerger.h"

#include <benchmark/benchmark.h>

#include <sched.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using namespace Ormel;

struct DecimationPreset {
    double surfacic;
    double lineic;
    double normalDegrees;
};
// Strong, Medium, Low.
constexpr DecimationPreset benchPresets[] = {{3, -1, 15}, {1, -1, 8}, {0.5, 0.1, 1}};
constexpr double sphereRadius = 100;

// The cores this process may run on (taskset narrows them).
unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return std::max(1u, std::thread::hardware_concurrency());
    return std::max(1u, static_cast<unsigned>(CPU_COUNT(&set)));
}

Polygonal::Tessellation* buildSphere(int sectors, int bands) {
    auto* mesh = new Polygonal::Tessellation(Core::Entity::Unregistered{});
    Polygonal::PrimitiveMeshBuilder(mesh).createSphere(sectors, bands, sphereRadius, true, true, false, {});
    return mesh;
}

std::vector<Bench::MeshTriangle> trianglesOf(const Polygonal::Tessellation& mesh) {
    std::vector<Bench::MeshTriangle> triangles;
    for (Polygonal::Polygon* p = mesh.getPolygons().first(); p != nullptr; p = p->getNext()) {
        auto corner = [p](int i) { return p->getVertex(i)->position; };
        triangles.push_back({corner(0), corner(1), corner(2)});
        if (p->isQuadrangle())
            triangles.push_back({corner(0), corner(2), corner(3)});
    }
    return triangles;
}

std::uint32_t decimateOne(Polygonal::Tessellation& mesh, const DecimationPreset& preset) {
    Polygonal::Decimator decimator(mesh);
    return decimator.decimate(preset.surfacic, preset.lineic, preset.normalDegrees * M_PI / 180, -1, false);
}

// One sphere of ~1M triangles (1000 sectors x 500 bands) on one thread.
void DecimateOneMesh(benchmark::State& state) {
    Polygonal::OrmelPolygonal::instance();
    const DecimationPreset& preset = benchPresets[state.range(0)];
    double left = 0, before = 0, hausdorff = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Polygonal::Tessellation* mesh = buildSphere(1000, 500);
        const std::vector<Bench::MeshTriangle> original = trianglesOf(*mesh);
        before = double(original.size());
        state.ResumeTiming();
        decimateOne(*mesh, preset);
        state.PauseTiming();
        const std::vector<Bench::MeshTriangle> result = trianglesOf(*mesh);
        left = double(result.size());
        hausdorff = Bench::sampledHausdorff(original, result, 200000) / (2 * sphereRadius * std::sqrt(3.0));
        mesh->destroyIfRequested(Core::Entity::deletion);
        state.ResumeTiming();
    }
    state.counters["trianglesBefore"] = before;
    state.counters["trianglesLeft"] = left;
    state.counters["hausdorffOverDiagonal"] = hausdorff;
}
BENCHMARK(DecimateOneMesh)->DenseRange(0, 2)->Unit(benchmark::kSecond)->Iterations(1);

// 64 spheres of ~16k triangles (125 x 64) each, decimated by as many
// threads as there are usable cores, one mesh per job.
void DecimateSixtyFourParts(benchmark::State& state) {
    Polygonal::OrmelPolygonal::instance();
    const DecimationPreset& preset = benchPresets[state.range(0)];
    const unsigned threads = usableCores();
    double left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Polygonal::Tessellation*> parts;
        for (int k = 0; k < 64; ++k)
            parts.push_back(buildSphere(125, 64));
        state.ResumeTiming();
        std::atomic<int> next{0};
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                for (int k = next++; k < 64; k = next++)
                    decimateOne(*parts[static_cast<std::size_t>(k)], preset);
            });
        for (auto& worker : workers)
            worker.join();
        state.PauseTiming();
        left = 0;
        for (auto* part : parts) {
            left += part->triangleCount() + 2.0 * part->quadrangleCount();
            part->destroyIfRequested(Core::Entity::deletion);
        }
        state.ResumeTiming();
    }
    state.counters["trianglesLeft"] = left;
    state.counters["threads"] = threads;
}
BENCHMARK(DecimateSixtyFourParts)->DenseRange(0, 2)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// A soup of separate triangles over a 578 x 578 grid (two triangles per
// cell, three vertices each: about two million vertices), welded at 1e-6.
void WeldTwoMillionVertexSoup(benchmark::State& state) {
    Polygonal::OrmelPolygonal::instance();
    constexpr int side = 578;
    double kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* mesh = new Polygonal::Tessellation(Core::Entity::Unregistered{});
        std::vector<Polygonal::Vertex*> vertices;
        auto make = [&](int i, int j) {
            vertices.push_back(Polygonal::Tessellation::createVertex(
                mesh, {double(i), double(j), std::sin(i * 0.05) * std::cos(j * 0.05)}));
            return vertices.back();
        };
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                Polygonal::Tessellation::createTriangle(mesh, make(i, j), make(i + 1, j), make(i + 1, j + 1));
                Polygonal::Tessellation::createTriangle(mesh, make(i, j), make(i + 1, j + 1), make(i, j + 1));
            }
        state.ResumeTiming();
        Polygonal::VertexMerger merger(vertices);
        merger.merge(1e-6);
        kept = double(merger.vertices.size());
        state.PauseTiming();
        mesh->destroyIfRequested(Core::Entity::deletion);
        state.ResumeTiming();
    }
    state.counters["verticesKept"] = kept;
}
BENCHMARK(WeldTwoMillionVertexSoup)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
