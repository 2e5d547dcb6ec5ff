#pragma once
// k-nearest-neighbour search over a fixed array of points: the indices of the
// k other points closest to one of them, closest first. Points at the same
// position are told apart by their index.

#include "Geom/Point3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Ormel::Geom {

class Octree;

class PointNeighbourIndex {
public:
    explicit PointNeighbourIndex(const std::vector<Point3>& points);
    PointNeighbourIndex(const PointNeighbourIndex&) = delete;
    PointNeighbourIndex& operator=(const PointNeighbourIndex&) = delete;
    // Releases the octree with its point localizables.
    ~PointNeighbourIndex();

    // Up to k indices, closest first; never i itself. `result` is replaced.
    std::vector<std::uint64_t>& findNeighbours(std::vector<std::uint64_t>& result, std::uint64_t i,
                                               std::uint64_t k) const;

    const std::vector<Point3>& getPoints() const { return points_; }

private:
    std::vector<Point3> points_;
    std::unique_ptr<Octree> octree_;
};

} // namespace Ormel::Geom
