#pragma once
// Sizes of the binary STL layout, shared by its reader and writer.

#include <cstddef>

namespace Ormel::IO {

inline constexpr std::size_t stlHeaderSize = 80;
// The header and the 32-bit triangle count.
inline constexpr std::size_t stlBinaryPrefixSize = 84;
// Normal and three corners as float32, then a 16-bit attribute.
inline constexpr std::size_t stlRecordSize = 50;

} // namespace Ormel::IO
