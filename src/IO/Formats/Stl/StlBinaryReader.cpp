#include "IO/Formats/Stl/StlBinaryReader.h"

#include "Core/Events/Progress.h"
#include "Core/Persistence/File.h"
#include "Core/Text/NumericHelpers.h"
#include "Geom/Point3.h"
#include "Geom/PolygonMeasures.h"
#include "IO/Formats/Stl/ExceptionStl.h"
#include "IO/Formats/Stl/StlLayout.h"
#include "Polygonal/Builder/StaticMeshBuilder.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Ormel::IO {

namespace {

std::uint32_t stlReadUInt32(const unsigned char* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

float stlReadFloat(const unsigned char* bytes) {
    std::uint32_t bits = stlReadUInt32(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void stlReadExactly(Core::File& file, void* buffer, std::size_t size) {
    if (file.read(buffer, size) != size)
        throw ExceptionStl("Unable to read the STL file: it ended early", "", "", 0);
}

// Records read per block: a few hundred kilobytes at a time.
constexpr std::size_t stlRecordsPerBlock = 4096;

} // namespace

std::uint32_t readBinaryStl(Core::File& file, std::uint64_t fileSize, Polygonal::StaticMeshBuilder& builder) {
    if (fileSize < stlBinaryPrefixSize)
        throw ExceptionStl("Binary STL file too short: %llu bytes, its header and count take %u", "", "", 0,
                           static_cast<unsigned long long>(fileSize), unsigned(stlBinaryPrefixSize));
    unsigned char prefix[stlBinaryPrefixSize];
    stlReadExactly(file, prefix, sizeof prefix);
    const std::uint32_t count = stlReadUInt32(prefix + stlHeaderSize);

    // Vertex indices of the mesh are signed 32-bit.
    if (3 * std::uint64_t(count) > std::uint64_t(std::numeric_limits<std::int32_t>::max()))
        throw ExceptionStl("Binary STL file claims %u triangles: more than a mesh can index", "", "", 0, count);
    const std::uint64_t needed = stlBinaryPrefixSize + stlRecordSize * std::uint64_t(count);
    if (fileSize < needed)
        throw ExceptionStl("Binary STL file truncated: %u triangles need %llu bytes, the file has %llu", "", "", 0,
                           count, static_cast<unsigned long long>(needed),
                           static_cast<unsigned long long>(fileSize));

    Polygonal::StaticMeshBuilder::Part& part = builder.addPart();
    Polygonal::StaticMeshBuilder::FaceGroup& group = part.addFaceGroup();
    part.vertices.resize(3 * std::size_t(count));
    part.normals.resize(3 * std::size_t(count));
    group.triangles.reserve(count);

    Core::Progress progress(static_cast<std::int32_t>(count), "");
    std::vector<unsigned char> block(stlRecordSize * std::min<std::size_t>(count, stlRecordsPerBlock));
    std::uint32_t done = 0;
    while (done < count) {
        const std::uint32_t records = std::min<std::uint32_t>(count - done, stlRecordsPerBlock);
        stlReadExactly(file, block.data(), stlRecordSize * records);
        for (std::uint32_t r = 0; r < records; ++r) {
            // The record's normal (12 bytes) is skipped; the attribute too.
            const unsigned char* corners = block.data() + stlRecordSize * r + 12;
            const std::uint32_t triangle = done + r;
            const std::int32_t first = static_cast<std::int32_t>(3 * triangle);
            for (int c = 0; c < 3; ++c) {
                float xyz[3];
                for (int k = 0; k < 3; ++k) {
                    xyz[k] = stlReadFloat(corners + 12 * c + 4 * k);
                    if (!std::isfinite(xyz[k]))
                        throw ExceptionStl("Binary STL file: triangle %u has a coordinate that is not a finite number",
                                           "", "", 0, triangle + 1);
                }
                part.vertices[first + c] = Geom::Point3(xyz[0], xyz[1], xyz[2]);
            }
            Geom::Point3 normal;
            Geom::triangleNormal(normal, part.vertices[first], part.vertices[first + 1], part.vertices[first + 2]);
            part.normals[first] = normal;
            part.normals[first + 1] = normal;
            part.normals[first + 2] = normal;
            group.triangles.push_back({first, first + 1, first + 2});
        }
        done += records;
        progress.advance(static_cast<std::int32_t>(records));
    }
    return count;
}

} // namespace Ormel::IO
