#include "Polygonal/PointClouds/PointCloudVoxelAverager.h"

#include "Geom/AABB.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <map>

namespace Ormel::Polygonal {

namespace {

// Voxel coordinates ordered z, then y, then x: the grid's own order.
using AveragerVoxelKey = std::array<std::uint64_t, 3>;

struct AveragerVoxelKeyOrder {
    bool operator()(const AveragerVoxelKey& a, const AveragerVoxelKey& b) const {
        if (a[2] != b[2])
            return a[2] < b[2];
        if (a[1] != b[1])
            return a[1] < b[1];
        return a[0] < b[0];
    }
};

// The running mean m = (p + n m) / (n + 1).
struct AveragerVoxelMean {
    Geom::Point3 point{0, 0, 0};
    Geom::Point3 normal{0, 0, 0};
    double r = 0, g = 0, b = 0;
    double count = 0;
};

} // namespace

PointCloudVoxelAverager::PointCloudVoxelAverager(double voxelSize, StaticMesh& mesh)
    : voxelSize_(voxelSize), mesh_(mesh) {
    if (!std::isfinite(voxelSize) || voxelSize <= 0)
        throw ExceptionPolygonal("invalid voxel size: %g", "", "", 0, voxelSize);
}

void PointCloudVoxelAverager::run() {
    mesh_.setChanged();
    const std::vector<Geom::Point3>& points = mesh_.getPoints();
    if (points.empty())
        return;
    const Geom::AABB box = Geom::AABB::fromPoints(points);
    // A cloud flat along an axis has one layer of voxels there.
    std::uint64_t counts[3];
    for (int axis = 0; axis < 3; ++axis) {
        const double cells = std::ceil(box.extent(axis) / voxelSize_);
        counts[axis] = cells < 1 ? 1 : static_cast<std::uint64_t>(cells);
    }
    const bool withColors = mesh_.getPointsColors().size() == points.size();
    const bool withNormals = mesh_.getPointsNormals().size() == points.size();

    // Occupied voxels only: memory follows the points, not the grid.
    std::map<AveragerVoxelKey, AveragerVoxelMean, AveragerVoxelKeyOrder> voxels;
    for (std::size_t k = 0; k < points.size(); ++k) {
        AveragerVoxelKey key{};
        for (int axis = 0; axis < 3; ++axis) {
            double c = (points[k][axis] - box.low[axis]) / voxelSize_;
            const double count = static_cast<double>(counts[axis]);
            if (std::fabs(c - count) < 1e-12 || c >= count)
                c = count - 1;
            else if (c < 0)
                c = 0;
            key[static_cast<std::size_t>(axis)] = static_cast<std::uint64_t>(c);
        }
        AveragerVoxelMean& mean = voxels[key];
        const double n = mean.count;
        mean.point = (points[k] + mean.point * n) * (1 / (n + 1));
        if (withColors) {
            const CoreI::Color& color = mesh_.getPointsColors()[k];
            mean.r = (color.r + n * mean.r) / (n + 1);
            mean.g = (color.g + n * mean.g) / (n + 1);
            mean.b = (color.b + n * mean.b) / (n + 1);
        }
        if (withNormals)
            mean.normal = (mesh_.getPointsNormals()[k] + mean.normal * n) * (1 / (n + 1));
        mean.count = n + 1;
    }

    std::vector<Geom::Point3> newPoints;
    std::vector<CoreI::Color> newColors;
    std::vector<Geom::Point3> newNormals;
    newPoints.reserve(voxels.size());
    for (const auto& [key, mean] : voxels) {
        newPoints.push_back(mean.point);
        if (withColors)
            newColors.emplace_back(mean.r, mean.g, mean.b);
        if (withNormals) {
            Geom::Point3 normal = mean.normal;
            const double length = normal.length();
            newNormals.push_back(length > 1e-12 ? normal * (1 / length) : normal);
        }
    }
    mesh_.editPoints() = std::move(newPoints);
    mesh_.editPointsColors() = std::move(newColors);
    mesh_.editPointsNormals() = std::move(newNormals);
}

} // namespace Ormel::Polygonal
