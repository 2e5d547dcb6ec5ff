#pragma once
// One mesh handed to a single-mesh format's writer.

#include "Geom/Matrix4.h"

#include <cstdint>

namespace Ormel::Polygonal {
class StaticMesh;
}

namespace Ormel::IO {

struct MeshEntry {
    // Borrowed: the exporter keeps it open until writing ends.
    const Polygonal::StaticMesh* mesh = nullptr;
    // Where the mesh is shown: the occurrence's global matrix times the
    // part's own transform.
    Geom::Matrix4 matrix;
    // 0, 1, 2 ... in list order.
    std::uint32_t ordinal = 0;
};

} // namespace Ormel::IO
