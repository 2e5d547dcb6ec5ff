#pragma once
// How an edge is drawn as a line: colour (-1 components: not set), width and
// a style value handed on to the tessellated line.

#include <cstdint>

namespace Ormel::CAD {

struct EdgeLineStyle {
    double color[4] = {-1, -1, -1, -1};
    double width = 1.0;
    std::int16_t style = 0;
};

} // namespace Ormel::CAD
