// The soup of MeshBuilderBench welded by meshoptimizer's
// meshopt_generateVertexRemap over its unindexed corners (position, normal
// and (u, v) compared bitwise), then remapped into a vertex buffer. Built
// only where the library's Debian package is installed; the engine never
// links it.

#include "../MeshSoup.h"

#include <benchmark/benchmark.h>
#include <meshoptimizer.h>
#include <sys/resource.h>

#include <vector>

namespace {

using Ormel::Bench::MeshSoup;

struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
};

const std::vector<Vertex>& soupVertices() {
    static const std::vector<Vertex>* const vertices = [] {
        const MeshSoup soup;
        auto* list = new std::vector<Vertex>();
        list->reserve(soup.corners.size());
        for (const auto& corner : soup.corners) {
            const double* p = &soup.positions[3 * static_cast<std::size_t>(corner.point)];
            list->push_back({{float(p[0]), float(p[1]), float(p[2])},
                             {corner.normal[0], corner.normal[1], corner.normal[2]},
                             {corner.uv[0], corner.uv[1]}});
        }
        return list;
    }();
    return *vertices;
}

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void WeldSoupWithMeshoptimizer(benchmark::State& state) {
    const std::vector<Vertex>& corners = soupVertices();
    std::size_t kept = 0;
    for (auto _ : state) {
        std::vector<unsigned int> remap(corners.size());
        kept = meshopt_generateVertexRemap(remap.data(), nullptr, corners.size(), corners.data(), corners.size(),
                                           sizeof(Vertex));
        std::vector<Vertex> vertices(kept);
        meshopt_remapVertexBuffer(vertices.data(), corners.data(), corners.size(), sizeof(Vertex), remap.data());
        std::vector<unsigned int> indices(corners.size());
        meshopt_remapIndexBuffer(indices.data(), nullptr, corners.size(), remap.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.counters["corners"] = benchmark::Counter(static_cast<double>(corners.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.counters["vertices"] = static_cast<double>(kept);
    state.counters["peakRSS_MB"] = peakResidentMegabytes();
}
BENCHMARK(WeldSoupWithMeshoptimizer)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
