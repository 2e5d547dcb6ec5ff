// Cost of a log call that no output accepts (only the mask tests) against one
// that is formatted, stamped and written and flushed to a log file.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Core/Logging/Log.h"
#include "Core/Logging/Logger.h"

namespace {

using namespace Ormel::Core;

void LogUnaccepted(benchmark::State& state) {
    int value = 0;
    // DEBUG is in none of the default masks of the process-wide logger.
    for (auto _ : state)
        printDebug("value %d of %s\n", ++value, "the benchmark");
}
BENCHMARK(LogUnaccepted);

void LogFormattedToFile(benchmark::State& state) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("ormel-log-bench-" + std::to_string(::getpid()) + ".log"))
            .string();
    Logger logger;
    logger.removeConsoleVerbose(INFO);
    logger.setLogFile(path);
    int value = 0;
    for (auto _ : state)
        logger.print(INFO, "value %d of %s\n", ++value, "the benchmark");
    std::filesystem::remove(path);
}
BENCHMARK(LogFormattedToFile);

} // namespace

BENCHMARK_MAIN();
