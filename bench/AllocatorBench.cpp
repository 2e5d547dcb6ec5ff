// Pooled allocation against the general heap for small objects.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Core/Memory/Allocator.h"

namespace {

// A small object of the kind the engine pools (a mesh vertex, a list node).
struct Small {
    double position[3];
    void* link;
};

class PooledSmall {
public:
    double position[3] = {};
    void* link = nullptr;
    ORMEL_POOLED_ALLOCATION(PooledSmall)
};

// One object allocated and released over and over.
void HeapChurn(benchmark::State& state) {
    for (auto _ : state) {
        auto* object = new Small();
        benchmark::DoNotOptimize(object);
        delete object;
    }
}
BENCHMARK(HeapChurn);

void PoolChurn(benchmark::State& state) {
    for (auto _ : state) {
        auto* object = new PooledSmall();
        benchmark::DoNotOptimize(object);
        delete object;
    }
}
BENCHMARK(PoolChurn);

// N allocations, then N releases, in allocation order.
template <typename T> void batch(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<T*> objects(count);
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i)
            objects[i] = new T();
        benchmark::DoNotOptimize(objects.data());
        for (std::size_t i = 0; i < count; ++i)
            delete objects[i];
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void HeapBatch(benchmark::State& state) {
    batch<Small>(state);
}
BENCHMARK(HeapBatch)->Arg(1000)->Arg(100000);

void PoolBatch(benchmark::State& state) {
    batch<PooledSmall>(state);
}
BENCHMARK(PoolBatch)->Arg(1000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
