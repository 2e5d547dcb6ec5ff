#pragma once
// Bracketed lists of numbers in the engine's text form: "[1, 2.5, -1.#INF00]".
// A number directly followed by "#INF00" stands for 1e12 or -1e12 by its sign.

#include <string_view>
#include <vector>

namespace Ormel::Geom {

// Appends the numbers of a bracketed list to `numbers`, in order. An empty
// item, a number out of range or any other trailing text fails; on failure
// nothing is appended.
bool parseDoubleList(std::string_view text, std::vector<double>& numbers);

// A bracketed list of number lists ("[[1, 2], [3]]"): appends one list of
// numbers per item. On failure nothing is appended.
bool parseDoubleLists(std::string_view text, std::vector<std::vector<double>>& lists);

} // namespace Ormel::Geom
