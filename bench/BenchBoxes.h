#pragma once
// Axis-aligned boxes as localizables, scattered at random over a 1000-unit
// cube with sides from 0.01 to 2: the index figures all measure this set.

#include "Geom/AABB.h"
#include "Geom/Localizable.h"
#include "Geom/Ray.h"

#include <memory>
#include <random>
#include <vector>

namespace Ormel::Bench {

class BoxLeaf : public Geom::Localizable {
public:
    explicit BoxLeaf(const Geom::AABB& box) : box(box) {}
    Geom::AABB computeAABB() const override { return box; }
    Geom::Point3 getClosestPoint(const Geom::Point3& point) override { return box.clamp(point); }
    bool intersectRay(const Geom::Ray& ray, double* t, double tolerance, Geom::Point3*) override {
        return box.intersectRay(ray.origin, ray.direction, tolerance, t);
    }
    Geom::AABB box;
};

inline std::vector<std::unique_ptr<BoxLeaf>> makeBoxes(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> position(0, 1000);
    std::uniform_real_distribution<double> size(0.01, 2);
    std::vector<std::unique_ptr<BoxLeaf>> boxes;
    boxes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Geom::Point3 low(position(random), position(random), position(random));
        boxes.push_back(
            std::make_unique<BoxLeaf>(Geom::AABB(low, low + Geom::Point3(size(random), size(random), size(random)))));
    }
    return boxes;
}

} // namespace Ormel::Bench
