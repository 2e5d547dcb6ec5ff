#pragma once
// Fixtures for the image tests: encoded files made by an encoder independent
// of the one under test (stb_image_write), TGA files assembled byte by byte,
// and a scratch folder to put them in.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

#include "Core/Image/Image.h"

namespace Ormel::Core::Testing {

inline void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// A PNG of 8-bit pixels given top row first, as image files store them.
inline std::vector<uint8_t> makePng(int width, int height, int channels, const std::vector<uint8_t>& topDown) {
    std::vector<uint8_t> png;
    stbi_write_png_to_func(&appendBytes, &png, width, height, channels, topDown.data(), width * channels);
    return png;
}

// A Radiance file of float pixels given top row first.
inline std::vector<uint8_t> makeRadiance(int width, int height, int channels, const std::vector<float>& topDown) {
    std::vector<uint8_t> hdr;
    stbi_write_hdr_to_func(&appendBytes, &hdr, width, height, channels, topDown.data());
    return hdr;
}

// The 18-byte TGA header; the colour map, when any, starts at index 0.
inline std::vector<uint8_t> tgaHeader(uint8_t imageType, uint16_t width, uint16_t height, uint8_t pixelBits,
                                      uint8_t descriptor = 0, uint16_t mapLength = 0, uint8_t mapEntryBits = 0) {
    const uint8_t mapType = mapLength > 0 ? 1 : 0;
    return {0,
            mapType,
            imageType,
            0,
            0,
            static_cast<uint8_t>(mapLength & 0xff),
            static_cast<uint8_t>(mapLength >> 8),
            mapEntryBits,
            0,
            0,
            0,
            0,
            static_cast<uint8_t>(width & 0xff),
            static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(height & 0xff),
            static_cast<uint8_t>(height >> 8),
            pixelBits,
            descriptor};
}

inline std::vector<uint8_t> concat(std::vector<uint8_t> first, const std::vector<uint8_t>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream stream(path, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

// The image's bytes, for comparisons that print well.
inline std::vector<uint8_t> pixelBytes(const Image& image) {
    if (!image.pixels)
        return {};
    return std::vector<uint8_t>(image.pixels.get(), image.pixels.get() + image.getByteCount());
}

} // namespace Ormel::Core::Testing
