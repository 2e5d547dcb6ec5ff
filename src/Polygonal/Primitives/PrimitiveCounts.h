#pragma once
// The count checks of the primitive builders, made before any element or
// attribute exists.

#include <cstdint>

namespace Ormel::Polygonal::PrimitiveCounts {

// The most polygons one primitive may hold.
inline constexpr std::int64_t maximumPolygons = 100'000'000;

// ExceptionPolygonal "invalid primitive count %d" when `count` is below
// `minimum`.
void requireAtLeast(std::int32_t count, std::int32_t minimum);
// The same when `polygons` exceeds the maximum; `count` is the one named.
void requirePolygonsWithinLimit(std::int64_t polygons, std::int32_t count);

} // namespace Ormel::Polygonal::PrimitiveCounts
