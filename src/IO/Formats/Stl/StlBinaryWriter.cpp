#include "IO/Formats/Stl/StlBinaryWriter.h"

#include "Core/Events/Progress.h"
#include "Core/OrmelCore.h"
#include "Geom/Point3.h"
#include "Geom/PolygonMeasures.h"
#include "IO/Formats/Stl/ExceptionStl.h"
#include "IO/Formats/Stl/StlLayout.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace Ormel::IO {

namespace {

constexpr std::size_t stlWriteBlockSize = 1 << 20;

void putStlUInt32(unsigned char* bytes, std::uint32_t value) {
    bytes[0] = static_cast<unsigned char>(value);
    bytes[1] = static_cast<unsigned char>(value >> 8);
    bytes[2] = static_cast<unsigned char>(value >> 16);
    bytes[3] = static_cast<unsigned char>(value >> 24);
}

std::int32_t stlProgressSteps(std::uint64_t count) {
    return static_cast<std::int32_t>(std::min<std::uint64_t>(count, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::uint32_t StlBinaryWriter::countFacets(const std::vector<MeshEntry>& entries) {
    std::uint64_t count = 0;
    for (const MeshEntry& entry : entries)
        count += entry.mesh->getTriangles().size() + 2 * std::uint64_t(entry.mesh->getQuadrangles().size());
    if (count > std::numeric_limits<std::uint32_t>::max())
        throw ExceptionStl("Too many facets for an STL file: %llu, at most %u", "", "", 0,
                           static_cast<unsigned long long>(count), std::numeric_limits<std::uint32_t>::max());
    return static_cast<std::uint32_t>(count);
}

StlBinaryWriter::StlBinaryWriter(Output output) : output_(std::move(output)), buffer_(stlWriteBlockSize) {}

void StlBinaryWriter::writeBinary(const std::vector<MeshEntry>& entries) {
    const std::uint32_t facetCount = countFacets(entries);
    writeHeader(facetCount);
    Core::Progress progress(stlProgressSteps(entries.size()), "");
    for (const MeshEntry& entry : entries) {
        const Polygonal::StaticMesh& mesh = *entry.mesh;
        const Geom::Matrix4& m = entry.matrix;
        const bool mirrored = m.determinant3() < 0;
        const std::vector<Geom::Point3>& vertices = mesh.getVertices();
        Core::Progress meshProgress(
            stlProgressSteps(mesh.getTriangles().size() + std::uint64_t(mesh.getQuadrangles().size())), "");
        for (const auto& t : mesh.getTriangles()) {
            const Geom::Point3 a = m.transformPoint(vertices[t[0]]);
            const Geom::Point3 b = m.transformPoint(vertices[t[1]]);
            const Geom::Point3 c = m.transformPoint(vertices[t[2]]);
            if (mirrored)
                writeFacet(a, c, b);
            else
                writeFacet(a, b, c);
        }
        meshProgress.advance(static_cast<std::int32_t>(mesh.getTriangles().size()));
        for (const auto& q : mesh.getQuadrangles()) {
            const Geom::Point3 q0 = m.transformPoint(vertices[q[0]]);
            const Geom::Point3 q1 = m.transformPoint(vertices[q[1]]);
            const Geom::Point3 q2 = m.transformPoint(vertices[q[2]]);
            const Geom::Point3 q3 = m.transformPoint(vertices[q[3]]);
            if (mirrored) {
                writeFacet(q0, q3, q1);
                writeFacet(q3, q2, q1);
            } else {
                writeFacet(q0, q1, q3);
                writeFacet(q3, q1, q2);
            }
        }
        meshProgress.advance(static_cast<std::int32_t>(mesh.getQuadrangles().size()));
        progress.advance();
    }
    flush();
}

void StlBinaryWriter::writeHeader(std::uint32_t facetCount) {
    // The text, blanks, and a closing zero byte: 80 bytes.
    const std::string text = "STL File genereated by Ormel " + Core::OrmelCore::getCompiledVersion();
    unsigned char header[stlBinaryPrefixSize];
    std::memset(header, ' ', stlHeaderSize);
    std::memcpy(header, text.data(), std::min(text.size(), stlHeaderSize - 1));
    header[stlHeaderSize - 1] = 0;
    putStlUInt32(header + stlHeaderSize, facetCount);
    writeBytes(header, sizeof header);
}

void StlBinaryWriter::writeFacet(const Geom::Point3& p1, const Geom::Point3& p2, const Geom::Point3& p3) {
    Geom::Point3 normal;
    Geom::triangleNormal(normal, p1, p2, p3);
    for (const Geom::Point3* p : {static_cast<const Geom::Point3*>(&normal), &p1, &p2, &p3}) {
        writeFloat(p->x);
        writeFloat(p->y);
        writeFloat(p->z);
    }
    const unsigned char attribute[2] = {0, 0};
    writeBytes(attribute, sizeof attribute);
}

void StlBinaryWriter::writeFloat(double value) {
    // A float32 holds nothing else; what the reader would refuse is not
    // written.
    if (!(std::fabs(value) <= double(std::numeric_limits<float>::max())))
        throw ExceptionStl("Coordinate %g does not fit an STL file", "", "", 0, value);
    const float narrowed = static_cast<float>(value);
    std::uint32_t bits;
    std::memcpy(&bits, &narrowed, sizeof bits);
    unsigned char bytes[4];
    putStlUInt32(bytes, bits);
    writeBytes(bytes, sizeof bytes);
}

void StlBinaryWriter::writeBytes(const void* data, std::size_t size) {
    if (buffer_.size() - used_ < size)
        flush();
    std::memcpy(buffer_.data() + used_, data, size);
    used_ += size;
}

void StlBinaryWriter::flush() {
    if (used_ == 0)
        return;
    const std::size_t size = std::exchange(used_, 0);
    output_(buffer_.data(), size);
}

} // namespace Ormel::IO
