// Fonts and text materials: the preloaded built-in fonts, the atlas layout,
// the file look-up rules, the limits, and the cache of text materials.

#include "MaterialTestSupport.h"

#include "Core/Entities/PropertyHandle.h"
#include "Core/SystemTestSupport.h"
#include "ErrorMessages.h"
#include "Material/Fonts/FontFiles.h"
#include "Material/Fonts/FontManager.h"
#include "Material/Fonts/GlyphAtlas.h"
#include "Material/Values/TextureDef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace Ormel::Mtl {
namespace {

using Testing::MaterialSession;
using Tests::messageOf;

class Fonts : public MaterialSession {
protected:
    FontManager& fonts() { return *FontManager::instance(); }
};

// Runs first in this suite's process: the manager is made by this test.
TEST(FontManagerStart, FirstUseLoadsTheTwoPreloadedFonts) {
    OrmelMaterial::instance();
    if (FontManager::existingInstance() != nullptr)
        GTEST_SKIP() << "the font manager was made by an earlier test";
    EXPECT_EQ(FontManager::instance()->listFontKeys(),
              (std::vector<std::string>{"DeveVodiDedo_48", "RideRedo_36"}));
}

TEST_F(Fonts, EntriesAreLoadedOncePerNameAndSize) {
    const FontManager::FontEntry& first = fonts().getFont("RideRedo", 36);
    EXPECT_EQ(&fonts().getFont("RideRedo", 36), &first);
    const FontManager::FontEntry& smaller = fonts().getFont("RideRedo", 24);
    EXPECT_NE(&smaller, &first);
    EXPECT_EQ(smaller.size, 24);
    EXPECT_LT(smaller.cellHeight, first.cellHeight);
    const std::vector<std::string> keys = fonts().listFontKeys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "RideRedo_24"), keys.end());
}

TEST_F(Fonts, BuiltInNamesWithoutDataAndBadSizesAreRefused) {
    for (const char* name : {"RideRedoThin", "RideRedoThinItalic", "RideRedoHeavy", "RideRedoHeavyItalic"})
        EXPECT_EQ(messageOf([&] { fonts().getFont(name, 12); }), std::string("Font not found : ") + name);
    for (int size : {0, -3, 513})
        EXPECT_EQ(messageOf([&] { fonts().getFont("RideRedo", size); }),
                  "invalid font size " + std::to_string(size));
    // DejaVu Sans at 512 pixels needs far more than 2^28 atlas pixels.
    EXPECT_EQ(messageOf([&] { fonts().getFont("Arial", 512); }),
              "the glyph atlas of Arial would hold more than 268435456 pixels");
    const std::vector<std::string> keys = fonts().listFontKeys();
    EXPECT_EQ(std::find(keys.begin(), keys.end(), "Arial_512"), keys.end());
}

TEST_F(Fonts, EveryBuiltInNameWithDataLoads) {
    for (const std::string& name : FontManager::builtInFontNames()) {
        if (name.find("Thin") != std::string::npos || name.find("Heavy") != std::string::npos)
            continue;
        const FontManager::FontEntry& entry = fonts().getFont(name, 12);
        EXPECT_GT(entry.glyphs.size(), 100u) << name;
        EXPECT_NE(entry.atlas, nullptr) << name;
    }
}

TEST_F(Fonts, GlyphsLieInAscendingCodeOrderOnASquareGrid) {
    EXPECT_EQ(atlasColumns(100), 10);
    EXPECT_EQ(atlasColumns(101), 11);
    EXPECT_EQ(atlasColumns(1), 1);
    const FontManager::FontEntry& entry = fonts().getFont("MonosFont", 16);
    const std::int32_t columns = atlasColumns(entry.glyphs.size());
    ASSERT_NE(entry.atlas, nullptr);
    EXPECT_EQ(entry.atlas->width, columns * entry.cellWidth);
    EXPECT_EQ(entry.atlas->height, columns * entry.cellHeight);
    std::int32_t i = 0;
    std::uint32_t previous = 0;
    for (const auto& [code, glyph] : entry.glyphs) {
        EXPECT_TRUE(i == 0 || code > previous);
        EXPECT_EQ(glyph.atlasX, (i % columns) * entry.cellWidth) << code;
        EXPECT_EQ(glyph.atlasY, (i / columns) * entry.cellHeight) << code;
        previous = code;
        ++i;
    }
    // The space has a record and a cell, but nothing is drawn in it.
    const FontManager::Glyph& space = entry.glyphs.at(u' ');
    EXPECT_EQ(space.width, 0);
    EXPECT_EQ(space.rows, 0);
    EXPECT_GT(space.advanceX, 0);
    auto cellIsBlank = [&](const FontManager::Glyph& glyph) {
        for (int y = 0; y < entry.cellHeight; ++y)
            for (int x = 0; x < entry.cellWidth; ++x)
                if (entry.atlas->pixels[static_cast<std::size_t>(glyph.atlasY + y) * entry.atlas->width +
                                        glyph.atlasX + x] != 0)
                    return false;
        return true;
    };
    EXPECT_TRUE(cellIsBlank(space));
    EXPECT_FALSE(cellIsBlank(entry.glyphs.at(u'A')));
}

TEST(FontFiles, StemRulesOnAFolderAndASystemList) {
    Core::Testing::ScratchFolder folder;
    const std::string fonts = folder / "Font";
    std::filesystem::create_directories(fonts);
    for (const char* file : {"ArialBold.ttf", ".ttf", "Courier New.otf"})
        std::ofstream(fonts + "/" + file) << "x";
    // The installation's folder: exact stem, or both without blanks.
    EXPECT_EQ(findFontFile("Arial Bold", fonts, {}), fonts + "/ArialBold.ttf");
    EXPECT_EQ(findFontFile("Courier New", fonts, {}), fonts + "/Courier New.otf");
    EXPECT_EQ(findFontFile("CourierNew", fonts, {}), fonts + "/Courier New.otf");
    // The system's files: a stem that begins the name matches too, in the
    // order given; an empty stem never matches.
    const std::vector<std::string> system = {"/sys/.ttf", "/sys/Arial.ttf", "/sys/Arial Black.ttf"};
    EXPECT_EQ(findFontFile("Arial Black", fonts, system), "/sys/Arial.ttf");
    EXPECT_EQ(findFontFile("Arial", fonts, system), "/sys/Arial.ttf");
    EXPECT_EQ(findFontFile("Verdana", fonts, system), "Verdana");
    EXPECT_EQ(findFontFile("", fonts, system), "");
    EXPECT_EQ(messageOf([&] { findFontFile("Arial", folder / "missing", system); }),
              "error while listing directory " + (folder / "missing") + " : (errno=2)");
}

TEST(FontFiles, DejaVuSansIsFoundThroughFontconfig) {
    const std::vector<std::string> files = listSystemFontFiles();
    EXPECT_TRUE(std::is_sorted(files.begin(), files.end()));
    Core::Testing::ScratchFolder folder;
    const std::string found = findFontFile("DejaVu Sans", folder.path(), files);
    EXPECT_EQ(found.substr(found.rfind('/') + 1), "DejaVuSans.ttf");
}

TEST_F(Fonts, TextMaterialsAreCachedPerFontAndColour) {
    const FontManager::FontEntry& entry = fonts().getFont("RideRedo", 36);
    const CoreI::ColorAlpha red(1, 0, 0, 1);
    Material* material = fonts().createTextMaterial(entry, red);
    EXPECT_EQ(fonts().createTextMaterial(entry, red), material);
    EXPECT_EQ(material->getName(), "RideRedo_36_[1.000000, 0.000000, 0.000000, 1.000000]");
    EXPECT_EQ(material->getPattern(), library().getPattern("text"));
    const TextureDef& texture = material->getProperty("fonttexture").get<TextureDef>();
    ASSERT_NE(texture.image, nullptr);
    EXPECT_EQ(texture.image->getName(), "Font_RideRedo_36");
    EXPECT_TRUE(texture.image->getImage() == *entry.atlas);

    Material* blue = fonts().createTextMaterial(entry, CoreI::ColorAlpha(0, 0, 1, 1));
    EXPECT_NE(blue, material);
    EXPECT_NE(blue->getProperty("fonttexture").get<TextureDef>().image, texture.image);

    // Destroyed elsewhere: the next request makes a new one (a pointer to
    // the destroyed one would be caught by the address sanitizer).
    material->destroyIfRequested(Core::Entity::deletion);
    Material* again = fonts().createTextMaterial(entry, red);
    EXPECT_EQ(Core::lookupEntity(again->getId()), again);
    EXPECT_EQ(again->getName(), "RideRedo_36_[1.000000, 0.000000, 0.000000, 1.000000]");
}

} // namespace
} // namespace Ormel::Mtl
