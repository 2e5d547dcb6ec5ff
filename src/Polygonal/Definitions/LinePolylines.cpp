#include "Polygonal/Definitions/LinePolylines.h"

namespace Ormel::Polygonal::LinePolylines {

std::int32_t appendPolylines(std::vector<std::vector<std::int32_t>>& polylines, const std::int32_t* pairs,
                             std::size_t count) {
    // Only whole pairs are segments: a dangling index would otherwise become
    // the end of a segment nobody asked for.
    const std::size_t n = count - count % 2;
    if (n < 2)
        return 0;
    std::int32_t made = 0;
    for (std::size_t k = 0; k < n; k += 2) {
        if (k == 0 || pairs[k] != pairs[k - 1]) {
            if (k > 0)
                polylines.back().push_back(pairs[k - 1]);
            polylines.emplace_back();
            ++made;
        }
        polylines.back().push_back(pairs[k]);
    }
    polylines.back().push_back(pairs[n - 1]);
    return made;
}

void appendPairs(std::vector<std::int32_t>& pairs, const std::vector<std::int32_t>& polyline) {
    const std::size_t m = polyline.size();
    for (std::size_t k = 0; k < m; ++k) {
        pairs.push_back(polyline[k]);
        if (k > 0 && k + 1 < m)
            pairs.push_back(polyline[k]);
    }
}

} // namespace Ormel::Polygonal::LinePolylines
