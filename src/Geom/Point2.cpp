#include "Geom/Point2.h"

#include "Geom/FloatVectors.h"
#include "Geom/ParseDoubleList.h"

#include <vector>

namespace Ormel::Geom {

Point2 Point2::fromVector2F(const Vector2F& v) {
    return {v.x, v.y};
}

bool Point2::parse(std::string_view text) {
    std::vector<double> numbers;
    if (!parseDoubleList(text, numbers) || numbers.size() > 2)
        return false;
    x = numbers.size() > 0 ? numbers[0] : 0;
    y = numbers.size() > 1 ? numbers[1] : 0;
    return true;
}

} // namespace Ormel::Geom
