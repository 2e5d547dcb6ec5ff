#pragma once
// The number of polygons shown by a selection, counted in 64 bits: one
// count per part occurrence (so an instanced part counts once per instance)
// unless asked to count each part once.

#include <cstdint>
#include <vector>

namespace Ormel::Scene {

class Occurrence;

struct PolygonCountOptions {
    // A quadrangle counts as two triangles.
    bool asTriangleCount = false;
    // A part shown by several occurrences counts once.
    bool countOnceEachInstance = false;
    // Occurrences hidden in the scene count too.
    bool countHidden = false;
};

// The count over the part occurrences below the given ids. Ids that name no
// occurrence are dropped; when none is left, the whole scene under the
// active root is counted. An engine error met on one occurrence is logged
// and that occurrence is skipped.
std::int64_t getPolygonCount(const std::vector<std::uint32_t>& occurrences, const PolygonCountOptions& options);

// The same over part occurrences already collected, each taken as given.
std::int64_t countPolygons(const std::vector<Occurrence*>& partOccurrences, const PolygonCountOptions& options);

} // namespace Ormel::Scene
