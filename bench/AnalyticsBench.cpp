// What the analytics sender thread does to one usage event before posting
// it: the inner JSON text (with the MD5 digests of a user identity), its
// encryption and the outer object. Start events of a plain function and of a
// file function (whose path is encrypted too), and the encryption alone.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Core/Analytics/AnalyticsCipher.h"
#include "Core/Analytics/AnalyticsEvents.h"
#include "Core/Analytics/AnalyticsPayload.h"

namespace {

using namespace Ormel::Core;

const std::string KEY = "OrmelUsageEvents";

AnalyticsIdentity identity() {
    AnalyticsIdentity identity;
    identity.product = "OrmelStudio[Batch]";
    identity.productVersion = "2020.2.2.18";
    identity.sessionId = std::string(64, 's');
    identity.userName = "Ada Lovelace";
    identity.userCompany = "Analytical Engines";
    identity.userEmail = "ada@example.org";
    return identity;
}

void BM_PlainStartEvent(benchmark::State& state) {
    const Metering::StartEvent event("2024-3-7 9:5:4", "1b4e28ba-2fa1-11d2-883f-0016d3cca427", "algo.decimate",
                                     true, {"surfacicTolerance", "lineicTolerance", "normalTolerance"},
                                     {"0.100000", "-1.000000", "15.000000"});
    const AnalyticsIdentity who = identity();
    for (auto _ : state)
        benchmark::DoNotOptimize(writeEventMessage(writeEventText(event, who, KEY), KEY));
}
BENCHMARK(BM_PlainStartEvent);

void BM_FileStartEvent(benchmark::State& state) {
    const Metering::StartEvent event("2024-3-7 9:5:4", "1b4e28ba-2fa1-11d2-883f-0016d3cca427", "io.exportScene",
                                     true, {"fileName", "root"}, {"\"/data/exports/assembly.glb\"", "0"});
    const AnalyticsIdentity who = identity();
    for (auto _ : state)
        benchmark::DoNotOptimize(writeEventMessage(writeEventText(event, who, KEY), KEY));
}
BENCHMARK(BM_FileStartEvent);

void BM_EncryptOnly(benchmark::State& state) {
    const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(encryptAnalyticsToBase64(text, KEY));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_EncryptOnly)->Arg(512)->Arg(4096);

} // namespace

BENCHMARK_MAIN();
