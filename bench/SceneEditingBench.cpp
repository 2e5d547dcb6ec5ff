// Scene-wide edits at scale: deleting 10^4 and 10^5 occurrences with the
// occurrence destroyer, ancestor first (one chain of assemblies, each
// followed by its descendants) and leaf first; merging 10^4 parts of 10^3
// triangles; compressing and raking 10^5 occurrences. The tree is rebuilt
// outside the timed region for every iteration.

#include <benchmark/benchmark.h>

#include "Core/OrmelCore.h"
#include "Geom/OrmelGeom.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Scene/Components/Part.h"
#include "Scene/Destroyers/OccurrencesDestroyer.h"
#include "Scene/Editing/TreeRestructuring.h"
#include "Scene/Merging/PartsMerger.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Shapes/Shape.h"
#include "Scene/Tree/Occurrence.h"

#include <algorithm>

namespace {

using namespace Ormel;
using Scene::Occurrence;

Scene::OrmelScene* startEditingScene() {
    Geom::OrmelGeom::instance();
    Polygonal::OrmelPolygonal::instance();
    Mtl::OrmelMaterial::instance();
    Scene::OrmelScene* scene = Scene::OrmelScene::instance();
    Core::OrmelCore::instance()->resetSession(true);
    return scene;
}

// Groups of ten: an assembly with nine leaves, each group below the
// previous assembly (a deep chain of groups).
std::vector<Occurrence*> chainOfGroups(Occurrence* top, std::int64_t count) {
    std::vector<Occurrence*> all;
    Occurrence* parent = top;
    while (static_cast<std::int64_t>(all.size()) < count) {
        auto* assembly = new Occurrence("assembly", nullptr);
        parent->addChildUnsafe(assembly);
        all.push_back(assembly);
        for (int leaf = 0; leaf < 9 && static_cast<std::int64_t>(all.size()) < count; ++leaf) {
            auto* node = new Occurrence("leaf", nullptr);
            assembly->addChildUnsafe(node);
            all.push_back(node);
        }
        parent = assembly;
    }
    return all;
}

void BM_DestroyOccurrences(benchmark::State& state) {
    Scene::OrmelScene* scene = startEditingScene();
    const bool leafFirst = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Occurrence*> list = chainOfGroups(scene->getRoot(), state.range(0));
        if (leafFirst)
            std::reverse(list.begin(), list.end());
        state.ResumeTiming();
        Scene::OccurrencesDestroyer destroyer(list);
        destroyer.run();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Core::OrmelCore::instance()->resetSession(true);
}
BENCHMARK(BM_DestroyOccurrences)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"occurrences", "leafFirst"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

Polygonal::StaticMesh* gridOfTriangles(int triangles, double offset) {
    auto* mesh = new Polygonal::StaticMesh();
    auto& vertices = mesh->editVertices();
    auto& faces = mesh->editTriangles();
    for (int i = 0; i < triangles; ++i) {
        const auto base = static_cast<std::int32_t>(vertices.size());
        vertices.push_back({offset + i, 0, 0});
        vertices.push_back({offset + i + 1, 0, 0});
        vertices.push_back({offset + i, 1, 0});
        faces.push_back({base, base + 1, base + 2});
    }
    return mesh;
}

void BM_PartsMerger(benchmark::State& state) {
    Scene::OrmelScene* scene = startEditingScene();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Occurrence*> parts;
        for (int i = 0; i < state.range(0); ++i) {
            auto* occurrence = new Occurrence("part", nullptr);
            scene->getRoot()->addChildUnsafe(occurrence);
            new Scene::TessellatedShape(Scene::createPart(occurrence), gridOfTriangles(1000, i));
            parts.push_back(occurrence);
        }
        state.ResumeTiming();
        Scene::PartsMerger merger(parts, false, true, Scene::MergeHiddenPartsMode::MergeSeparately);
        benchmark::DoNotOptimize(merger.mergedOccurrences().size());
        state.PauseTiming();
        Core::OrmelCore::instance()->resetSession(true);
        scene = Scene::OrmelScene::instance();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PartsMerger)->Arg(10000)->ArgName("parts")->Unit(benchmark::kMillisecond)->Iterations(1);

// 10^5 occurrences: single-child chains of three assemblies over each part.
void buildChains(Occurrence* top, int parts) {
    for (int i = 0; i < parts; ++i) {
        Occurrence* parent = top;
        for (int level = 0; level < 3; ++level) {
            auto* assembly = new Occurrence("assembly", nullptr);
            parent->addChildUnsafe(assembly);
            parent = assembly;
        }
        auto* part = new Occurrence("part", nullptr);
        parent->addChildUnsafe(part);
        Scene::createPart(part);
    }
}

void BM_CompressAndRake(benchmark::State& state) {
    Scene::OrmelScene* scene = startEditingScene();
    const bool raking = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto* top = new Occurrence("top", nullptr);
        scene->getRoot()->addChildUnsafe(top);
        buildChains(top, 25000);
        state.ResumeTiming();
        if (raking)
            Scene::rake(top, false);
        else
            Scene::compress(top);
        state.PauseTiming();
        Core::OrmelCore::instance()->resetSession(true);
        scene = Scene::OrmelScene::instance();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_CompressAndRake)->Arg(0)->Arg(1)->ArgName("rake")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
