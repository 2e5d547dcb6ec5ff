#include "Polygonal/PointClouds/PointCloudNormalContext.h"

#include "Geom/Octree.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

namespace Ormel::Polygonal {

namespace {
// Points per leaf and the depth of the tree: a leaf splits above 16 points.
constexpr int normalContextLeafCapacity = 16;
constexpr int normalContextDepth = 12;
} // namespace

PointCloudNormalContext::PointCloudNormalContext(StaticMesh& mesh) : points_(mesh.getPoints()), mesh_(mesh) {
    std::vector<Geom::Localizable*> localizables;
    items_.reserve(points_.size());
    localizables.reserve(points_.size());
    for (std::size_t i = 0; i < points_.size(); ++i) {
        items_.push_back(std::make_unique<PointItem>(points_[i], static_cast<std::int32_t>(i)));
        localizables.push_back(items_.back().get());
    }
    octree_ = std::make_unique<Geom::Octree>(localizables, normalContextLeafCapacity, normalContextDepth);
}

// The tree goes before the items it refers to.
PointCloudNormalContext::~PointCloudNormalContext() { octree_.reset(); }

} // namespace Ormel::Polygonal
