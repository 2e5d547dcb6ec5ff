#pragma once
// Read-only walks over a built chain: its vertices in order and its length.

#include "Polygonal/Topology/MeshChains.h"

#include <vector>

namespace Ormel::Polygonal {

// The vertices in walking order, from the start; a closed chain lists its
// start once.
std::vector<Vertex*> chainVertices(const MeshChain& chain);
// The sum of its edge lengths.
double chainLength(const MeshChain& chain);

} // namespace Ormel::Polygonal
