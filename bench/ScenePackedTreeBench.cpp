// The packed tree through the scene entries at scale: getCompleteTree of a
// generated tree of 10^6 occurrences (10^3 assemblies of 999 parts, every
// tenth with its own transform) and createCompleteTree of that table into an
// emptied root. Time per call, and how far the resident memory peaks above
// what was held before the calls (VmHWM, reset through clear_refs).
// Argument 1: the journal on, as in a script run (console muted); 0: off.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "Core/Logging/InterfaceLogger.h"
#include "Core/Logging/Logger.h"
#include "Core/OrmelCore.h"
#include "Geom/Matrix4.h"
#include "Geom/OrmelGeom.h"
#include "Glue/SceneI.h"
#include "Material/OrmelMaterial.h"
#include "Polygonal/Module/OrmelPolygonal.h"
#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/Occurrence.h"

namespace {

using namespace Ormel;
using Scene::Occurrence;

constexpr int packedAssemblyCount = 1'000;
constexpr int packedPartsPerAssembly = 999;

double packedStatusMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::strtod(line.c_str() + prefix.size(), nullptr) / 1024.0;
    return 0;
}

void resetPackedPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

Scene::OrmelScene* packedScene() {
    static Scene::OrmelScene* scene = [] {
        Geom::OrmelGeom::instance();
        Polygonal::OrmelPolygonal::instance();
        Mtl::OrmelMaterial::instance();
        Scene::OrmelScene* made = Scene::OrmelScene::instance();
        for (int level = 0; level < 32; ++level)
            Core::Logger::instance().removeConsoleVerbose(level);
        return made;
    }();
    return scene;
}

// The root's tree: 1 + 1,000 + 999,000 = 10^6 occurrences.
void buildPackedTree(Occurrence* root) {
    Geom::Matrix4 shift;
    shift.m[3] = 10;
    for (int a = 0; a < packedAssemblyCount; ++a) {
        auto* assembly = new Occurrence("Assembly " + std::to_string(a), nullptr);
        root->addChildUnsafe(assembly);
        for (int p = 0; p < packedPartsPerAssembly; ++p) {
            auto* part = new Occurrence("Part " + std::to_string(p), nullptr);
            if (p % 10 == 0)
                part->setTransform(shift);
            assembly->addChildUnsafe(part);
        }
    }
}

void BM_GetCompleteTree(benchmark::State& state) {
    Scene::OrmelScene* scene = packedScene();
    const bool journal = state.range(0) != 0;
    Core::configureInterfaceLogger(journal, journal, journal);
    Core::OrmelCore::instance()->resetSession(true);
    buildPackedTree(scene->getRoot());
    const std::uint32_t root = scene->getRoot()->getId();
    const double before = packedStatusMiB("VmRSS");
    resetPackedPeak();
    std::size_t entries = 0;
    for (auto _ : state) {
        SceneI::PackedTree tree = SceneI::getCompleteTree(root, 1);
        entries = tree.occurrences.size();
        benchmark::DoNotOptimize(tree.occurrences.data());
    }
    state.counters["peak_above_before_MiB"] = packedStatusMiB("VmHWM") - before;
    state.counters["entries"] = static_cast<double>(entries);
    Core::OrmelCore::instance()->resetSession(true);
}
BENCHMARK(BM_GetCompleteTree)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CreateCompleteTree(benchmark::State& state) {
    Scene::OrmelScene* scene = packedScene();
    const bool journal = state.range(0) != 0;
    Core::configureInterfaceLogger(journal, journal, journal);
    Core::OrmelCore::instance()->resetSession(true);
    buildPackedTree(scene->getRoot());
    SceneI::PackedTree tree = SceneI::getCompleteTree(scene->getRoot()->getId(), 0);
    // New occurrences everywhere: the table goes into an emptied root.
    for (std::uint32_t& id : tree.occurrences)
        id = 0;
    Core::OrmelCore::instance()->resetSession(true);
    std::size_t built = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Core::OrmelCore::instance()->resetSession(true);
        const std::uint32_t root = scene->getRoot()->getId();
        const double before = packedStatusMiB("VmRSS");
        resetPackedPeak();
        state.ResumeTiming();
        built = SceneI::createCompleteTree(tree, root, true).size();
        state.PauseTiming();
        peak = packedStatusMiB("VmHWM") - before;
        state.ResumeTiming();
    }
    state.counters["peak_above_before_MiB"] = peak;
    state.counters["entries"] = static_cast<double>(built);
    Core::OrmelCore::instance()->resetSession(true);
}
BENCHMARK(BM_CreateCompleteTree)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
