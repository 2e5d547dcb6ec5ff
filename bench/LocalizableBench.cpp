// Composite figures: 10^4 nearest-ray queries through a composite of 10^5
// box parts (built on the first query, outside the timing), on one and on all
// threads, beside the brute-force scan of the parts for the same rays; and
// the same query through instances placed by transformed localizables.

#include "BenchBoxes.h"
#include "Geom/AABB.h"
#include "Geom/Matrix4.h"
#include "Geom/MetaLocalizable.h"
#include "Geom/Ray.h"
#include "Geom/TransformedLocalizable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace Ormel::Geom;

using Ormel::Bench::BoxLeaf;

class Composite : public MetaLocalizable {
public:
    void getParts(std::vector<Localizable*>& out) const override {
        out.insert(out.end(), parts.begin(), parts.end());
    }
    bool isComposite() const override { return true; }
    std::vector<Localizable*> parts;
};

constexpr int partCount = 100000;
constexpr int queryCount = 10000;

struct Scene {
    std::vector<std::unique_ptr<BoxLeaf>> boxes;
    Composite composite;
    std::vector<Ray> rays;

    Scene() {
        boxes = Ormel::Bench::makeBoxes(partCount, 1);
        for (const auto& box : boxes)
            composite.parts.push_back(box.get());
        std::mt19937 random(2);
        std::uniform_real_distribution<double> position(0, 1000);
        std::normal_distribution<double> direction;
        for (int i = 0; i < queryCount; ++i)
            rays.push_back({Point3(position(random), position(random), position(random)),
                            Point3(direction(random), direction(random), direction(random)).normalized()});
        composite.buildPartitioning();
    }
};

Scene& scene() {
    static Scene* shared = new Scene();
    return *shared;
}

// Each thread runs its share of the 10^4 rays per iteration.
void BM_CompositeNearestRay(benchmark::State& state) {
    Scene& s = scene();
    const int threads = state.threads();
    for (auto _ : state)
        for (int i = state.thread_index(); i < queryCount; i += threads) {
            double best = 1e12;
            benchmark::DoNotOptimize(s.composite.findNearestRayHit(s.rays[i], best, nullptr, 1e-12, nullptr));
        }
    state.SetItemsProcessed(state.iterations() * (queryCount / threads));
}
BENCHMARK(BM_CompositeNearestRay)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Threads(1)
    ->Threads(static_cast<int>(std::thread::hardware_concurrency()))
    ->UseRealTime();

// The reference: every part tested for 200 of the rays; the composite's
// answers for the same rays are compared and their differences counted.
void BM_BruteForceNearestRay(benchmark::State& state) {
    Scene& s = scene();
    int mismatches = 0;
    for (auto _ : state)
        for (int i = 0; i < 200; ++i) {
            double best = 1e12;
            for (const auto& box : s.boxes) {
                double t = 0;
                if (box->intersectRay(s.rays[i], &t, 1e-12, nullptr) && t < best)
                    best = t;
            }
            benchmark::DoNotOptimize(best);
            state.PauseTiming();
            double found = 1e12;
            s.composite.findNearestRayHit(s.rays[i], found, nullptr, 1e-12, nullptr);
            if (found != best)
                ++mismatches;
            state.ResumeTiming();
        }
    state.SetItemsProcessed(state.iterations() * 200);
    state.counters["mismatches"] = mismatches;
}
BENCHMARK(BM_BruteForceNearestRay)->Unit(benchmark::kMillisecond)->Iterations(1);

// 1000 instances, placed by their own matrices across the same space, of
// one composite of 100 boxes within 20 units.
void BM_InstancedNearestRay(benchmark::State& state) {
    static Scene& s = scene();
    static std::vector<std::unique_ptr<BoxLeaf>>* small = [] {
        auto* boxes = new std::vector<std::unique_ptr<BoxLeaf>>();
        std::mt19937 random(4);
        std::uniform_real_distribution<double> position(0, 20);
        std::uniform_real_distribution<double> size(0.01, 2);
        for (int i = 0; i < 100; ++i) {
            const Point3 low(position(random), position(random), position(random));
            boxes->push_back(
                std::make_unique<BoxLeaf>(AABB(low, low + Point3(size(random), size(random), size(random)))));
        }
        return boxes;
    }();
    static Composite* part = [] {
        auto* c = new Composite();
        for (const auto& box : *small)
            c->parts.push_back(box.get());
        return c;
    }();
    static Composite* instances = [] {
        auto* c = new Composite();
        std::mt19937 random(5);
        std::uniform_real_distribution<double> offset(0, 1000);
        for (int i = 0; i < 1000; ++i)
            c->parts.push_back(new TransformedLocalizable(
                Matrix4::translation({offset(random), offset(random), offset(random)}) *
                    Matrix4::rotation(offset(random), {0, 0, 1}),
                part));
        c->buildPartitioningDeep();
        return c;
    }();
    const int threads = state.threads();
    for (auto _ : state)
        for (int i = state.thread_index(); i < queryCount; i += threads) {
            double best = 1e12;
            benchmark::DoNotOptimize(instances->findNearestRayHit(s.rays[i], best, nullptr, 1e-12, nullptr));
        }
    state.SetItemsProcessed(state.iterations() * (queryCount / threads));
}
BENCHMARK(BM_InstancedNearestRay)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Threads(1)
    ->Threads(static_cast<int>(std::thread::hardware_concurrency()))
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
