#pragma once
// The resolutions the voxel tools accept: n³ values travel as one list, so
// n stays within 1 .. 256 (16.7 million values).

#include <cstdint>

namespace Ormel::Polygonal {

inline constexpr std::int32_t maxVoxelResolution = 256;

// ExceptionPolygonal "Incorrect voxel resolution" outside 1 .. 256.
void requireVoxelResolution(std::int64_t resolution);

} // namespace Ormel::Polygonal
