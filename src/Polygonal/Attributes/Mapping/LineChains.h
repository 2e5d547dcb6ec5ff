#pragma once
// Chaining of line segments into the polylines a compact mesh stores.

#include <cstdint>
#include <utility>
#include <vector>

namespace Ormel::Polygonal {

// Segments are pairs of node indices below nodeCount. Chains start at the
// nodes whose segment count is not 2 (ends, branches), in ascending order;
// closed loops follow, each from its lowest node not yet visited, and end at
// the node they started from. Every segment is used once; isolated nodes
// give nothing. ExceptionPolygonal "invalid argument" for an index outside
// [0, nodeCount).
std::vector<std::vector<std::int32_t>>
chainLineSegments(const std::vector<std::pair<std::int32_t, std::int32_t>>& segments, std::int32_t nodeCount);

} // namespace Ormel::Polygonal
