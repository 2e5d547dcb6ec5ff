#include "CAD/Properties/EntityReferenceText.h"

#include <charconv>

namespace Ormel::CAD {

bool parseEntityReferenceId(const std::string& text, std::uint64_t& id) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i == text.size())
        return false;
    while (i < text.size() && text[i] == '0')
        ++i;
    id = 0;
    if (i == text.size())
        return true;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data() + i, last, id, 10);
    return error == std::errc() && end == last;
}

} // namespace Ormel::CAD
