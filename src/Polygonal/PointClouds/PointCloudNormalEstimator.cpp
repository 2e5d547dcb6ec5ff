#include "Polygonal/PointClouds/PointCloudNormalEstimator.h"

#include "Core/Events/Progress.h"
#include "Geom/NearestNeighbours.h"
#include "Geom/Plane.h"
#include "Geom/PrincipalAxes.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace Ormel::Polygonal {

namespace {

bool isUsableCloudNormal(const Geom::Point3& n) {
    return std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z) && n.squaredLength() > 0.5;
}

// A direction for a point whose neighbours span no plane.
Geom::Point3 fallbackCloudNormal(const Geom::Point3& point) {
    const Geom::Point3 towardsOrigin = (point * -1.0).normalized();
    return towardsOrigin.squaredLength() > 0.5 ? towardsOrigin : Geom::Point3{0, 0, 1};
}

} // namespace

PointCloudNormalEstimator::PointCloudNormalEstimator(StaticMesh& mesh)
    : mesh_(mesh), index_(std::make_unique<Geom::PointNeighbourIndex>(mesh.getPoints())) {}

PointCloudNormalEstimator::~PointCloudNormalEstimator() = default;

void PointCloudNormalEstimator::computeNormals() {
    const std::vector<Geom::Point3>& points = index_->getPoints();
    if (points.empty())
        return;
    std::vector<Geom::Point3> normals;
    normals.reserve(points.size());
    Core::Progress progress(static_cast<std::int32_t>(points.size()), "");
    std::vector<std::uint64_t> found;
    std::vector<Geom::Point3> neighbours;
    for (std::uint64_t i = 0; i < points.size(); ++i) {
        index_->findNeighbours(found, i, neighbourCount);
        neighbours.clear();
        for (std::uint64_t k : found)
            neighbours.push_back(points[k]);
        Geom::Point3 normal;
        if (neighbours.size() >= 2) {
            Geom::Plane plane;
            Geom::computeMeanPlane(plane, neighbours);
            normal = plane.normal;
        }
        if (!isUsableCloudNormal(normal))
            normal = fallbackCloudNormal(points[i]);
        else if (normal.dot(points[i]) > 0)
            normal = normal * -1.0;
        normals.push_back(normal);
        progress.advance();
    }
    // Replaced, not appended: the array keeps one normal per point.
    mesh_.editPointsNormals() = std::move(normals);
}

} // namespace Ormel::Polygonal
