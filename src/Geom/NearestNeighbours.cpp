#include "Geom/NearestNeighbours.h"

#include "Geom/AABB.h"
#include "Geom/ExceptionGeom.h"
#include "Geom/Localizable.h"
#include "Geom/Octree.h"

#include <algorithm>

namespace Ormel::Geom::kNN {

// One point of the index as a localizable.
class OctreePoint : public Localizable {
public:
    OctreePoint(const PointNeighbourIndex* owner, std::uint64_t index, const Point3& position)
        : owner(owner), index(index), position(position) {}
    ~OctreePoint() override {
        notifyObservers();
        clearCache();
    }

    AABB computeAABB() const override { return AABB(position, position); }
    Point3 getClosestPoint(const Point3&) override { return position; }

    const PointNeighbourIndex* owner;
    std::uint64_t index;
    Point3 position;
};

// Refuses the points already found (and the query point).
class ExcludedPointsFilter : public LocalizableFilter {
public:
    bool accept(Localizable* localizable) override {
        const std::uint64_t index = static_cast<OctreePoint*>(localizable)->index;
        return std::find(excluded.begin(), excluded.end(), index) == excluded.end();
    }

    std::vector<std::uint64_t> excluded;
};

} // namespace Ormel::Geom::kNN

namespace Ormel::Geom {

PointNeighbourIndex::PointNeighbourIndex(const std::vector<Point3>& points) : points_(points) {
    std::vector<Localizable*> localizables;
    localizables.reserve(points_.size());
    try {
        for (std::size_t i = 0; i < points_.size(); ++i)
            localizables.push_back(new kNN::OctreePoint(this, i, points_[i]));
        octree_ = std::make_unique<Octree>(localizables, 8, 10);
    } catch (...) {
        for (Localizable* localizable : localizables)
            delete localizable;
        throw;
    }
}

PointNeighbourIndex::~PointNeighbourIndex() {
    if (octree_)
        octree_->clear(true);
}

std::vector<std::uint64_t>& PointNeighbourIndex::findNeighbours(std::vector<std::uint64_t>& result,
                                                                 std::uint64_t i, std::uint64_t k) const {
    result.clear();
    if (i >= points_.size())
        throw ExceptionGeom("point index %llu out of range", "", "", 0, static_cast<unsigned long long>(i));
    const std::uint64_t wanted = std::min<std::uint64_t>(k, points_.size() - 1);
    result.reserve(wanted);
    kNN::ExcludedPointsFilter filter;
    filter.excluded.push_back(i);
    for (std::uint64_t n = 0; n < wanted; ++n) {
        const LocalizableHit hit = octree_->findNearest(points_[i], &filter, nullptr, nullptr, nullptr);
        if (hit.localizable == nullptr)
            break;
        const std::uint64_t found = static_cast<kNN::OctreePoint*>(hit.localizable)->index;
        result.push_back(found);
        filter.excluded.push_back(found);
    }
    return result;
}

} // namespace Ormel::Geom
