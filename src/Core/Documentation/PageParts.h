#pragma once
// Fragments shared by every documentation page.

#include <string>
#include <string_view>

namespace Ormel::Core {

// The page start up to the open body; the title must be escaped already.
inline std::string pageHead(std::string_view escapedTitle) {
    std::string head = "<html>\n <head>\n  <title>";
    head += escapedTitle;
    head += "</title>  <link rel='STYLESHEET' href='style.css' type='text/css'>\n </head>\n <body>\n";
    return head;
}

inline constexpr std::string_view kPageTail = " </body>\n</html>\n";
inline constexpr std::string_view kBackLink = "<a id='back' href=\"index.html\">Back to list</a><br/><br/>\n";

} // namespace Ormel::Core
