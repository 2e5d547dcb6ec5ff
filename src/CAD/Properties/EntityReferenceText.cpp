#include "CAD/Properties/EntityReferenceText.h"

#include <charconv>
#include <cstdio>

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

std::string referenceIdText(const Core::Entity* entity, bool owned) {
    if (entity == nullptr)
        return owned ? "0" : "";
    char text[16];
    std::snprintf(text, sizeof text, "%u", entity->getId());
    return text;
}

} // namespace Ormel::CAD
