// CAD surfaces: 10^5 nearest-point projections and 10^5 evaluations with
// all second derivatives on a bicubic 20 × 20 NURBS patch, on 1 and 8
// threads sharing the one surface (items per second). The projections'
// worst excess over a brute-force minimum is reported on a subset.

#include "CAD/BSpline/BSplineToolkit.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/Surfaces/NURBSSurface.h"
#include "Core/OrmelCore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace Ormel;
using Geom::Point3;

constexpr int patchPoles = 20;
constexpr std::size_t surfaceQueries = 100000;

void startSurfaceEngine() {
    Core::OrmelCore::instance();
    CAD::OrmelCAD::instance();
}

// Poles on a wavy height field over [0, 19]², uniform clamped knots.
CAD::NURBSSurface* makePatch() {
    CAD::Grid<Point3> points{{}, patchPoles, patchPoles};
    for (int i = 0; i < patchPoles; ++i)
        for (int j = 0; j < patchPoles; ++j)
            points.values.push_back({double(i), double(j), 2 * std::sin(i * 0.6) * std::cos(j * 0.45)});
    const std::vector<double> knots = CAD::makeUniformClampedKnots(3, patchPoles, 0, 1);
    return new CAD::NURBSSurface(3, 3, knots, knots, points, {});
}

std::vector<Point3> randomTargets(std::size_t count) {
    std::mt19937 random(56);
    std::uniform_real_distribution<double> x(-1, 20), z(-3, 3);
    std::vector<Point3> targets;
    for (std::size_t i = 0; i < count; ++i)
        targets.push_back({x(random), x(random), z(random)});
    return targets;
}

// Runs `work(index)` for every index, split over `threads` threads.
template <class Work>
void runSplit(int threads, std::size_t count, const Work& work) {
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (std::size_t i = static_cast<std::size_t>(t); i < count; i += static_cast<std::size_t>(threads))
                work(i);
        });
    for (std::thread& thread : pool)
        thread.join();
}

double bruteForceSurfaceDistance(const CAD::Surface& surface, const Point3& target) {
    double best = 1e300;
    for (int i = 0; i <= 400; ++i)
        for (int j = 0; j <= 400; ++j)
            best = std::min(best, surface.evaluate({i / 400.0, j / 400.0}).distance(target));
    return best;
}

void BM_ProjectOnBicubicPatch(benchmark::State& state) {
    startSurfaceEngine();
    CAD::NURBSSurface* patch = makePatch();
    const std::vector<Point3> targets = randomTargets(surfaceQueries);
    std::vector<Point3> found(targets.size());
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state)
        runSplit(threads, targets.size(), [&](std::size_t i) { patch->projectPoint(targets[i], 1e-6, &found[i]); });
    double worst = 0;
    for (std::size_t i = 0; i < targets.size(); i += targets.size() / 50)
        worst = std::max(worst, found[i].distance(targets[i]) - bruteForceSurfaceDistance(*patch, targets[i]));
    state.counters["worstExcess"] = worst;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * targets.size()));
    CAD::destroyEntity(patch);
}
BENCHMARK(BM_ProjectOnBicubicPatch)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_EvaluateD2OnBicubicPatch(benchmark::State& state) {
    startSurfaceEngine();
    CAD::NURBSSurface* patch = makePatch();
    std::vector<Geom::Point2> parameters;
    std::mt19937 random(57);
    std::uniform_real_distribution<double> unit(0, 1);
    for (std::size_t i = 0; i < surfaceQueries; ++i)
        parameters.push_back({unit(random), unit(random)});
    std::vector<Point3> sums(8);
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state)
        runSplit(threads, parameters.size(), [&](std::size_t i) {
            Point3 du, dv, duu, dvv, duv;
            const Point3 p = patch->evaluate(parameters[i], &du, &dv, &duu, &dvv, &duv);
            benchmark::DoNotOptimize(p + du + dv + duu + dvv + duv);
        });
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * parameters.size()));
    CAD::destroyEntity(patch);
}
BENCHMARK(BM_EvaluateD2OnBicubicPatch)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
