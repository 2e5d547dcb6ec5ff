// Writing the HTML documentation of the whole compiled-in catalogue into a
// folder: every function page, the types pages, the index, the style sheet
// and the two pictures (drawn once per process, before the timing).

#include <benchmark/benchmark.h>

#include "Core/Resources/BuiltinDescriptions.h"
#include "Core/Catalogue/ModuleDescList.h"
#include "Core/Documentation/DocumentationImages.h"
#include "Core/Documentation/DocumentationWriter.h"
#include "Core/System/Directories.h"

#include <cstdlib>
#include <string>

namespace {

using namespace Ormel::Core;

void GenerateWholeCatalogue(benchmark::State& state) {
    ModuleDescList catalogue;
    DescriptionTexts texts;
    loadModuleDescriptions(catalogue, texts);
    std::string folder = getTempPath() + "ormel-doc-bench-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no scratch folder");
        return;
    }
    (void)actionIconPng();
    (void)productLogoPng();
    for (auto _ : state)
        DocumentationWriter(catalogue, folder).generate();
    removeDirectory(folder);
}
BENCHMARK(GenerateWholeCatalogue)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
