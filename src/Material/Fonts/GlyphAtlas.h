#pragma once
// Renders every glyph of an open FreeType face at the entry's pixel size and
// lays the bitmaps out in a square grid of equal cells, in ascending
// character code.

#include "Material/Fonts/FontManager.h"

struct FT_FaceRec_;

namespace Ormel::Mtl {

// Fills entry.glyphs, cellWidth, cellHeight and atlas (none when no glyph
// loads). Exception "the glyph atlas of %s would hold more than %llu pixels" past
// FontManager::maximumAtlasPixels, before the atlas is allocated.
void buildGlyphAtlas(FT_FaceRec_* face, FontManager::FontEntry& entry);

// Columns (and rows) of the grid for n glyphs: the ceiling of the square root.
std::int32_t atlasColumns(std::size_t glyphCount);

} // namespace Ormel::Mtl
