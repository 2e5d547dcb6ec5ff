#include "Geom/Plane.h"

#include "Geom/AABB.h"
#include "Geom/Projections.h"
#include "Geom/Ray.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ormel::Geom {

namespace {
int sideOf(double d, double tolerance) {
    if (d > tolerance)
        return 1;
    if (d < -tolerance)
        return 2;
    return 0;
}
} // namespace

int Plane::side(const Point3& p, double tolerance) const {
    return sideOf((p - origin).dot(normal), tolerance);
}

int Plane::classifyBox(const AABB& box) const {
    bool above = false, below = false;
    for (int k = 0; k < 8; ++k) {
        const double d = (box.corner(k) - origin).dot(normal);
        if (d == 0)
            return 0;
        (d > 0 ? above : below) = true;
    }
    if (above && below)
        return 0;
    return above ? 1 : 2;
}

void Plane::project(Point3& out, const Point3& p) const {
    projectOnPlane(out, p, origin, normal);
}

void Plane::mirror(Point3& out, const Point3& p) const {
    out = p - normal * (2 * (p - origin).dot(normal));
}

bool Plane::intersect(const Plane& other, Ray* line) const {
    const Point3 dir = normal.cross(other.normal);
    const double ax = std::fabs(dir.x), ay = std::fabs(dir.y), az = std::fabs(dir.z);
    if (ax + ay + az < 1e-12)
        return false;
    int k;
    if (ax > ay)
        k = ax > az ? 0 : 2;
    else
        k = ay > az ? 1 : 2;
    const int i = (k + 1) % 3;
    const int j = (k + 2) % 3;
    const double d1 = normal.dot(origin);
    const double d2 = other.normal.dot(other.origin);
    const double det = dir[k]; // normal_i * other_j - normal_j * other_i
    Point3 point;
    point[i] = (d1 * other.normal[j] - d2 * normal[j]) / det;
    point[j] = (normal[i] * d2 - other.normal[i] * d1) / det;
    point[k] = 0;
    if (line)
        *line = {point, dir};
    return true;
}

bool Plane::crossingParameters(const std::vector<Point3>& points, const std::vector<double>& params,
                               std::vector<double>& out, double tolerance) const {
    const std::size_t n = std::min(points.size(), params.size());
    std::vector<int> sides(n);
    for (std::size_t i = 0; i < n; ++i)
        sides[i] = side(points[i], tolerance);
    const auto firstIt = std::find_if(sides.begin(), sides.end(), [](int s) { return s != 0; });
    if (firstIt == sides.end())
        return false;
    const std::size_t first = static_cast<std::size_t>(firstIt - sides.begin());
    const std::size_t last = n - 1 - static_cast<std::size_t>(std::find_if(sides.rbegin(), sides.rend(),
                                                                              [](int s) { return s != 0; }) -
                                                                 sides.rbegin());
    // Angular interpolation about the plane's origin: suits polylines that
    // sample circles around it.
    const auto alpha = [this](const Point3& p) {
        const double c = std::clamp(normal.dot((p - origin).normalized()), -1.0, 1.0);
        return std::fabs(std::numbers::pi / 2 - std::acos(c));
    };
    const auto interp = [&](std::size_t i, std::size_t k) {
        const double ai = alpha(points[i]);
        const double ak = alpha(points[k]);
        if (ai + ak == 0)
            return params[i];
        return params[i] + (params[k] - params[i]) * ai / (ai + ak);
    };
    const std::size_t before = out.size();
    for (std::size_t j = first; j < last; ++j) {
        if (j > 0 && points[j].isEqual(points[j - 1]))
            continue;
        if (j > 0 && sides[j] == 0) {
            const int sigma = side(points[j], 1e-12);
            if (sigma == sides[j + 1])
                out.push_back(interp(j - 1, j));
            else if (j + 1 >= last)
                out.push_back(params[j]);
            else
                out.push_back(interp(j, j + 1));
        } else if ((sides[j] == 1 && sides[j + 1] == 2) || (sides[j] == 2 && sides[j + 1] == 1)) {
            out.push_back(interp(j, j + 1));
        }
    }
    return out.size() > before;
}

} // namespace Ormel::Geom
