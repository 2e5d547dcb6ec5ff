#pragma once

#include "Geom/Point3.h"

#include <vector>

namespace Ormel::Geom {

struct AABB;

// A camera placement around or inside a sphere.
struct Viewpoint {
    Point3 position;
    Point3 direction;
    Point3 side;
    Point3 up;
};

struct Sphere {
    Point3 center;
    double radius = 0;

    void setRadius(double r) { radius = r; }
    // The whole box lies strictly inside: its corner farthest from the centre
    // is closer than the radius. False for an empty box.
    bool containsCorners(const AABB& box) const;
    // Squared distance from the centre to the box below the squared radius.
    bool intersectsBox(const AABB& box) const;
    // The distance from the centre to the box (measured to the clamped centre
    // written to `closest` when given) is below the radius.
    bool intersectsBox(const AABB& box, double* distance, Point3* closest = nullptr) const;
    // Lattices of (count + 1) count + 2 viewpoints (count at least 1): on the
    // sphere looking at the centre, or at the centre looking out.
    std::vector<Viewpoint> viewpointsAround(int count) const;
    std::vector<Viewpoint> viewpointsFromCenter(int count) const;
};

} // namespace Ormel::Geom
