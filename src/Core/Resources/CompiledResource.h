#pragma once
// The layout of a resource compiled into the program: a bzip2 stream cut into
// pieces of 1024 bytes (the last one shorter), listed in order, with the
// packed byte count. Kept free of heavy includes: the generated tables include
// it and should cost next to nothing to compile.

#include <cstddef>
#include <cstdint>

namespace Ormel::Core {

inline constexpr std::uint32_t kResourcePieceSize = 1024;

struct CompiledResource {
    // packedSize / 1024 pieces, rounded up; null when packedSize is 0.
    const char* const* pieces;
    std::uint32_t packedSize;
};

struct NamedCompiledResource {
    const char* name;
    CompiledResource resource;
};

// The resources of one build call, in the order they were listed.
struct CompiledResourceTable {
    const NamedCompiledResource* entries;
    std::size_t count;
};

} // namespace Ormel::Core
