#include "CAD/Surfaces/Bounds2D.h"

#include "Core/Text/TextConversions.h"
#include "Geom/ParseDoubleList.h"

#include <cmath>
#include <vector>

namespace Ormel::CAD {

std::string Bounds2D::toString() const {
    return "[" + Core::doubleToString(u.min) + ", " + Core::doubleToString(u.max) + "," +
           Core::doubleToString(v.min) + ", " + Core::doubleToString(v.max) + "]";
}

bool Bounds2D::fromString(std::string_view text) {
    std::vector<double> values;
    // Fewer than four numbers would leave ends that were never given.
    if (!Geom::parseDoubleList(text, values) || values.size() != 4)
        return false;
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    u = {values[0], values[1]};
    v = {values[2], values[3]};
    return true;
}

} // namespace Ormel::CAD
