// The mesh clean-up tools on meshes of about one million triangles (time and
// the process's peak resident memory): orientation of an inward torus, one
// pass of edge swapping towards equilateral triangles on a wavy grid,
// requadification of a grid split along random diagonals, and the building
// of UV islands. The orientation's CGAL peer (Polygon_mesh_processing::orient
// on the same torus) is bench/peers/MeshOrientCGALPeerBench.cpp.

#include "TorusGrid.h"

#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/EdgeSwaps/EdgeSwapper.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/Orientation/PolygonOrienter.h"
#include "Polygonal/Requadify/Requadifier.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/UVIslands/UVIsland.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <random>

namespace {

using namespace Ormel;
using Polygonal::Tessellation;

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void reportMemory(benchmark::State& state, double before, std::size_t triangles) {
    state.counters["triangles"] = double(triangles);
    state.counters["peakRSS_MB"] = peakResidentMegabytes();
    state.counters["peakGrowth_MB"] = peakResidentMegabytes() - before;
}

Tessellation* torus(bool inward) {
    Polygonal::OrmelPolygonal::instance();
    const Bench::TorusGrid grid;
    auto* mesh = new Tessellation();
    std::vector<Polygonal::Vertex*> vertices;
    for (std::size_t i = 0; i < grid.positions.size() / 3; ++i)
        vertices.push_back(Tessellation::createVertex(
            mesh, {grid.positions[3 * i], grid.positions[3 * i + 1], grid.positions[3 * i + 2]}));
    for (std::size_t t = 0; t < grid.triangleCount(); ++t) {
        Polygonal::Vertex* a = vertices[std::size_t(grid.triangles[3 * t])];
        Polygonal::Vertex* b = vertices[std::size_t(grid.triangles[3 * t + 1])];
        Polygonal::Vertex* c = vertices[std::size_t(grid.triangles[3 * t + 2])];
        if (inward)
            Tessellation::createTriangle(mesh, a, c, b);
        else
            Tessellation::createTriangle(mesh, a, b, c);
    }
    return mesh;
}

// side x side squares, each split along a random diagonal; z waves gently.
Tessellation* grid(int side, bool wavy, unsigned seed) {
    Polygonal::OrmelPolygonal::instance();
    std::mt19937 random(seed);
    auto* mesh = new Tessellation();
    std::vector<Polygonal::Vertex*> v;
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i)
            v.push_back(Tessellation::createVertex(
                mesh, {double(i), double(j), wavy ? 3 * std::sin(i * 0.05) * std::cos(j * 0.07) : 0.0}));
    auto at = [&](int i, int j) { return v[std::size_t(j * (side + 1) + i)]; };
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            Polygonal::Vertex *a = at(i, j), *b = at(i + 1, j), *c = at(i + 1, j + 1), *d = at(i, j + 1);
            if (random() % 2 == 0) {
                Tessellation::createTriangle(mesh, a, b, c);
                Tessellation::createTriangle(mesh, a, c, d);
            } else {
                Tessellation::createTriangle(mesh, a, b, d);
                Tessellation::createTriangle(mesh, b, c, d);
            }
        }
    return mesh;
}

void OrientInwardTorus(benchmark::State& state) {
    static Tessellation* const mesh = torus(true);
    const double before = peakResidentMegabytes();
    for (auto _ : state) {
        Polygonal::PolygonOrienter(*mesh).orient(Polygonal::PolygonOrienter::ExteriorOnly, false);
        state.PauseTiming();
        // Inward again for the next round.
        for (Polygonal::Polygon* p = mesh->getPolygons().first(); p != nullptr; p = p->getNext())
            p->invertOrientation(true);
        state.ResumeTiming();
    }
    reportMemory(state, before, std::size_t(mesh->triangleCount()));
}
BENCHMARK(OrientInwardTorus)->Unit(benchmark::kMillisecond)->Iterations(3);

void EquilateralizeOnePass(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Tessellation* mesh = grid(int(state.range(0)), true, 5);
        const double before = peakResidentMegabytes();
        state.ResumeTiming();
        Polygonal::EdgeSwapper(*mesh).run(1);
        state.PauseTiming();
        reportMemory(state, before, std::size_t(mesh->triangleCount()));
        mesh->destroyIfRequested(Core::Entity::deletion);
        state.ResumeTiming();
    }
}
BENCHMARK(EquilateralizeOnePass)->Arg(707)->Unit(benchmark::kMillisecond)->Iterations(1);

void Requadify(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Tessellation* mesh = grid(int(state.range(0)), false, 7);
        const double before = peakResidentMegabytes();
        state.ResumeTiming();
        Polygonal::Requadifier(*mesh, true).run();
        state.PauseTiming();
        state.counters["quadrangles"] = double(mesh->quadrangleCount());
        reportMemory(state, before, std::size_t(2 * state.range(0) * state.range(0)));
        mesh->destroyIfRequested(Core::Entity::deletion);
        state.ResumeTiming();
    }
}
BENCHMARK(Requadify)->Arg(100)->Arg(224)->Arg(707)->Unit(benchmark::kMillisecond)->Iterations(1);

void BuildUVIslands(benchmark::State& state) {
    // One island per 10 x 10 block of squares.
    static Tessellation* const mesh = [] {
        Tessellation* made = grid(707, false, 9);
        auto* uv = new Polygonal::TextureCoordinatesAttribute(made, "", 0);
        for (Polygonal::Polygon* p = made->getPolygons().first(); p != nullptr; p = p->getNext()) {
            const Geom::Point3 centre = p->centroid();
            const double blockX = std::floor(centre.x / 10) * 10, blockY = std::floor(centre.y / 10) * 10;
            for (std::int32_t k = 0; k < 3; ++k) {
                const Geom::Point3& q = p->getVertex(k)->position;
                uv->setValue(p, p->getVertex(k),
                             Polygonal::UVCoords(q.x - blockX + 2 * blockX, q.y - blockY + 2 * blockY));
            }
        }
        return made;
    }();
    auto* uv = Polygonal::findTextureCoordinates(*mesh, 0);
    const double before = peakResidentMegabytes();
    std::size_t islands = 0;
    for (auto _ : state) {
        const std::vector<Polygonal::UVIsland> built = Polygonal::UVIslandSet(uv, Geom::Matrix4()).buildIslands();
        islands = built.size();
        benchmark::DoNotOptimize(islands);
    }
    state.counters["islands"] = double(islands);
    reportMemory(state, before, std::size_t(mesh->triangleCount()));
}
BENCHMARK(BuildUVIslands)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
