#include "Polygonal/Primitives/PrimitiveCounts.h"

#include "Polygonal/ExceptionPolygonal.h"

namespace Ormel::Polygonal::PrimitiveCounts {

namespace {

[[noreturn]] void refuse(std::int32_t count) {
    throw ExceptionPolygonal("invalid primitive count %d", "", "", 0, count);
}

} // namespace

void requireAtLeast(std::int32_t count, std::int32_t minimum) {
    if (count < minimum)
        refuse(count);
}

void requirePolygonsWithinLimit(std::int64_t polygons, std::int32_t count) {
    if (polygons > maximumPolygons)
        refuse(count);
}

} // namespace Ormel::Polygonal::PrimitiveCounts
