#pragma once
// Binary STL: an 80-byte header, a little-endian 32-bit triangle count, then
// one 50-byte record per triangle (normal, three corners as float32 x y z,
// a 16-bit attribute). The count is checked against the file's size before
// anything is allocated for it.

#include <cstdint>

namespace Ormel::Core {
class File;
}
namespace Ormel::Polygonal {
class StaticMeshBuilder;
}

namespace Ormel::IO {

// Reads the open file from its start into one new part of the builder: three
// vertices per triangle, each with the triangle's unit normal (the file's
// normal is not used). `fileSize` is the file's length in bytes. Throws
// ExceptionStl, before anything is added to the builder, for a file shorter
// than its header and count, a count whose records the file does not hold,
// or a count whose vertices cannot be indexed; and for a coordinate that is
// not a finite number, naming the triangle (1 for the first). Answers the
// triangle count.
std::uint32_t readBinaryStl(Core::File& file, std::uint64_t fileSize, Polygonal::StaticMeshBuilder& builder);

} // namespace Ormel::IO
