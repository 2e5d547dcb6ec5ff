#include "Core/Documentation/HtmlText.h"

#include "Core/Text/StringUtils.h"

namespace Ormel::Core {

std::string htmlEscape(std::string_view text) {
    std::string escaped = xmlEscape(text);
    replaceAll(escaped, "'", "&#39;");
    return escaped;
}

} // namespace Ormel::Core
