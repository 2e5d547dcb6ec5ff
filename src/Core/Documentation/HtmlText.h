#pragma once
// Texts taken from interface descriptions are data, not markup: every one
// that reaches a documentation page goes through htmlEscape, so that a "<" or
// a quote in a description can neither break a page nor inject anything.

#include <string>
#include <string_view>

namespace Ormel::Core {

// xmlEscape (ampersand, angle brackets, double quote, non-ASCII characters as
// references) plus the single quote, which the pages use around attribute
// values too.
std::string htmlEscape(std::string_view text);

} // namespace Ormel::Core
