#include "Geom/SmallFormulas.h"

#include "Geom/Point2.h"
#include "Geom/Point3.h"

#include <algorithm>
#include <cmath>

namespace Ormel::Geom {

double tripleProduct(const Point3& a, const Point3& b, const Point3& c) {
    return a.dot(b.cross(c));
}

void hermiteBasis(double t, double* w, double* d1, double* d2) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    w[0] = 2 * t3 - 3 * t2 + 1;
    w[1] = t3 - 2 * t2 + t;
    w[2] = t3 - t2;
    w[3] = 3 * t2 - 2 * t3;
    if (d1) {
        d1[0] = 6 * t2 - 6 * t;
        d1[1] = 3 * t2 - 4 * t + 1;
        d1[2] = 3 * t2 - 2 * t;
        d1[3] = 6 * t - 6 * t2;
    }
    if (d2) {
        d2[0] = 12 * t - 6;
        d2[1] = 6 * t - 4;
        d2[2] = 6 * t - 2;
        d2[3] = 6 - 12 * t;
    }
}

int eulerCharacteristic(int faces, int vertices, int edges) {
    return faces + vertices - edges;
}

int eulerCharacteristicOfSurface(int boundaryCount, int genus) {
    return 2 - 2 * genus - boundaryCount;
}

bool interpolateOnPolyline2D(const std::vector<Point2>& points, int axis, double value, double* out) {
    const auto read = [axis](const Point2& p) { return axis == 0 ? p.x : p.y; };
    const auto other = [axis](const Point2& p) { return axis == 0 ? p.y : p.x; };
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double a = read(points[i]);
        const double b = read(points[i + 1]);
        if (std::fabs(b - a) <= 1e-12)
            continue;
        if (value < std::min(a, b) - 1e-12 || value > std::max(a, b) + 1e-12)
            continue;
        const double w = (b - value) / (b - a);
        if (out)
            *out = (1 - w) * other(points[i + 1]) + w * other(points[i]);
        return true;
    }
    return false;
}

} // namespace Ormel::Geom
