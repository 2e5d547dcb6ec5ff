#pragma once
// A minimal PNG encoder for pictures drawn by the program itself: 8 bits per
// sample, no interlacing, every row unfiltered, the pixel data deflated by
// zlib at its best compression. The same pixels always give the same bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::Core {

// `pixels` holds height rows of width pixels, each of `channels` bytes: 1 grey,
// 2 grey and alpha, 3 RGB, 4 RGBA. Throws ExceptionCore "Invalid image for PNG
// encoding" for an empty size, another channel count or a pixel buffer of the
// wrong length.
std::string encodePng(std::uint32_t width, std::uint32_t height, int channels, const std::vector<std::uint8_t>& pixels);

} // namespace Ormel::Core
