#pragma once
// A segment from start to end.

#include "Geom/Point3.h"

namespace Ormel::Geom {

struct Segment {
    Point3 start;
    Point3 end;

    // Both segments lie on one line: the cross products of this direction with
    // the other's direction and with the offset between the starts are both
    // shorter than 1e-12 (absolute, not scaled by the lengths).
    bool isOnSameLine(const Segment& other) const;
};

} // namespace Ormel::Geom
