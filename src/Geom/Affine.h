#pragma once
// A frame: an origin and three axes (not required to be unit or orthogonal).
// The oriented box shares its four-vector layout and text form.

#include "Geom/Point3.h"

#include <string>
#include <string_view>

namespace Ormel::Geom {

struct Affine {
    Point3 origin{0, 0, 0};
    Point3 xAxis{1, 0, 0};
    Point3 yAxis{0, 1, 0};
    Point3 zAxis{0, 0, 1};

    // Right-handed frame at `point` whose z axis is the unit normal; a null
    // normal gives three null axes.
    static Affine fromOriginAndNormal(const Point3& point, const Point3& normal);

    // "[[o],[x],[y],[z]]".
    std::string toString() const;
    // Exactly four points; otherwise false and unchanged.
    bool fromString(std::string_view text);
};

// The four-vector text form shared by frames and oriented boxes.
std::string fourVectorsToString(const Point3& a, const Point3& b, const Point3& c, const Point3& d);
bool fourVectorsFromString(std::string_view text, Point3& a, Point3& b, Point3& c, Point3& d);

} // namespace Ormel::Geom
