#include "Core/Utilities/TolerantMerge.h"

namespace Ormel::Core {

std::vector<double> mergeSortedWithTolerance(const std::vector<double>& first, const std::vector<double>& second,
                                             double tolerance) {
    std::vector<double> merged;
    merged.reserve(first.size() + second.size());
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < first.size() && j < second.size()) {
        const double d = first[i] - second[j];
        if (d > tolerance) {
            merged.push_back(second[j++]);
        } else if (-tolerance > d) {
            merged.push_back(first[i++]);
        } else {
            merged.push_back(first[i++]);
            ++j;
        }
    }
    merged.insert(merged.end(), first.begin() + static_cast<std::ptrdiff_t>(i), first.end());
    merged.insert(merged.end(), second.begin() + static_cast<std::ptrdiff_t>(j), second.end());
    return merged;
}

} // namespace Ormel::Core
