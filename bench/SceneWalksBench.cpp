// Walks over a scene of 10^6 occurrences: a traversal tracking matrices,
// materials and visibility on one thread and as eight concurrent traversals,
// and the collection of the part occurrences.

#include "Core/OrmelCore.h"
#include "Core/Threads/Parallel.h"
#include "Geom/OrmelGeom.h"
#include "Material/Material.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Scene/Components/Part.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Search/OccurrenceLookups.h"
#include "Scene/Traversal/OccurrenceTraverser.h"
#include "Scene/Tree/Occurrence.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace Ormel;
using Scene::Occurrence;

// 10^6 occurrences: assemblies of ten children, a part on every leaf, a
// material, a transform or a visibility on some.
Occurrence* bigScene() {
    static Occurrence* top = nullptr;
    if (top != nullptr)
        return top;
    Geom::OrmelGeom::instance();
    Polygonal::OrmelPolygonal::instance();
    Mtl::OrmelMaterial::instance();
    Scene::OrmelScene* scene = Scene::OrmelScene::instance();
    Core::OrmelCore::instance()->resetSession(true);
    auto* material = new Mtl::Material("bench", nullptr, false);
    std::mt19937 random(1);
    top = scene->getRoot();
    std::vector<Occurrence*> level{top};
    std::int64_t count = 1;
    while (count < 1000000) {
        std::vector<Occurrence*> next;
        for (Occurrence* parent : level) {
            for (int i = 0; i < 10 && count < 1000000; ++i, ++count) {
                auto* node = new Occurrence(nullptr);
                parent->addChildUnsafe(node);
                switch (random() % 8) {
                case 0: node->setMaterial(material); break;
                case 1: node->setTransform(Geom::Matrix4::translation({1, 2, 3})); break;
                case 2: node->setVisible(Core::InheritableBool::False); break;
                default: break;
                }
                next.push_back(node);
            }
        }
        level = std::move(next);
    }
    for (Occurrence* leaf : level)
        Scene::createPart(leaf);
    return top;
}

class Tracking : public Scene::OccurrenceTraverser {
public:
    bool tracksMatrices() override { return true; }
    bool tracksMaterials() override { return true; }
    bool tracksVisibility() override { return true; }
    bool onEnterOccurrence(Occurrence*) override {
        sum += getCurrentMatrix()(0, 3) + (isCurrentVisible() ? 1 : 0) + (getCurrentMaterial() ? 1 : 0);
        return true;
    }
    double sum = 0;
};

void BM_TraverseTracking(benchmark::State& state) {
    Occurrence* top = bigScene();
    for (auto _ : state) {
        Tracking walk;
        walk.traverse(top);
        benchmark::DoNotOptimize(walk.sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_TraverseTracking)->Unit(benchmark::kMillisecond);

void BM_TraverseTrackingEightConcurrent(benchmark::State& state) {
    Occurrence* top = bigScene();
    for (auto _ : state) {
        Core::Parallel walks;
        for (int job = 0; job < 8; ++job)
            walks.run([top] {
                Tracking walk;
                walk.traverse(top);
                benchmark::DoNotOptimize(walk.sum);
            });
        walks.wait();
    }
    state.SetItemsProcessed(state.iterations() * 8000000);
}
BENCHMARK(BM_TraverseTrackingEightConcurrent)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CollectPartOccurrences(benchmark::State& state) {
    bigScene();
    for (auto _ : state) {
        std::vector<Occurrence*> parts = Scene::collectPartOccurrences({});
        benchmark::DoNotOptimize(parts.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_CollectPartOccurrences)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
