#pragma once
// Line sets of a mesh definition (vertex indices read as consecutive pairs,
// one pair per segment) and the polylines of a static mesh: pairs that share
// an end are chained into one polyline, and a polyline comes back as the
// pairs it was chained from.

#include <cstdint>
#include <vector>

namespace Ormel::Polygonal::LinePolylines {

// Appends the polylines of `pairs` to `polylines` and returns how many. An
// unpaired last index is ignored; fewer than two indices make none.
std::int32_t appendPolylines(std::vector<std::vector<std::int32_t>>& polylines, const std::int32_t* pairs,
                             std::size_t count);

// The segment pairs of one polyline: [a, b, c] gives [a, b, b, c]; a
// polyline of one index gives that index alone.
void appendPairs(std::vector<std::int32_t>& pairs, const std::vector<std::int32_t>& polyline);

} // namespace Ormel::Polygonal::LinePolylines
