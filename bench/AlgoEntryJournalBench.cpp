// Cost of the algo entry frame: 10^5 journalled calls recording the twelve
// parameters of tessellate (an occurrence list, doubles, booleans, an
// enumeration), with printing off, parameters recorded (analytics on) and
// not recorded (analytics off). The body does nothing, so the figure is the
// frame's own.

#include "Algo/API/AlgoEnumerations.h"
#include "Core/CoreI/ApiEntry.h"
#include "Core/CoreI/List.h"
#include "Core/Logging/InterfaceLogger.h"
#include "Core/OrmelCore.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using Ormel::Core::InterfaceLogger;

std::int32_t framedTessellateCall(const Ormel::CoreI::List<std::uint32_t>& occurrences, double maxSag,
                                  std::int32_t uvMode) {
    return Ormel::CoreI::journalledEntry(
        "algo", "tessellate", {},
        [&](InterfaceLogger& journal) {
            journal.addUIntListParameter("occurrences", occurrences, true);
            journal.addDoubleParameter("maxSag", maxSag, false);
            journal.addDoubleParameter("maxLength", -1, false);
            journal.addDoubleParameter("maxAngle", -1, false);
            journal.addBoolParameter("createNormals", true, false);
            Ormel::AlgoI::addEnumParameter(journal, "uvMode", Ormel::AlgoI::AlgoEnum::UVGenerationMode, uvMode);
            journal.addIntParameter("uvChannel", 1, false);
            journal.addDoubleParameter("uvPadding", 0, false);
            journal.addBoolParameter("createTangents", false, false);
            journal.addBoolParameter("createFreeEdges", false, false);
            journal.addBoolParameter("keepBRepShape", true, false);
            journal.addBoolParameter("overrideExistingTessellation", false, false);
        },
        [&] { return uvMode; });
}

void algoEntryFrame(benchmark::State& state) {
    Ormel::Core::configureInterfaceLogger(false, false, false);
    const bool analytics = state.range(0) != 0;
    Ormel::Core::OrmelCore::instance()->getProperty("EnableAnalytics").setValueAsString(
        analytics ? "True" : "False", false, false);
    const Ormel::CoreI::List<std::uint32_t> occurrences(std::vector<std::uint32_t>{12, 57, 301});
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::int32_t i = 0; i < 100000; ++i)
            sum += framedTessellateCall(occurrences, 0.2, i % 3);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

BENCHMARK(algoEntryFrame)->Arg(1)->Arg(0)->ArgName("analytics")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
