#pragma once
// Merging two ascending parameter lists without keeping near-duplicates.

#include <vector>

namespace Ormel::Core {

// Merges the ascending sequences `first` and `second` into one ascending
// sequence. A value of `second` within `tolerance` of the value of `first` it
// is compared with is dropped (values exactly `tolerance` apart count as the
// same value); a not-a-number comparison also keeps only the value of `first`.
std::vector<double> mergeSortedWithTolerance(const std::vector<double>& first, const std::vector<double>& second,
                                             double tolerance);

} // namespace Ormel::Core
