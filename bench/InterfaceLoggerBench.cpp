// Cost of the call journal around an API entry with printing off (the three
// switches off, SCRIPT not accepted by any output): 10^5 journalled calls of
// three parameters, with analytics on (parameters still recorded) and off
// (recorders return at once).

#include "Core/CoreI/ApiEntry.h"
#include "Core/Logging/InterfaceLogger.h"
#include "Core/OrmelCore.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using namespace Ormel::Core;

std::uint32_t journalledCall(const std::string& fileName, std::uint32_t entity, double value) {
    return Ormel::CoreI::journalledEntry(
        "core", "setProperty", {},
        [&](InterfaceLogger& journal) {
            journal.addUIntParameter("entity", entity, true)
                .addStringParameter("fileName", fileName, false)
                .addDoubleParameter("value", value, false);
        },
        [&] { return entity + 1; });
}

void journalledCalls(benchmark::State& state) {
    configureInterfaceLogger(false, false, false);
    const bool analytics = state.range(0) != 0;
    OrmelCore::instance()->getProperty("EnableAnalytics").setValueAsString(analytics ? "True" : "False", false, false);
    const std::string fileName = "/data/models/engine block.fbx";
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (std::uint32_t i = 0; i < 100000; ++i)
            sum += journalledCall(fileName, i, 0.5);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

BENCHMARK(journalledCalls)->Arg(1)->Arg(0)->ArgName("analytics")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
