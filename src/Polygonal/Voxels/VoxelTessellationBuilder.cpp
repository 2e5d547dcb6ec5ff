#include "Polygonal/Voxels/VoxelTessellationBuilder.h"

#include "Core/Exception.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Primitives/PrimitiveMeshBuilder.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/Voxels/VoxelResolution.h"

namespace Ormel::Polygonal {

void requireVoxelResolution(std::int64_t resolution) {
    if (resolution < 1 || resolution > maxVoxelResolution)
        throw ExceptionPolygonal("Incorrect voxel resolution", "", "", 0);
}

Tessellation* VoxelTessellationBuilder::build(double threshold) const {
    const std::int64_t r = resolution_;
    if (r < 0 || r * r * r != static_cast<std::int64_t>(values_.size()))
        throw ExceptionPolygonal("Incorrect voxel resolution", "", "", 0);
    if (values_.empty())
        throw ExceptionCore("empty values", "", "", 0);
    requireVoxelResolution(r);
    auto* tessellation = new Tessellation();
    tessellation->lockChanges();
    std::size_t index = 0;
    for (std::int64_t z = 0; z < r; ++z)
        for (std::int64_t y = 0; y < r; ++y)
            for (std::int64_t x = 0; x < r; ++x, ++index)
                if (values_[index] - threshold > 1e-12)
                    PrimitiveMeshBuilder::createCube(tessellation, 10, 10, 10, 1, true, true, true,
                                                     {10.0 * double(x), 10.0 * double(y), 10.0 * double(z)});
    tessellation->unlockChanges();
    return tessellation;
}

} // namespace Ormel::Polygonal
