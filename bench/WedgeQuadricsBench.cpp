// Wedge quadrics of the quadric decimation on a grid of one million
// triangles carrying normals (a crease every 8 rows) and two UV channels
// (islands every 16 and every 24 columns): building the wedges with their
// seam classification, and accumulating one plane quadric per corner under
// the caller's lock on 1 and 8 threads. Reports the time per corner, the
// heap bytes per vertex the wedges take and the peak resident memory.

#include "Core/Entities/Entity.h"
#include "Core/Threads/Mutex.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Attributes/Wedges/WedgeOperations.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using namespace Ormel;
using namespace Ormel::Polygonal;

constexpr int wedgeBenchTriangles = 1000000;

struct WedgeGrid {
    Tessellation* mesh = nullptr;
    std::vector<Triangle*> triangles;
    std::size_t vertices = 0;
    NormalAttribute* normals = nullptr;
    SeamTracks tracks;
};

WedgeGrid& wedgeGrid() {
    static WedgeGrid built = [] {
        OrmelPolygonal::instance();
        WedgeGrid g;
        const int side = static_cast<int>(std::sqrt(wedgeBenchTriangles / 2.0));
        g.mesh = new Tessellation();
        MeshChangeGuard guard(*g.mesh);
        std::vector<Vertex*> points;
        for (int j = 0; j <= side; ++j)
            for (int i = 0; i <= side; ++i)
                points.push_back(Tessellation::createVertex(g.mesh, {double(i), double(j), 0.1 * (j % 8)}));
        auto at = [&](int i, int j) { return points[static_cast<std::size_t>(j * (side + 1) + i)]; };
        g.normals = new NormalAttribute(g.mesh, "");
        auto* first = new TextureCoordinatesAttribute(g.mesh, "", 0);
        auto* second = new TextureCoordinatesAttribute(g.mesh, "", 1);
        const double scale = 1.0 / side;
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
                for (Triangle* triangle :
                     {Tessellation::createTriangle(g.mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1)),
                      Tessellation::createTriangle(g.mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1))}) {
                    g.triangles.push_back(triangle);
                    const NormalizedVector3F normal =
                        j / 8 % 2 == 0 ? NormalizedVector3F(0, 0, 1) : NormalizedVector3F(0, 0.6, 0.8);
                    for (std::int32_t k = 0; k < 3; ++k) {
                        Vertex* vertex = triangle->getVertex(k);
                        const double u = vertex->position.x * scale;
                        const double v = vertex->position.y * scale;
                        g.normals->setValue(triangle, vertex, normal);
                        first->setValue(triangle, vertex, UVCoords(u + i / 16, v));
                        second->setValue(triangle, vertex, UVCoords(v, u + i / 24));
                    }
                }
        g.vertices = points.size();
        g.tracks = {{first, nullptr, nullptr}, {second, nullptr, nullptr}};
        return g;
    }();
    return built;
}

void reportWedgePeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRSS_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The wedges with fresh flaggers (two channels).
WedgeQuadricAttribute* buildGridWedges(WedgeGrid& g) {
    for (SeamTrack& track : g.tracks)
        createSeamFlaggers(track, g.mesh);
    return buildWedgeQuadrics(*g.mesh, g.normals, g.tracks);
}

void dropGridWedges(WedgeGrid& g) {
    removeWedgeQuadrics(*g.mesh);
    for (SeamTrack& track : g.tracks)
        destroySeamFlaggers(track);
}

void BuildWedgeQuadrics(benchmark::State& state) {
    WedgeGrid& g = wedgeGrid();
    double seconds = 0;
    double bytesPerVertex = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        const auto start = std::chrono::steady_clock::now();
        buildGridWedges(g);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bytesPerVertex = std::max(bytesPerVertex, double(mallinfo2().uordblks - before) / double(g.vertices));
        state.PauseTiming();
        dropGridWedges(g);
        state.ResumeTiming();
    }
    state.counters["vertices"] = double(g.vertices);
    state.counters["ns_per_corner"] =
        seconds * 1e9 / double(3 * g.triangles.size()) / double(state.iterations());
    state.counters["heap_bytes_per_vertex"] = bytesPerVertex;
    reportWedgePeakMemory(state);
}
BENCHMARK(BuildWedgeQuadrics)->Unit(benchmark::kMillisecond)->Iterations(3);

// Each triangle's plane quadric added at its three corners, the triangles
// split into one contiguous share per thread, all under one lock.
void AccumulateWedgeQuadrics(benchmark::State& state) {
    WedgeGrid& g = wedgeGrid();
    buildGridWedges(g);
    const auto threads = static_cast<std::size_t>(state.range(0));
    Core::Mutex lock;
    const std::vector<Geom::Point2> values(2);
    for (auto _ : state) {
        std::vector<std::thread> workers;
        const std::size_t share = (g.triangles.size() + threads - 1) / threads;
        for (std::size_t w = 0; w < threads; ++w)
            workers.emplace_back([&, w] {
                const std::size_t end = std::min(g.triangles.size(), (w + 1) * share);
                for (std::size_t t = w * share; t < end; ++t) {
                    Triangle* triangle = g.triangles[t];
                    const AttributeQuadric plane(
                        Quadric(triangle->getVertex(0)->position, triangle->computeNormal()),
                        triangle->area());
                    for (std::int32_t k = 0; k < 3; ++k)
                        addToWedgeQuadric(triangle, triangle->getVertex(k), plane, values, &lock);
                }
            });
        for (std::thread& worker : workers)
            worker.join();
    }
    state.counters["threads"] = double(threads);
    state.counters["corners_per_s"] = benchmark::Counter(
        double(3 * g.triangles.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
    reportWedgePeakMemory(state);
    dropGridWedges(g);
}
BENCHMARK(AccumulateWedgeQuadrics)
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
