// The scripting side of materials at scale: glyph atlases of each built-in
// font substitute at 36, 48 and 64 pixels (build time, atlas size and glyph
// count), createMaterialsFromMaps over a folder of 1,000 maps, and
// findMaterialsByProperty over 10^5 materials.

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Core/Entities/EntityTable.h"
#include "Core/Image/Image.h"
#include "Core/OrmelCore.h"
#include "Material/Fonts/FontManager.h"
#include "Material/Fonts/GlyphAtlas.h"
#include "Material/Library/MaterialLibrary.h"
#include "Material/Material.h"
#include "Material/MaterialI/Impl.h"
#include "Material/OrmelMaterial.h"

namespace {

using namespace Ormel;

// The Debian files the build packs as the built-in fonts.
const char* const kSubstitutes[] = {
    "DejaVuSans",
    "DejaVuSans-Oblique",
    "DejaVuSerif",
    "DejaVuSerif-Italic",
    "DejaVuSansMono",
    "DejaVuSansMono-Bold",
    "DejaVuSansMono-Oblique",
    "DejaVuSansMono-BoldOblique",
    "DejaVuSansCondensed",
};

void BM_GlyphAtlas(benchmark::State& state) {
    const std::string name = kSubstitutes[state.range(0)];
    const auto size = static_cast<std::int32_t>(state.range(1));
    const std::string path = "/usr/share/fonts/truetype/dejavu/" + name + ".ttf";
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    Mtl::FontManager::FontEntry entry;
    for (auto _ : state) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            state.SkipWithError(("cannot open " + path).c_str());
            break;
        }
        entry = Mtl::FontManager::FontEntry();
        entry.name = name;
        entry.size = size;
        Mtl::buildGlyphAtlas(face, entry);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    state.SetLabel(name);
    state.counters["glyphs"] = static_cast<double>(entry.glyphs.size());
    state.counters["atlasWidth"] = entry.atlas != nullptr ? entry.atlas->width : 0;
    state.counters["atlasHeight"] = entry.atlas != nullptr ? entry.atlas->height : 0;
}
BENCHMARK(BM_GlyphAtlas)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 8, 1), {36, 48, 64}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// 250 materials of four maps each (1,000 small PNG files).
void BM_CreateMaterialsFromMaps(benchmark::State& state) {
    Mtl::OrmelMaterial::instance();
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("ormel-maps-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder);
    std::vector<std::uint8_t> pixels(16 * 16 * 3, 128);
    const Core::Image image(16, 16, 8, 3, pixels.data(), false);
    for (int material = 0; material < 250; ++material)
        for (const char* map : {"Albedo", "Normal", "Roughness", "AO"})
            image.save(folder + "/M" + std::to_string(material) + "_" + map + ".png", true);
    for (auto _ : state) {
        state.PauseTiming();
        Core::OrmelCore::instance()->resetSession(false);
        state.ResumeTiming();
        MaterialI::Impl::createMaterialsFromMaps(CoreI::String(folder));
    }
    std::filesystem::remove_all(folder);
    state.counters["maps"] = benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CreateMaterialsFromMaps)->Unit(benchmark::kMillisecond);

void BM_FindMaterialsByProperty(benchmark::State& state) {
    Mtl::OrmelMaterial* module = Mtl::OrmelMaterial::instance();
    Core::OrmelCore::instance()->resetSession(false);
    Mtl::MaterialLibrary& library = module->getLibrary();
    Mtl::MaterialPattern* standard = library.getPattern("standard");
    for (int i = 0; i < 100'000; ++i)
        library.createMaterial((i % 10 == 0 ? "Steel" : "Wood") + std::to_string(i), standard, true);
    std::size_t found = 0;
    for (auto _ : state)
        found =
            MaterialI::Impl::findMaterialsByProperty(CoreI::String("Name"), CoreI::String("Ste.*")).size();
    state.counters["found"] = static_cast<double>(found);
    state.counters["materials"] = benchmark::Counter(1e5 * state.iterations(), benchmark::Counter::kIsRate);
    Core::OrmelCore::instance()->resetSession(false);
}
BENCHMARK(BM_FindMaterialsByProperty)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
