#include "Geom/Segment.h"

namespace Ormel::Geom {

bool Segment::isOnSameLine(const Segment& other) const {
    const Point3 u = end - start;
    const Point3 v = other.end - other.start;
    const Point3 w = other.start - start;
    return u.cross(v).length() < 1e-12 && u.cross(w).length() < 1e-12;
}

} // namespace Ormel::Geom
