#include "Scene/Module/ReferenceProperty.h"

#include <limits>

namespace Ormel::Scene {

bool parseReferenceText(const std::string& text, std::uint32_t& id) {
    if (text.empty())
        return false;
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '0'))
        ++at;
    std::uint64_t value = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > std::numeric_limits<std::uint32_t>::max())
            return false;
    }
    id = static_cast<std::uint32_t>(value);
    return true;
}

} // namespace Ormel::Scene
