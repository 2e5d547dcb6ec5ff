// Animations at scale: one animation moving 10,000 occurrences (translation
// and rotation keys), applied at 1,000 successive times (the time reported
// is per applied time); and the baking of the leaf of a 10-level hierarchy
// whose every level is animated, sampled every 10 ms over 10 s.

#include <benchmark/benchmark.h>

#include "Core/OrmelCore.h"
#include "Geom/OrmelGeom.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Scene/Animation/Animation.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/Occurrence.h"

namespace {

using namespace Ormel;
using Scene::AnimationTime;
using Scene::Occurrence;

Scene::OrmelScene* startAnimationScene() {
    Geom::OrmelGeom::instance();
    Polygonal::OrmelPolygonal::instance();
    Mtl::OrmelMaterial::instance();
    Scene::OrmelScene* scene = Scene::OrmelScene::instance();
    Core::OrmelCore::instance()->resetSession(true);
    return scene;
}

// Keys every second over 10 s on translation X and rotation Z.
void keyMotion(Scene::Animation* animation, Occurrence* occurrence, double phase) {
    auto* binder = dynamic_cast<Scene::AnimPropertyBinderMatrix4*>(
        animation->getOrCreateBinder(occurrence, "Transform"));
    Scene::AnimChannelMatrix4* channel = binder->getMatrixChannel();
    for (AnimationTime t = 0; t <= 10000; t += 1000) {
        channel->getTranslation()->getX()->addKeyframe(t, phase + static_cast<double>(t) / 1000);
        channel->getRotation()->getZ()->addKeyframe(t, phase * 0.01 + static_cast<double>(t) / 5000);
    }
}

void BM_ApplyAnimationOf10000Occurrences(benchmark::State& state) {
    Scene::OrmelScene* scene = startAnimationScene();
    Scene::Animation* animation = Scene::AnimationLibrary::scene().createAnimation("Crowd", "");
    for (int i = 0; i < 10000; ++i) {
        auto* occurrence = new Occurrence("Walker", nullptr);
        scene->getRoot()->addChildUnsafe(occurrence);
        keyMotion(animation, occurrence, i);
    }
    for (auto _ : state) {
        for (AnimationTime step = 0; step < 1000; ++step)
            animation->applyAtTime(step * 10);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["seconds_per_step"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 1000,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
    Core::OrmelCore::instance()->resetSession(true);
}
BENCHMARK(BM_ApplyAnimationOf10000Occurrences)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BakeTenLevelHierarchy(benchmark::State& state) {
    Scene::OrmelScene* scene = startAnimationScene();
    Scene::Animation* animation = Scene::AnimationLibrary::scene().createAnimation("Arm", "");
    Occurrence* parent = scene->getRoot();
    Occurrence* leaf = nullptr;
    for (int level = 0; level < 10; ++level) {
        leaf = new Occurrence("Joint", nullptr);
        parent->addChildUnsafe(leaf);
        keyMotion(animation, leaf, level);
        parent = leaf;
    }
    for (auto _ : state)
        animation->bake(leaf, 10, nullptr);
    state.SetItemsProcessed(state.iterations() * 1001);
    Core::OrmelCore::instance()->resetSession(true);
}
BENCHMARK(BM_BakeTenLevelHierarchy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
