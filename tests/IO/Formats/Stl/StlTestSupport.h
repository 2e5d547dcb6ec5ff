#pragma once
// STL fixtures built by hand: binary records from coordinates, text files
// from lines, a scratch folder removed at the end, and the facets of a
// binary file read back byte by byte (an oracle independent of the reader).

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace Ormel::IO::Testing {

using Corners = std::array<float, 9>;

inline void appendStlUInt32(std::string& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline void appendStlFloat(std::string& bytes, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    appendStlUInt32(bytes, bits);
}

// A binary STL: `header` padded to 80 bytes, the count (the number of
// triangles unless given), one record per triangle with a junk normal and
// attribute that the reader must skip.
inline std::string binaryStl(const std::vector<Corners>& triangles, const std::string& header = "binary",
                             std::int64_t count = -1) {
    std::string bytes = header;
    bytes.resize(80, '\0');
    appendStlUInt32(bytes, count < 0 ? static_cast<std::uint32_t>(triangles.size()) : static_cast<std::uint32_t>(count));
    for (const Corners& corners : triangles) {
        for (int k = 0; k < 3; ++k)
            appendStlFloat(bytes, 7.0f);
        for (float value : corners)
            appendStlFloat(bytes, value);
        bytes += "\x12\x34";
    }
    return bytes;
}

// One facet of a text STL, its normal line deliberately wrong.
inline std::string asciiFacet(const Corners& c) {
    std::string text = "  facet normal 9 9 9\n    outer loop\n";
    for (int v = 0; v < 3; ++v)
        text += "      vertex " + std::to_string(c[3 * v]) + " " + std::to_string(c[3 * v + 1]) + " " +
                std::to_string(c[3 * v + 2]) + "\n";
    return text + "    endloop\n  endfacet\n";
}

inline std::string asciiStl(const std::vector<Corners>& triangles, const std::string& firstLine = "solid part") {
    std::string text = firstLine + "\n";
    for (const Corners& corners : triangles)
        text += asciiFacet(corners);
    return text + "endsolid part\n";
}

// The 12 triangles of the unit cube [0, 1]^3, facing outwards.
inline std::vector<Corners> unitCube() {
    return {
        {0, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 0, 0, 1, 1, 0, 1, 0, 0}, // z = 0
        {0, 0, 1, 1, 0, 1, 1, 1, 1}, {0, 0, 1, 1, 1, 1, 0, 1, 1}, // z = 1
        {0, 0, 0, 1, 0, 0, 1, 0, 1}, {0, 0, 0, 1, 0, 1, 0, 0, 1}, // y = 0
        {0, 1, 0, 0, 1, 1, 1, 1, 1}, {0, 1, 0, 1, 1, 1, 1, 1, 0}, // y = 1
        {0, 0, 0, 0, 0, 1, 0, 1, 1}, {0, 0, 0, 0, 1, 1, 0, 1, 0}, // x = 0
        {1, 0, 0, 1, 1, 0, 1, 1, 1}, {1, 0, 0, 1, 1, 1, 1, 0, 1}, // x = 1
    };
}

// A fresh folder of its own, removed with everything in it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
        return file(name);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline float stlFloatAt(const std::string& bytes, std::size_t offset) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= std::uint32_t(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline std::uint32_t stlCountOf(const std::string& bytes) {
    std::uint32_t count = 0;
    for (int i = 0; i < 4; ++i)
        count |= std::uint32_t(static_cast<unsigned char>(bytes[80 + i])) << (8 * i);
    return count;
}

// Facet i of a binary STL: normal then three corners, 12 floats.
inline std::array<float, 12> stlFacetAt(const std::string& bytes, std::size_t i) {
    std::array<float, 12> values{};
    for (std::size_t k = 0; k < 12; ++k)
        values[k] = stlFloatAt(bytes, 84 + 50 * i + 4 * k);
    return values;
}

} // namespace Ormel::IO::Testing
