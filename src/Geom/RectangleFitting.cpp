#include "Geom/RectangleFitting.h"

#include "Geom/AABR.h"

#include <cmath>

namespace Ormel::Geom {

namespace {

// The rotation that turns the direction d onto (0, 1); the identity for a
// null d.
Matrix3 uprightRotation(const Point2& direction) {
    Point2 d = direction;
    d.normalize();
    const double theta = std::atan2(d.x, d.y);
    const double c = std::cos(theta), s = std::sin(theta);
    return {{c, -s, 0, s, c, 0, 0, 0, 1}};
}

Matrix3 translation2D(const Point2& t) {
    return {{1, 0, t.x, 0, 1, t.y, 0, 0, 1}};
}

Matrix3 multiply(const Matrix3& a, const Matrix3& b) {
    Matrix3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.m[3 * r + c] = a.m[3 * r] * b.m[c] + a.m[3 * r + 1] * b.m[3 + c] + a.m[3 * r + 2] * b.m[6 + c];
    return out;
}

} // namespace

OrientedRect minimumAreaRect(const std::vector<Point2>& points) {
    OrientedRect best;
    double bestArea = 1e12;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Matrix3 R = uprightRotation(points[(i + 1) % n] - points[i]);
        AABR box;
        bool gaveUp = false;
        for (const Point2& p : points) {
            box.addPoint(R.transformPoint(p));
            if (box.area() > bestArea) {
                gaveUp = true;
                break;
            }
        }
        if (gaveUp || !(box.area() < bestArea))
            continue;
        bestArea = box.area();
        const Matrix3 back = Matrix3::inverted(R);
        best.origin = back.transformPoint(box.low);
        best.axisU = back.transformVector({box.high.x - box.low.x, 0});
        best.axisV = back.transformVector({0, box.high.y - box.low.y});
    }
    return best;
}

Matrix3 alignTransform(const OrientedRect& rect, AABR* box) {
    const Matrix3 result = multiply(translation2D(rect.origin),
                                    multiply(uprightRotation(rect.axisV), translation2D(rect.origin * -1)));
    if (box) {
        box->setEmpty();
        box->addPoint(result.transformPoint(rect.origin));
        box->addPoint(result.transformPoint(rect.origin + rect.axisU + rect.axisV));
    }
    return result;
}

} // namespace Ormel::Geom
