#include "Material/Fonts/GlyphAtlas.h"

#include "Core/Exception.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace Ormel::Mtl {

std::int32_t atlasColumns(std::size_t glyphCount) {
    auto columns = static_cast<std::int32_t>(std::ceil(std::sqrt(static_cast<double>(glyphCount))));
    // Guards the rounding of the square root of a perfect square.
    while (static_cast<std::size_t>(columns) * static_cast<std::size_t>(columns) < glyphCount)
        ++columns;
    return columns;
}

void buildGlyphAtlas(FT_FaceRec_* face, FontManager::FontEntry& entry) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(entry.size));
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // The rendered bitmaps, rows from the top, until they are placed.
    std::map<std::uint32_t, std::vector<std::uint8_t>> bitmaps;
    FT_UInt index = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0;
         code = FT_Get_Next_Char(face, code, &index)) {
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& rendered = slot->bitmap;
        FontManager::Glyph glyph;
        glyph.width = static_cast<std::int32_t>(rendered.width);
        glyph.rows = static_cast<std::int32_t>(rendered.rows);
        glyph.bitmapLeft = slot->bitmap_left;
        glyph.bitmapTop = slot->bitmap_top;
        glyph.advanceX = static_cast<std::int32_t>(slot->advance.x);
        glyph.advanceY = static_cast<std::int32_t>(slot->advance.y);
        const auto key = static_cast<std::uint32_t>(code);
        if (glyph.width != 0 && glyph.rows != 0 && rendered.pixel_mode == FT_PIXEL_MODE_GRAY &&
            rendered.pitch > 0) {
            std::vector<std::uint8_t>& pixels = bitmaps[key];
            pixels.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
            for (std::int32_t row = 0; row < glyph.rows; ++row)
                std::memcpy(pixels.data() + static_cast<std::size_t>(row) * glyph.width,
                            rendered.buffer + static_cast<std::ptrdiff_t>(row) * rendered.pitch, glyph.width);
        }
        entry.glyphs[key] = glyph;
        entry.cellWidth = std::max(entry.cellWidth, glyph.width);
        entry.cellHeight = std::max(entry.cellHeight, glyph.rows);
        // The grid holds at least one cell per glyph and cells only grow: a
        // font past the limit stops here rather than after its last glyph.
        const std::uint64_t lowerBound = static_cast<std::uint64_t>(entry.glyphs.size()) *
                                         static_cast<std::uint64_t>(entry.cellWidth) *
                                         static_cast<std::uint64_t>(entry.cellHeight);
        if (lowerBound > FontManager::maximumAtlasPixels)
            throw Exception("the glyph atlas of %s would hold more than %llu pixels", "", "", 0,
                            entry.name.c_str(),
                            static_cast<unsigned long long>(FontManager::maximumAtlasPixels));
    }
    const std::size_t count = entry.glyphs.size();
    if (count == 0)
        return;
    const std::int32_t columns = atlasColumns(count);
    const std::uint64_t width =
        static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(entry.cellWidth);
    const std::uint64_t height =
        static_cast<std::uint64_t>(columns) * static_cast<std::uint64_t>(entry.cellHeight);
    if (width * height > FontManager::maximumAtlasPixels || width > Core::Image::MAX_SIDE ||
        height > Core::Image::MAX_SIDE)
        throw Exception("the glyph atlas of %s would hold more than %llu pixels", "", "", 0,
                        entry.name.c_str(), static_cast<unsigned long long>(FontManager::maximumAtlasPixels));
    // A font whose glyphs are all blank still gets a one-pixel atlas.
    auto atlas = std::make_shared<Core::Image>(static_cast<std::int32_t>(std::max<std::uint64_t>(width, 1)),
                                               static_cast<std::int32_t>(std::max<std::uint64_t>(height, 1)),
                                               8, 1, nullptr, false);
    std::int32_t i = 0;
    for (auto& [code, glyph] : entry.glyphs) {
        glyph.atlasX = (i % columns) * entry.cellWidth;
        glyph.atlasY = (i / columns) * entry.cellHeight;
        ++i;
        const auto bitmap = bitmaps.find(code);
        if (bitmap == bitmaps.end())
            continue;
        for (std::int32_t row = 0; row < glyph.rows; ++row)
            std::memcpy(atlas->pixels.get() + (static_cast<std::size_t>(glyph.atlasY + row) * atlas->width +
                                               static_cast<std::size_t>(glyph.atlasX)),
                        bitmap->second.data() + static_cast<std::size_t>(row) * glyph.width, glyph.width);
    }
    entry.atlas = std::move(atlas);
}

} // namespace Ormel::Mtl
