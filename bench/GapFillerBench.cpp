// Filling loops of points with the normal-guided gap filler: regular
// polygons of growing size (the allowed-diagonal table is n x n and built in
// cubic time, the reason loops above 1,024 points are refused), reported as
// loops per second with the number of corners as a counter.

#include "Polygonal/Editing/GapFiller.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace Ormel;

void fillRegularPolygon(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    std::vector<Geom::Point3> points;
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * std::acos(-1.0) * i / n;
        points.push_back({std::cos(angle), std::sin(angle), 0});
    }
    const std::vector<Geom::Point3> normals(points.size(), Geom::Point3{0, 0, 1});
    for (auto _ : state) {
        Polygonal::PointGapFillerNormal filler(points, normals);
        std::vector<Polygonal::IGapFillerNormal::Triple> triangles;
        benchmark::DoNotOptimize(filler.triangulate(triangles));
        if (static_cast<int>(triangles.size()) != n - 2)
            state.SkipWithError("loop not triangulated");
    }
    state.counters["corners"] = n;
}

BENCHMARK(fillRegularPolygon)->Arg(16)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
