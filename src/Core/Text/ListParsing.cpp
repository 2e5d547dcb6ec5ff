#include "Core/Text/ListParsing.h"

#include "Core/Text/StringUtils.h"

namespace Ormel::Core {

bool parseListString(std::string_view text, std::vector<std::string>& items) {
    const std::size_t open = text.find('[');
    const std::size_t close = text.rfind(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return false;

    auto addPiece = [&items, text](std::size_t begin, std::size_t end) {
        if (end > begin)
            items.push_back(trim(text.substr(begin, end - begin), " \t\r\n"));
    };

    bool quoted = false;
    int depth = 0;
    std::size_t pieceStart = open + 1;
    for (std::size_t i = open + 1; i < close; ++i) {
        const char c = text[i];
        if (quoted) {
            // A backslash escapes the next character, so that "a\\" (a value
            // ending with a backslash) closes its run like "a\"b" does not.
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
            continue;
        }
        switch (c) {
        case '"':
            quoted = true;
            break;
        case '(':
        case '[':
            ++depth;
            break;
        case ')':
        case ']':
            --depth;
            break;
        case ',':
            if (depth == 0) {
                addPiece(pieceStart, i);
                pieceStart = i + 1;
            }
            break;
        default:
            break;
        }
    }
    addPiece(pieceStart, close);
    return true;
}

bool parseCallString(std::string_view text, std::vector<std::string>& items, std::string* name) {
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return false;
    if (name)
        *name = std::string(text.substr(0, open));
    std::string list(text.substr(open));
    list[0] = '[';
    list[close - open] = ']';
    return parseListString(list, items);
}

} // namespace Ormel::Core
