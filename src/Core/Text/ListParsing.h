#pragma once
// The bracketed lists in which vectors, matrices and structures travel as text:
// "[a, "b, c", (d, e), [f, g]]" holds four items. Quoted runs and nested
// parentheses or brackets are kept whole in their item.

#include <string>
#include <string_view>
#include <vector>

namespace Ormel::Core {

// Appends to `items` the top-level items between the first '[' and the last
// ']', cut at the commas that lie outside quoted runs and nested brackets.
// Items are trimmed of blanks, tabs and line ends; an item with nothing at all
// between its commas is skipped, one of blanks only is kept as an empty item.
// False (and `items` untouched) when the brackets are missing or misordered.
bool parseListString(std::string_view text, std::vector<std::string>& items);

// A call-like text "Name(a, b)": appends the items between the first '(' and
// the last ')' as parseListString does and, when `name` is given, stores the
// text before the '(' in it. False when the parentheses are missing or
// misordered; then nothing is written.
bool parseCallString(std::string_view text, std::vector<std::string>& items, std::string* name = nullptr);

} // namespace Ormel::Core
