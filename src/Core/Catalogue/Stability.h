#pragma once
// Stability states of modules, functions, classes and parameters, and toolbar
// positions of functions, with their texts in interface descriptions.

#include <cstdint>
#include <string>

namespace Ormel::Core {

namespace Stability {
constexpr int32_t Development = 0;
constexpr int32_t Experimental = 1;
constexpr int32_t Beta = 2;
constexpr int32_t Stable = 3;
constexpr int32_t Deprecated = 4;
constexpr int32_t Obsolete = 5;
} // namespace Stability

namespace ToolbarPosition {
constexpr int32_t None = 0;
constexpr int32_t MidLeft = 1;
constexpr int32_t MidRight = 2;
constexpr int32_t Right = 3;
} // namespace ToolbarPosition

// "development" ... "obsolete" in any case. Throws Exception
// "Unknown stability state : %s" with the text as given.
int32_t parseStability(const std::string& text);
// "Development" ... "Obsolete"; "Unknown" for a code outside the table.
std::string stabilityName(int32_t state);
// "none", "midleft", "midright", "right", exactly. Throws Exception
// "Position not valid".
int32_t parseToolbarPosition(const std::string& text);

} // namespace Ormel::Core
