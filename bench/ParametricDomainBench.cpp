// Face classification in the parameter plane: 10^6 random points against a
// 100 x 100 square face with 100 circular holes (each a 64-sided polyline,
// as a face keeps its loops), reported as points per second. The peer
// program classifies the same points on the same face (exact circles).

#include "CAD/Module/OrmelCAD.h"
#include "CAD/Topology/ParametricDomain.h"
#include "Core/OrmelCore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace Ormel;

CAD::ParametricDomain makeDomainWithHoles() {
    CAD::ParametricDomain domain(1e-7, 1e-7);
    domain.addPolyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            std::vector<Geom::Point2> hole;
            const double cx = 5 + 10 * i;
            const double cy = 5 + 10 * j;
            // Clockwise: the face lies outside the hole.
            for (int k = 63; k >= 0; --k) {
                const double angle = 2 * M_PI * k / 64;
                hole.push_back({cx + 3 * std::cos(angle), cy + 3 * std::sin(angle)});
            }
            domain.addPolyline(hole);
        }
    return domain;
}

std::vector<Geom::Point2> randomParameters(std::size_t count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-5, 105);
    std::vector<Geom::Point2> points(count);
    for (Geom::Point2& p : points)
        p = {coordinate(random), coordinate(random)};
    return points;
}

void classifyOnFaceWithHoles(benchmark::State& state) {
    Core::OrmelCore::instance();
    CAD::OrmelCAD::instance();
    const CAD::ParametricDomain domain = makeDomainWithHoles();
    const std::vector<Geom::Point2> points = randomParameters(1000000);
    std::size_t inside = 0;
    for (auto _ : state) {
        inside = 0;
        for (const Geom::Point2& p : points)
            inside += domain.classify(p, -1) == 0 ? 1 : 0;
        benchmark::DoNotOptimize(inside);
    }
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(points.size()), benchmark::Counter::kIsIterationInvariantRate);
    // Expected share inside: 1 - 100 pi 9 / 12100 (of the sampled square).
    state.counters["inside"] = static_cast<double>(inside);
}
BENCHMARK(classifyOnFaceWithHoles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
