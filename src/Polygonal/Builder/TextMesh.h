#pragma once
// A line of text as a flat mesh: one textured rectangle per character, on
// the glyph atlas of a font, with the text material of that font and colour.

#include "Core/Utilities/Color.h"

#include <cstdint>
#include <string>

namespace Ormel::Polygonal {

class StaticMesh;

// A new mesh, owned by the caller, in the plane z = 0 with the capital A
// 40 units tall. Errors of the font manager reach the caller.
StaticMesh* createTextMesh(const std::string& text, const std::string& fontName, std::int32_t fontSize,
                           const CoreI::ColorAlpha& color);

} // namespace Ormel::Polygonal
