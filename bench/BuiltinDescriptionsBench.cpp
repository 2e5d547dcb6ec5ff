// Start-up cost of the compiled-in interface descriptions: the whole loading
// into a fresh catalogue (every description unpacked twice, every include
// parsed again for each including module), and the unpacking alone.

#include <benchmark/benchmark.h>

#include <string>

#include "Core/Resources/BuiltinDescriptions.h"
#include "Core/Catalogue/ModuleDesc.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Resources/CompiledResources.h"
#include "Core/Xml/XmlLibrary.h"

namespace {

using namespace Ormel::Core;

// XML documents parsed to read this module: its own and, at every depth, one
// per include.
int documentsRead(const ModuleDesc& module) {
    int count = 1;
    for (const auto& [name, include] : module.getIncludes())
        count += documentsRead(*include);
    return count;
}

void LoadBuiltinDescriptions(benchmark::State& state) {
    // The start-up holds the XML library already; so does this loop.
    acquireXml();
    int documents = 0;
    for (auto _ : state) {
        ModuleDescList catalogue;
        DescriptionTexts texts;
        loadModuleDescriptions(catalogue, texts);
        state.PauseTiming();
        documents = 0;
        for (const auto& [name, module] : catalogue.getModules())
            documents += documentsRead(*module);
        state.ResumeTiming();
    }
    releaseXml();
    state.counters["modules"] = double(builtinDescriptionResources.count);
    state.counters["documents"] = documents;
}
BENCHMARK(LoadBuiltinDescriptions)->Unit(benchmark::kMillisecond);

// Joining and unpacking every description once, without reading it.
void UnpackBuiltinDescriptions(benchmark::State& state) {
    std::size_t packed = 0;
    std::size_t unpacked = 0;
    for (auto _ : state) {
        packed = unpacked = 0;
        for (std::size_t i = 0; i < builtinDescriptionResources.count; ++i) {
            const CompiledResource& resource = builtinDescriptionResources.entries[i].resource;
            const std::string text = joinResourceChunks(resource);
            benchmark::DoNotOptimize(text.data());
            packed += resource.packedSize;
            unpacked += text.size();
        }
    }
    state.counters["packedBytes"] = double(packed);
    state.counters["textBytes"] = double(unpacked);
}
BENCHMARK(UnpackBuiltinDescriptions)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
