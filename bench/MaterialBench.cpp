// Materials at project scale: 10^5 colour materials asked of one colour
// cache from every core, and the save and load of a session of 10^5
// materials on 10^3 images (time, MB/s of the project file, peak memory as
// the process's maximum resident size after the runs).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "Core/Image/Image.h"
#include "Core/OrmelCore.h"
#include "Core/Persistence/ProjectFile.h"
#include "Core/System/SystemInfo.h"
#include "Core/Threads/Parallel.h"
#include "Material/Library/ColorMaterialCache.h"
#include "Material/Library/MaterialLibrary.h"
#include "Material/Material.h"
#include "Material/OrmelMaterial.h"
#include "Material/Values/ColorOrTexture.h"

namespace {

using namespace Ormel;

constexpr int materialCount = 100'000;
constexpr int imageCount = 1'000;

void reportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRSS_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

CoreI::ColorAlpha colourOf(int index) {
    return CoreI::ColorAlpha((index % 100) / 100.0, ((index / 100) % 100) / 100.0, (index / 10000) / 100.0, 1);
}

// Every core asks for all the colours, each starting at its own place: the
// first to ask makes the material, the others find it.
void BM_ColourCacheFromAllCores(benchmark::State& state) {
    Mtl::OrmelMaterial* module = Mtl::OrmelMaterial::instance();
    const int workers = static_cast<int>(Core::getProcessorCount());
    for (auto _ : state) {
        state.PauseTiming();
        Core::OrmelCore::instance()->resetSession(false);
        Mtl::ColorMaterialCache cache;
        state.ResumeTiming();
        Core::Parallel group;
        for (int worker = 0; worker < workers; ++worker) {
            group.run([&cache, worker] {
                for (int i = 0; i < materialCount; ++i)
                    cache.getMaterial("", colourOf((i + worker * 7919) % materialCount));
            });
        }
        group.wait();
        benchmark::DoNotOptimize(cache.size());
        state.PauseTiming();
        if (module->getLibrary().getMaterialCount() != materialCount)
            state.SkipWithError("wrong material count");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * materialCount * workers);
    reportPeakMemory(state);
}

// Standard, PBR, colour and unlit materials in turn, the textured ones on the
// images in turn.
void fillSession() {
    Core::OrmelCore::instance()->resetSession(true);
    Mtl::OrmelMaterial* module = Mtl::OrmelMaterial::instance();
    Mtl::MaterialLibrary& library = module->getLibrary();
    std::vector<Mtl::ImageRef*> images;
    std::vector<std::uint8_t> pixels(16 * 16 * 3, 128);
    const Core::Image image(16, 16, 8, 3, pixels.data(), false);
    for (int i = 0; i < imageCount; ++i)
        images.push_back(module->getImageDB().addImage("image " + std::to_string(i), image));
    const char* patterns[] = {"standard", "PBR", "color", "unlittexture"};
    const char* textured[] = {"diffuse", "albedo", nullptr, nullptr};
    for (int i = 0; i < materialCount; ++i) {
        Mtl::Material* material =
            library.createMaterial("material " + std::to_string(i), library.getPattern(patterns[i % 4]), true);
        const Mtl::TextureDef texture(images[static_cast<std::size_t>(i) % images.size()], {1, 1}, {0, 0}, 0);
        if (const char* name = textured[i % 4])
            material->getProperty(name).set(Mtl::ColorOrTexture(texture));
        else if (i % 4 == 3)
            material->getProperty("unlittexture").set(texture);
    }
}

std::string benchPath() {
    return "/tmp/ormel-material-bench-" + std::to_string(static_cast<long>(getpid())) + ".olm";
}

void BM_SaveMaterials(benchmark::State& state) {
    fillSession();
    const std::string path = benchPath();
    for (auto _ : state)
        Core::OrmelFile(path).save();
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    reportPeakMemory(state);
    std::remove(path.c_str());
}

void BM_LoadMaterials(benchmark::State& state) {
    fillSession();
    const std::string path = benchPath();
    Core::OrmelFile(path).save();
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    for (auto _ : state)
        Core::OrmelFile(path).load();
    if (Mtl::OrmelMaterial::instance()->getLibrary().getMaterialCount() != materialCount)
        state.SkipWithError("wrong material count after the load");
    state.SetBytesProcessed(state.iterations() * bytes);
    reportPeakMemory(state);
    std::remove(path.c_str());
}

// Removing images while 10^5 materials follow the registry: each removal
// reaches every material, and only those on the image change.
void BM_RemoveImages(benchmark::State& state) {
    constexpr int removed = 100;
    for (auto _ : state) {
        state.PauseTiming();
        fillSession();
        std::vector<Mtl::ImageRef*> images;
        Mtl::OrmelMaterial::instance()->getImageDB().listImages(images);
        state.ResumeTiming();
        for (int i = 1; i <= removed; ++i)
            Mtl::OrmelMaterial::instance()->getImageDB().removeImage(images[static_cast<std::size_t>(i)]);
    }
    state.SetItemsProcessed(state.iterations() * removed);
}

BENCHMARK(BM_ColourCacheFromAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveMaterials)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadMaterials)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RemoveImages)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
