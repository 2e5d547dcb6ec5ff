// Loading the fifteen built-in descriptions into a fresh catalogue, as the
// start-up does: from their XML, and from the compact forms written at build
// time.

#include <benchmark/benchmark.h>

#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Resources/BuiltinDescriptions.h"
#include "Core/Xml/XmlLibrary.h"
#include "Script/Glue/CompactBuiltins.h"

namespace {

using namespace Ormel;

void load(benchmark::State& state, const Core::CompactDescriptions* compact) {
    // The start-up holds the XML library already; so does this loop.
    Core::acquireXml();
    Core::setCompactBuiltinDescriptions(compact);
    for (auto _ : state) {
        Core::ModuleDescList catalogue;
        Core::DescriptionTexts texts;
        Core::loadModuleDescriptions(catalogue, texts);
        benchmark::DoNotOptimize(catalogue.getModules().size());
    }
    Core::releaseXml();
}

void LoadFromXml(benchmark::State& state) {
    load(state, nullptr);
}
BENCHMARK(LoadFromXml)->Unit(benchmark::kMillisecond);

void LoadFromCompactForms(benchmark::State& state) {
    load(state, &Script::builtinCompactDescriptions());
}
BENCHMARK(LoadFromCompactForms)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
