#include "Geom/AABB.h"
#include "Geom/Sphere.h"

#include <cmath>
#include <numbers>

namespace Ormel::Geom {

bool Sphere::containsCorners(const AABB& box) const {
    if (!box.isValid())
        return false;
    // The box is inside exactly when its corner farthest from the centre is.
    Point3 farthest;
    for (int axis = 0; axis < 3; ++axis)
        farthest[axis] = std::fabs(box.low[axis] - center[axis]) > std::fabs(box.high[axis] - center[axis])
                             ? box.low[axis]
                             : box.high[axis];
    return farthest.squaredDistance(center) < radius * radius;
}

bool Sphere::intersectsBox(const AABB& box) const {
    return box.isValid() && box.squaredDistance(center) < radius * radius;
}

bool Sphere::intersectsBox(const AABB& box, double* distance, Point3* closest) const {
    if (distance == nullptr && closest == nullptr)
        return intersectsBox(box);
    double d = 0;
    if (closest != nullptr) {
        *closest = box.clamp(center);
        d = closest->distance(center);
    } else {
        d = box.distance(center);
    }
    if (distance != nullptr)
        *distance = d;
    return d < radius;
}

namespace {

std::vector<Viewpoint> lattice(const Sphere& sphere, int count, bool around) {
    std::vector<Viewpoint> out;
    const int n = count < 1 ? 1 : count;
    const double pi = std::numbers::pi;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n + 1; ++j) {
            if (i > 0 && (j == 0 || j == n + 1))
                continue;
            const double t = j * pi / n - pi / 2;
            const double f = 2 * i * pi / n;
            const Point3 d(std::cos(f) * std::cos(t), std::sin(f) * std::cos(t), std::sin(t));
            Viewpoint v;
            v.position = around ? sphere.center + d * sphere.radius : sphere.center;
            v.direction = around ? -d : d;
            const Point3 h = std::fabs(d.x) < 1e-12 && std::fabs(d.y) < 1e-12 ? Point3(-1, 0, 0) : Point3(0, 0, 1);
            v.side = h.cross(v.direction).normalized();
            v.up = v.direction.cross(v.side);
            out.push_back(v);
        }
    return out;
}

} // namespace

std::vector<Viewpoint> Sphere::viewpointsAround(int count) const {
    return lattice(*this, count, true);
}

std::vector<Viewpoint> Sphere::viewpointsFromCenter(int count) const {
    return lattice(*this, count, false);
}

} // namespace Ormel::Geom
