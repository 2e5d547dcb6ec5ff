#pragma once
// A mesh of cubes from a cubic grid of voxel values: one cube of side 10 per
// value above a threshold, x fastest in the list, z slowest.

#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {

class Tessellation;

class VoxelTessellationBuilder {
public:
    VoxelTessellationBuilder(std::vector<double> values, std::int32_t resolution)
        : values_(std::move(values)), resolution_(resolution) {}

    // A new tessellation, owned by the caller, with a cube centred at
    // (10 x, 10 y, 10 z) for each value at index z r² + y r + x exceeding
    // the threshold by more than 1e-12. ExceptionPolygonal "Incorrect voxel
    // resolution" when r³ is not the value count or r is outside 1 .. 256;
    // ExceptionCore "empty values" without values.
    Tessellation* build(double threshold) const;

private:
    std::vector<double> values_;
    std::int32_t resolution_;
};

} // namespace Ormel::Polygonal
