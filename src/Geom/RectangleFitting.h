#pragma once
// Minimum-area enclosing rectangle of a planar polygon, and the 2D transform
// that turns such a rectangle upright (used to re-orient UV islands).

#include "Geom/Matrix4.h"
#include "Geom/Point2.h"

#include <vector>

namespace Ormel::Geom {

struct AABR;

// origin + s axisU + t axisV for s, t in [0, 1].
struct OrientedRect {
    Point2 origin{0, 0};
    Point2 axisU{1, 0};
    Point2 axisV{0, 1};
};

// The smallest rectangle with a side along an edge of the closed polygon
// (first edge first on equal areas); the unit square at the origin for no
// points.
OrientedRect minimumAreaRect(const std::vector<Point2>& points);
// The rotation about rect.origin that turns axisV onto +y (origin stays in
// place). box, when given, receives the box of the turned rectangle.
Matrix3 alignTransform(const OrientedRect& rect, AABR* box = nullptr);

} // namespace Ormel::Geom
