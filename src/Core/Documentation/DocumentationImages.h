#pragma once
// The two pictures every documentation folder holds, drawn by the program
// and encoded as PNG once per process: the generic action icon shown for a
// function without an icon of its own, and the product logo of the index.

#include <string>

namespace Ormel::Core {

// 64 by 64, 8-bit grey with alpha.
const std::string& actionIconPng();
// 512 by 512, RGBA.
const std::string& productLogoPng();

} // namespace Ormel::Core
