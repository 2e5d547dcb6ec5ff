// Saving and loading an 8192 x 8192 RGBA PNG: time per call, and how far the
// resident memory peaks above what was held before the calls (VmHWM of
// /proc/self/status, reset through /proc/self/clear_refs, minus VmRSS).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Core/Image/Image.h"

namespace {

using Ormel::Core::Image;

constexpr int32_t SIDE = 8192;

// A status field in MiB ("VmHWM", "VmRSS").
double statusMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0)
            return std::strtod(line.c_str() + prefix.size(), nullptr) / 1024.0;
    }
    return 0;
}

// Makes VmHWM start again from the current resident size.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Shading with a little pseudo-random grain: compressible like a real texture,
// not like a flat colour.
const Image& picture() {
    static const Image image = [] {
        Image result(SIDE, SIDE, 8, 4, nullptr, false);
        uint32_t state = 12345;
        uint8_t* pixel = result.pixels.get();
        for (int32_t y = 0; y < SIDE; ++y) {
            for (int32_t x = 0; x < SIDE; ++x, pixel += 4) {
                state = state * 1664525u + 1013904223u;
                const uint8_t grain = static_cast<uint8_t>(state >> 29);
                pixel[0] = static_cast<uint8_t>((x >> 5) + grain);
                pixel[1] = static_cast<uint8_t>((y >> 5) + grain);
                pixel[2] = static_cast<uint8_t>(((x + y) >> 6) + grain);
                pixel[3] = 255;
            }
        }
        return result;
    }();
    return image;
}

std::string benchPath() {
    return "/tmp/ormel-image-bench-" + std::to_string(::getpid()) + ".png";
}

void SavePng(benchmark::State& state) {
    const Image& image = picture();
    const std::string path = benchPath();
    const double before = statusMiB("VmRSS");
    resetPeak();
    for (auto _ : state)
        image.save(path, true);
    state.counters["rss_before_MiB"] = before;
    state.counters["peak_above_before_MiB"] = statusMiB("VmHWM") - before;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    state.counters["file_MiB"] = static_cast<double>(file.tellg()) / (1024.0 * 1024.0);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.getByteCount()));
}
BENCHMARK(SavePng)->Unit(benchmark::kMillisecond)->Iterations(2);

void LoadPng(benchmark::State& state) {
    const std::string path = benchPath();
    picture().save(path, true);
    Image image;
    const double before = statusMiB("VmRSS");
    resetPeak();
    for (auto _ : state) {
        image.load(path);
        benchmark::DoNotOptimize(image.pixels.get());
    }
    state.counters["rss_before_MiB"] = before;
    state.counters["peak_above_before_MiB"] = statusMiB("VmHWM") - before;
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.getByteCount()));
    std::remove(path.c_str());
}
BENCHMARK(LoadPng)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
