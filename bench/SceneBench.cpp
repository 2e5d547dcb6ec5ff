// The scene graph at scale: 10^6 occurrences, flat under 10^3 assemblies or
// one chain 10^6 deep, created, saved, loaded (on one thread and on every
// core) and destroyed. Peak memory is the process's maximum resident size
// after the runs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "Core/OrmelCore.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/System/SystemInfo.h"
#include "Geom/OrmelGeom.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/Occurrence.h"

namespace {

using namespace Ormel;
using Scene::Occurrence;

constexpr int occurrenceCount = 1'000'000;
constexpr int assemblyCount = 1'000;

enum Shape { Flat = 0, Chain = 1 };

Scene::OrmelScene* startScene() {
    Geom::OrmelGeom::instance();
    Polygonal::OrmelPolygonal::instance();
    Mtl::OrmelMaterial::instance();
    return Scene::OrmelScene::instance();
}

void resetSession() {
    startScene();
    Core::OrmelCore::instance()->resetSession(true);
}

void build(Shape shape) {
    Occurrence* root = startScene()->getRoot();
    if (shape == Flat) {
        for (int a = 0; a < assemblyCount; ++a) {
            auto* assembly = new Occurrence("Assembly", nullptr);
            root->addChildUnsafe(assembly);
            for (int i = 1; i < occurrenceCount / assemblyCount; ++i)
                assembly->addChildUnsafe(new Occurrence("Leaf", nullptr));
        }
        return;
    }
    Occurrence* last = root;
    for (int i = 0; i < occurrenceCount; ++i) {
        auto* next = new Occurrence("Link", nullptr);
        last->addChildUnsafe(next);
        last = next;
    }
}

void destroyAll() {
    Occurrence* root = startScene()->getRoot();
    while (Occurrence* child = root->getFirstChild())
        child->destroyIfRequested(Core::Entity::deletion);
}

std::string benchPath() {
    return "/tmp/ormel-scene-bench-" + std::to_string(static_cast<long>(getpid())) + ".olm";
}

void setThreads(int threads) {
    Core::OrmelCore::instance()->getProperty("ThreadCount").setValueAsString(std::to_string(threads), true, false);
}

void reportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRSS_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_SceneCreate(benchmark::State& state) {
    const auto shape = static_cast<Shape>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        resetSession();
        state.ResumeTiming();
        build(shape);
    }
    state.SetItemsProcessed(state.iterations() * occurrenceCount);
    reportPeakMemory(state);
    resetSession();
}

void BM_SceneDestroy(benchmark::State& state) {
    const auto shape = static_cast<Shape>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        resetSession();
        build(shape);
        state.ResumeTiming();
        destroyAll();
    }
    state.SetItemsProcessed(state.iterations() * occurrenceCount);
    reportPeakMemory(state);
}

void BM_SceneSave(benchmark::State& state) {
    const auto shape = static_cast<Shape>(state.range(0));
    setThreads(static_cast<int>(state.range(1)));
    resetSession();
    build(shape);
    const std::string path = benchPath();
    for (auto _ : state)
        Core::OrmelFile(path).save();
    state.SetItemsProcessed(state.iterations() * occurrenceCount);
    reportPeakMemory(state);
    std::remove(path.c_str());
    resetSession();
}

void BM_SceneLoad(benchmark::State& state) {
    const auto shape = static_cast<Shape>(state.range(0));
    setThreads(static_cast<int>(state.range(1)));
    resetSession();
    build(shape);
    const std::string path = benchPath();
    Core::OrmelFile(path).save();
    for (auto _ : state)
        Core::OrmelFile(path).load();
    state.SetItemsProcessed(state.iterations() * occurrenceCount);
    reportPeakMemory(state);
    std::remove(path.c_str());
    resetSession();
}

const int allCores = static_cast<int>(Core::getProcessorCount());

BENCHMARK(BM_SceneCreate)->Arg(Flat)->Arg(Chain)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneDestroy)->Arg(Flat)->Arg(Chain)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneSave)
    ->Args({Flat, 1})->Args({Flat, allCores})->Args({Chain, 1})->Args({Chain, allCores})
    ->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneLoad)
    ->Args({Flat, 1})->Args({Flat, allCores})->Args({Chain, 1})->Args({Chain, allCores})
    ->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
