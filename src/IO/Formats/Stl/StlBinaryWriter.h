#pragma once
// Writes meshes as one binary STL: the header, the facet count, then per
// mesh its triangles and then its quadrangles (two facets each), every point
// placed by the mesh's matrix. A matrix that mirrors reverses the corner
// order so that the facets keep facing outwards.

#include "IO/Formats/Stl/MeshEntry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Ormel::Geom {
struct Point3;
}

namespace Ormel::IO {

class StlBinaryWriter {
public:
    // Receives the bytes in order, in blocks; throws to stop the writing.
    using Output = std::function<void(const void* data, std::size_t size)>;

    // Triangles plus twice the quadrangles over all entries. Throws
    // ExceptionStl when the sum does not fit the format's 32-bit count.
    static std::uint32_t countFacets(const std::vector<MeshEntry>& entries);

    explicit StlBinaryWriter(Output output);

    // The whole file; every byte has gone to the output when it returns.
    void writeBinary(const std::vector<MeshEntry>& entries);

private:
    void writeHeader(std::uint32_t facetCount);
    // The facet's unit normal, the three points, a zero attribute.
    void writeFacet(const Geom::Point3& p1, const Geom::Point3& p2, const Geom::Point3& p3);
    // Narrowed to float32, little-endian; ExceptionStl for a value that is
    // not finite or beyond float32's range.
    void writeFloat(double value);
    void writeBytes(const void* data, std::size_t size);
    void flush();

    Output output_;
    std::vector<unsigned char> buffer_;
    std::size_t used_ = 0;
};

} // namespace Ormel::IO
