#pragma once
// The style sheet of the documentation pages, written unchanged as
// "style.css": light text on a dark background, orange headings and links.

#include <string_view>

namespace Ormel::Core {

std::string_view documentationStyleSheet();

} // namespace Ormel::Core
