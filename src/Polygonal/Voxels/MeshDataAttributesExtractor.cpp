#include "Polygonal/Voxels/MeshDataAttributesExtractor.h"

#include "Geom/AABB.h"
#include "Geom/OBB.h"
#include "Geom/PrincipalAxes.h"
#include "Geom/SparseVoxelGrid.h"
#include "Polygonal/StaticMesh/StaticMesh.h"
#include "Polygonal/Voxels/VoxelResolution.h"

#include <algorithm>
#include <array>
#include <deque>

namespace Ormel::Polygonal {

namespace {

// The rotation into the principal frame: the normalised axes as rows; a
// flat object's missing third axis completes the right-handed frame.
Geom::Matrix4 voxelPrincipalFrame(const std::vector<Geom::Point3>& points) {
    Geom::OBB box;
    Geom::computePrincipalAxes(box, points);
    std::array<Geom::Point3, 3> axes{box.xAxis.normalized(), box.yAxis.normalized(), box.zAxis.normalized()};
    for (int a = 0; a < 3; ++a) {
        const Geom::Point3& u = axes[static_cast<std::size_t>((a + 1) % 3)];
        const Geom::Point3& v = axes[static_cast<std::size_t>((a + 2) % 3)];
        if (axes[static_cast<std::size_t>(a)].squaredLength() < 0.5 && u.squaredLength() > 0.5 && v.squaredLength() > 0.5)
            axes[static_cast<std::size_t>(a)] = u.cross(v).normalized();
    }
    Geom::Matrix4 frame;
    for (int r = 0; r < 3; ++r) {
        frame(r, 0) = axes[static_cast<std::size_t>(r)].x;
        frame(r, 1) = axes[static_cast<std::size_t>(r)].y;
        frame(r, 2) = axes[static_cast<std::size_t>(r)].z;
    }
    return frame;
}

double voxelTriangleArea(const Geom::Point3& a, const Geom::Point3& b, const Geom::Point3& c) {
    return 0.5 * (b - a).cross(c - a).length();
}

// Floods the outside from the empty voxels of the cube's faces through
// empty voxels; what the flood does not reach is surface or enclosed.
std::vector<double> voxelFilledGrid(const std::vector<double>& surface, std::int32_t n) {
    const auto at = [n](std::int32_t i, std::int32_t j, std::int32_t k) {
        return static_cast<std::size_t>((std::int64_t(i) * n + j) * n + k);
    };
    std::vector<std::uint8_t> outside(surface.size(), 0);
    std::deque<Geom::VoxelIndex> queue;
    for (std::int32_t i = 0; i < n; ++i)
        for (std::int32_t j = 0; j < n; ++j)
            for (std::int32_t k = 0; k < n; ++k) {
                const bool onFace = i == 0 || j == 0 || k == 0 || i == n - 1 || j == n - 1 || k == n - 1;
                if (onFace && surface[at(i, j, k)] == 0) {
                    outside[at(i, j, k)] = 1;
                    queue.push_back({i, j, k});
                }
            }
    while (!queue.empty()) {
        const Geom::VoxelIndex v = queue.front();
        queue.pop_front();
        for (const Geom::VoxelIndex& step : Geom::VoxelNeighbourOffsets) {
            const Geom::VoxelIndex w = v + step;
            if (w.i < 0 || w.j < 0 || w.k < 0 || w.i >= n || w.j >= n || w.k >= n)
                continue;
            const std::size_t index = at(w.i, w.j, w.k);
            if (outside[index] == 0 && surface[index] == 0) {
                outside[index] = 1;
                queue.push_back(w);
            }
        }
    }
    std::vector<double> filled(surface.size());
    for (std::size_t index = 0; index < filled.size(); ++index)
        filled[index] = outside[index] != 0 ? 0.0 : 1.0;
    return filled;
}

} // namespace

MeshDataAttributesExtractor::MeshDataAttributesExtractor(std::vector<const StaticMesh*> meshes,
                                                         std::vector<Geom::Matrix4> transforms)
    : meshes_(std::move(meshes)), transforms_(std::move(transforms)) {
    transforms_.resize(meshes_.size());
}

auto MeshDataAttributesExtractor::extract(std::int32_t n, bool dimensions, bool area, bool fillMesh,
                                          double scaleFactor, const Geom::Matrix4& rotation) const
    -> DataAttributeList {
    requireVoxelResolution(n);
    const std::size_t cellCount = static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    DataAttributeList result;
    result.voxels.assign(cellCount, 0.0);
    if (dimensions)
        result.dimensions.assign(3, 0.0);

    std::vector<Geom::Point3> points;
    std::vector<std::size_t> offsets;
    std::vector<Geom::Point3> representatives;
    for (std::size_t m = 0; m < meshes_.size(); ++m) {
        offsets.push_back(points.size());
        const std::vector<Geom::Point3>& vertices = meshes_[m]->getVertices();
        const std::vector<std::int32_t>& merged = meshes_[m]->getVertexMerged();
        for (std::size_t l = 0; l < vertices.size(); ++l) {
            points.push_back(transforms_[m].transformPoint(vertices[l]));
            if (merged.empty() || (l < merged.size() && merged[l] == static_cast<std::int32_t>(l)))
                representatives.push_back(points.back());
        }
    }
    if (representatives.empty())
        return result;

    const Geom::Matrix4 normalising = rotation * Geom::Matrix4::scaling3(scaleFactor, scaleFactor, scaleFactor) *
                                      voxelPrincipalFrame(representatives);
    Geom::AABB box;
    for (Geom::Point3& point : points) {
        point = normalising.transformPoint(point);
        box.addPoint(point);
    }
    const Geom::Point3 extents = box.high - box.low;
    const double side = std::max({extents.x, extents.y, extents.z});
    if (dimensions)
        result.dimensions = {extents.x, extents.y, extents.z};
    // Without extent there is no grid to fill and no area.
    if (!(side > 0))
        return result;

    const Geom::VoxelGridGeometry geometry(n, n, n, {side / n, side / n, side / n}, box.low);
    double total = 0;
    const auto markTriangle = [&](const Geom::Point3& a, const Geom::Point3& b, const Geom::Point3& c) {
        for (const Geom::VoxelIndex& v : geometry.voxelsOfTriangle(a, b, c))
            if (geometry.contains(v))
                result.voxels[static_cast<std::size_t>((std::int64_t(v.i) * n + v.j) * n + v.k)] = 1.0;
        total += voxelTriangleArea(a, b, c);
    };
    for (std::size_t m = 0; m < meshes_.size(); ++m) {
        const std::size_t base = offsets[m];
        const auto point = [&](std::int32_t index) { return points[base + static_cast<std::size_t>(index)]; };
        for (const StaticMesh::TriangleIndices& t : meshes_[m]->getTriangles())
            markTriangle(point(t[0]), point(t[1]), point(t[2]));
        for (const StaticMesh::QuadrangleIndices& q : meshes_[m]->getQuadrangles()) {
            markTriangle(point(q[0]), point(q[1]), point(q[2]));
            markTriangle(point(q[0]), point(q[2]), point(q[3]));
        }
    }
    if (fillMesh)
        result.voxels = voxelFilledGrid(result.voxels, n);
    if (area)
        result.area = total;
    return result;
}

} // namespace Ormel::Polygonal
