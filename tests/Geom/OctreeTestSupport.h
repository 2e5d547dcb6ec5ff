#pragma once
// Localizables for the spatial index tests: a box leaf whose exact tests are
// the box tests themselves (so brute force over the boxes is the reference),
// and a composite that answers through an octree of its own parts.

#include "Geom/AABB.h"
#include "Geom/Localizable.h"
#include "Geom/Octree.h"
#include "Geom/Ray.h"
#include "Geom/Segment.h"

#include <memory>
#include <random>
#include <vector>

namespace Ormel::Geom::Testing {

class BoxLocalizable : public Localizable {
public:
    explicit BoxLocalizable(const AABB& box, int id = 0) : box(box), id(id) {}

    AABB computeAABB() const override { return box; }
    Point3 getClosestPoint(const Point3& point) override { return box.clamp(point); }
    bool intersectLine(const Ray& line, double* t, double tolerance, Point3*) override {
        return box.intersectLine(line.origin, line.direction, tolerance, t);
    }
    bool intersectRay(const Ray& ray, double* t, double tolerance, Point3* params) override {
        if (params != nullptr)
            *params = Point3(id, 0, 0);
        return box.intersectRay(ray.origin, ray.direction, tolerance, t);
    }
    bool intersectSegment(const Segment& segment, double* t) override {
        return box.intersectSegment(segment.start, segment.end, t);
    }
    bool intersectsAABB(const AABB& other) override { return box.intersects(other); }
    bool intersectsOBB(const OBB& other) override { return box.intersectsOBB(other); }

    // Moves the box and re-files it in the indexes that hold it.
    void moveTo(const AABB& newBox) {
        box = newBox;
        invalidate();
    }

    AABB box;
    int id;
};

// Answers box queries through its own octree, putting itself in front of the
// path of every hit of its parts.
class CompositeLocalizable : public Localizable {
public:
    explicit CompositeLocalizable(std::vector<Localizable*> parts) : parts_(std::move(parts)) {
        octree_ = std::make_unique<Octree>(parts_, 8, 10);
    }
    ~CompositeLocalizable() override {
        notifyObservers();
        octree_->clear(true);
    }

    AABB computeAABB() const override {
        AABB box;
        for (Localizable* part : parts_)
            box.add(part->getAABB());
        return box;
    }
    Point3 getClosestPoint(const Point3& point) override { return computeAABB().clamp(point); }
    bool isComposite() const override { return true; }
    bool hasPartitioning() const override { return true; }
    SpacePartitioning* getPartitioning() const override { return octree_.get(); }

    bool collectInAABB(const AABB& box, LocalizableHits& hits, LocalizableFilter* filter) override {
        FilterScope scope(filter, this);
        if (!scope.proceeds())
            return false;
        const std::size_t before = hits.size();
        octree_->collectInBox(box, hits, filter, -1);
        for (std::size_t i = before; i < hits.size(); ++i)
            hits[i].path.insert(hits[i].path.begin(), this);
        return hits.size() > before;
    }

private:
    std::vector<Localizable*> parts_;
    std::unique_ptr<Octree> octree_;
};

// Boxes with corners in [0, extent]^3 and sizes up to maxSize.
inline std::vector<std::unique_ptr<BoxLocalizable>> randomBoxes(int count, double extent, double maxSize,
                                                                unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> position(0, extent);
    std::uniform_real_distribution<double> size(0, maxSize);
    std::vector<std::unique_ptr<BoxLocalizable>> boxes;
    for (int i = 0; i < count; ++i) {
        const Point3 low(position(generator), position(generator), position(generator));
        const Point3 high = low + Point3(size(generator), size(generator), size(generator));
        boxes.push_back(std::make_unique<BoxLocalizable>(AABB(low, high), i));
    }
    return boxes;
}

inline std::vector<Localizable*> pointers(const std::vector<std::unique_ptr<BoxLocalizable>>& boxes) {
    std::vector<Localizable*> out;
    for (const auto& box : boxes)
        out.push_back(box.get());
    return out;
}

} // namespace Ormel::Geom::Testing
