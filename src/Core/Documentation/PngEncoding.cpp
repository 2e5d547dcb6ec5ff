#include "Core/Documentation/PngEncoding.h"

#include "Core/Exception.h"

#include <zlib.h>

#include <array>

namespace Ormel::Core {

namespace {

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xffu));
}

// Length, type, data and the CRC of type and data.
void appendChunk(std::string& out, const char (&type)[5], const std::string& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    const uLong crc = ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.data() + start),
                              static_cast<uInt>(out.size() - start));
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

int colourType(int channels) {
    constexpr std::array<int, 5> types{-1, 0, 4, 2, 6};
    return channels >= 1 && channels <= 4 ? types[static_cast<std::size_t>(channels)] : -1;
}

} // namespace

std::string encodePng(std::uint32_t width, std::uint32_t height, int channels,
                      const std::vector<std::uint8_t>& pixels) {
    // Far below what zlib's 32-bit lengths allow: the pictures here are small.
    constexpr std::uint64_t maxSide = 8192;
    const int type = colourType(channels);
    const std::uint64_t rowBytes = std::uint64_t{width} * static_cast<std::uint64_t>(channels);
    if (type < 0 || width == 0 || height == 0 || width > maxSide || height > maxSide ||
        pixels.size() != rowBytes * height)
        throw ExceptionCore("Invalid image for PNG encoding", "", "", 0);

    std::string raw;
    raw.reserve(static_cast<std::size_t>((rowBytes + 1) * height));
    for (std::uint32_t row = 0; row < height; ++row) {
        raw.push_back('\0'); // filter: none
        raw.append(reinterpret_cast<const char*>(pixels.data() + row * rowBytes), static_cast<std::size_t>(rowBytes));
    }
    uLongf packedSize = ::compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (::compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                    static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw ExceptionCore("Invalid image for PNG encoding", "", "", 0);
    packed.resize(packedSize);

    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header.push_back(8); // bits per sample
    header.push_back(static_cast<char>(type));
    header.append(3, '\0'); // deflate, adaptive filtering, no interlace

    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", std::string());
    return png;
}

} // namespace Ormel::Core
