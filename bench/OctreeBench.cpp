// Octree figures: building over 10^6 boxes, nearest and first-hit ray queries
// over that index on one and on all threads, and resident memory across
// insert/remove cycles.

#include "BenchBoxes.h"
#include "Geom/AABB.h"
#include "Geom/Localizable.h"
#include "Geom/Octree.h"
#include "Geom/Ray.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace Ormel::Geom;

using Ormel::Bench::BoxLeaf;
using Ormel::Bench::makeBoxes;

std::vector<Localizable*> pointers(const std::vector<std::unique_ptr<BoxLeaf>>& boxes) {
    std::vector<Localizable*> out;
    out.reserve(boxes.size());
    for (const auto& box : boxes)
        out.push_back(box.get());
    return out;
}

long residentKilobytes() {
    std::ifstream status("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    status >> pages >> resident;
    return resident * 4;
}

constexpr int boxCount = 1000000;

struct SharedIndex {
    std::vector<std::unique_ptr<BoxLeaf>> boxes = makeBoxes(boxCount, 1);
    Octree octree{pointers(boxes), 8, 10};
};

SharedIndex& sharedIndex() {
    static SharedIndex* index = new SharedIndex();
    return *index;
}

void BM_Build(benchmark::State& state) {
    auto boxes = makeBoxes(boxCount, 2);
    const auto list = pointers(boxes);
    for (auto _ : state) {
        Octree octree(list, 8, 10);
        benchmark::DoNotOptimize(octree.getRootBox());
        state.PauseTiming();
        octree.clear(false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * boxCount);
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond)->Iterations(2);

// Each thread runs its share of 10^5 queries per iteration.
void BM_Nearest(benchmark::State& state) {
    Octree& octree = sharedIndex().octree;
    const int queries = 100000 / state.threads();
    std::mt19937 random(static_cast<unsigned>(state.thread_index()) + 7);
    std::uniform_real_distribution<double> c(0, 1000);
    for (auto _ : state)
        for (int i = 0; i < queries; ++i) {
            const Point3 p(c(random), c(random), c(random));
            benchmark::DoNotOptimize(octree.findNearest(p, nullptr, nullptr, nullptr, nullptr));
        }
    state.SetItemsProcessed(state.iterations() * queries);
}
BENCHMARK(BM_Nearest)->Unit(benchmark::kMillisecond)->Iterations(1)->Threads(1)->Threads(
    static_cast<int>(std::thread::hardware_concurrency()))->UseRealTime();

void BM_FirstAlongRay(benchmark::State& state) {
    Octree& octree = sharedIndex().octree;
    const int queries = 100000 / state.threads();
    std::mt19937 random(static_cast<unsigned>(state.thread_index()) + 11);
    std::uniform_real_distribution<double> c(0, 1000);
    std::normal_distribution<double> n;
    for (auto _ : state)
        for (int i = 0; i < queries; ++i) {
            const Ray ray{Point3(c(random), c(random), c(random)), Point3(n(random), n(random), n(random))};
            double distance = 0;
            benchmark::DoNotOptimize(octree.findFirstAlongRay(ray, nullptr, &distance, 1e-9, nullptr));
        }
    state.SetItemsProcessed(state.iterations() * queries);
}
BENCHMARK(BM_FirstAlongRay)->Unit(benchmark::kMillisecond)->Iterations(1)->Threads(1)->Threads(
    static_cast<int>(std::thread::hardware_concurrency()))->UseRealTime();

// Resident memory after each of ten cycles of inserting and removing 10^5
// boxes: the list nodes come back from the pools, so it stays flat.
void BM_InsertRemoveCycles(benchmark::State& state) {
    auto boxes = makeBoxes(100000, 3);
    Octree octree({}, 8, 10);
    long first = 0;
    long last = 0;
    for (auto _ : state) {
        for (int cycle = 0; cycle < 10; ++cycle) {
            for (const auto& box : boxes)
                octree.insert(box.get());
            for (const auto& box : boxes)
                octree.remove(box.get());
            last = residentKilobytes();
            if (cycle == 0)
                first = last;
        }
    }
    state.counters["rss_after_first_cycle_kB"] = static_cast<double>(first);
    state.counters["rss_after_last_cycle_kB"] = static_cast<double>(last);
}
BENCHMARK(BM_InsertRemoveCycles)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
