// The worker pool from one thread to all cores: a parallel loop over 10^7
// small items, recursive job groups, and the cost of one tiny job.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Core/Threads/Parallel.h"
#include "Core/System/SystemInfo.h"

using namespace Ormel::Core;

namespace {

constexpr int64_t ITEMS = 10'000'000;

// A little arithmetic per item, so that the loop is not memory-bound only.
inline double work(int64_t i) {
    const double x = static_cast<double>(i);
    return std::sqrt(x) * 0.5 + x * 1e-9;
}

void setThreads(benchmark::State& state) {
    Parallel::Pool::setThreadCount(static_cast<int32_t>(state.range(0)));
}

// Each chunk writes its own slice; the default split (1,024 chunks) does not
// depend on the number of workers.
void ParallelForSmallItems(benchmark::State& state) {
    setThreads(state);
    std::vector<double> output(static_cast<std::size_t>(ITEMS));
    for (auto _ : state) {
        Parallel group;
        group.runRange(0, ITEMS, [&](int64_t first, int64_t last) {
            for (int64_t i = first; i < last; ++i)
                output[static_cast<std::size_t>(i)] = work(i);
        });
        group.wait();
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ITEMS);
}

// Three levels of 16 groups; each of the 4,096 leaves does 2,000 items.
void RecursiveJobs(benchmark::State& state) {
    setThreads(state);
    constexpr int WIDTH = 16;
    constexpr int64_t LEAF_ITEMS = 2000;
    for (auto _ : state) {
        std::atomic<int64_t> total{0};
        {
            Parallel outer;
            for (int i = 0; i < WIDTH; ++i) {
                outer.run([&] {
                    Parallel middle;
                    for (int j = 0; j < WIDTH; ++j) {
                        middle.run([&] {
                            Parallel inner;
                            for (int k = 0; k < WIDTH; ++k) {
                                inner.run([&] {
                                    double sum = 0.0;
                                    for (int64_t n = 0; n < LEAF_ITEMS; ++n)
                                        sum += work(n);
                                    total.fetch_add(static_cast<int64_t>(sum), std::memory_order_relaxed);
                                });
                            }
                        });
                    }
                });
            }
        }
        benchmark::DoNotOptimize(total.load());
    }
    state.SetItemsProcessed(state.iterations() * WIDTH * WIDTH * WIDTH);
}

// Submission, queueing and waiting for 10,000 empty jobs.
void EmptyJobs(benchmark::State& state) {
    setThreads(state);
    constexpr int JOBS = 10'000;
    for (auto _ : state) {
        Parallel group;
        for (int i = 0; i < JOBS; ++i)
            group.run([] {});
        group.wait();
    }
    state.SetItemsProcessed(state.iterations() * JOBS);
}

void threadCounts(benchmark::internal::Benchmark* benchmark) {
    const int cores = static_cast<int>(getProcessorCount());
    for (int threads = 1; threads < cores; threads *= 2)
        benchmark->Arg(threads);
    benchmark->Arg(cores);
}

} // namespace

BENCHMARK(ParallelForSmallItems)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RecursiveJobs)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EmptyJobs)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
