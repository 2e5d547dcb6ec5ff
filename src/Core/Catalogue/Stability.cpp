#include "Core/Catalogue/Stability.h"

#include "Core/Catalogue/CatalogueNames.h"
#include "Core/Exception.h"

#include <array>

namespace Ormel::Core {

namespace {

constexpr std::array<const char*, 6> kStabilityNames = {"Development", "Experimental", "Beta",
                                                        "Stable",      "Deprecated",   "Obsolete"};

} // namespace

int32_t parseStability(const std::string& text) {
    const std::string lower = lowerName(text);
    for (size_t i = 0; i < kStabilityNames.size(); ++i)
        if (lower == lowerName(kStabilityNames[i]))
            return int32_t(i);
    throw Exception("Unknown stability state : %s", "", "", 0, text.c_str());
}

std::string stabilityName(int32_t state) {
    if (state < 0 || size_t(state) >= kStabilityNames.size())
        return "Unknown";
    return kStabilityNames[size_t(state)];
}

int32_t parseToolbarPosition(const std::string& text) {
    if (text == "none")
        return ToolbarPosition::None;
    if (text == "midleft")
        return ToolbarPosition::MidLeft;
    if (text == "midright")
        return ToolbarPosition::MidRight;
    if (text == "right")
        return ToolbarPosition::Right;
    throw Exception("Position not valid", "", "", 0);
}

} // namespace Ormel::Core
