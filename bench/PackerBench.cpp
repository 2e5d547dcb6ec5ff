// Rectangle packing of large random sets (the bounding rectangles of a big
// model's face domains), with the fill ratio of the packed region.

#include "Geom/RectanglePacker.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using namespace Ormel::Geom;

void BM_PackRandomRectangles(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const double spacing = static_cast<double>(state.range(1)) / 100;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> side(1, 10);
    std::vector<double> widths(count), heights(count);
    double cellArea = 0;
    for (std::size_t i = 0; i < count; ++i) {
        widths[i] = side(random);
        heights[i] = side(random);
        cellArea += (widths[i] + spacing) * (heights[i] + spacing);
    }
    double fill = 0;
    for (auto _ : state) {
        AABRPacker packer;
        const std::vector<AABR> placed = packer.pack(widths, heights, spacing);
        benchmark::DoNotOptimize(placed.data());
        fill = cellArea / (packer.getExtentX() * packer.getExtentY());
    }
    state.counters["fill"] = fill;
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_PackRandomRectangles)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 10})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
