// Moving a static mesh in place and exchanging the numbers of two UV
// channels. Positions follow the matrix; normals (of vertices and of points)
// follow its inverse transpose; tangents follow its linear part, so that
// they stay in the surface that the normals are perpendicular to, and flip
// their handedness with a mirror, which also reverses every polygon.

#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/StaticMesh/StaticMesh.h"

#include <utility>

namespace Ormel::Polygonal {

void StaticMesh::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet&) {
    applyTransform(matrix);
}

void StaticMesh::applyTransform(const Geom::Matrix4& matrix) {
    for (auto* list : {&vertices_, &points_, &linesVertices_})
        for (Geom::Point3& point : *list)
            point = matrix.transformPoint(point);
    Geom::Matrix4 transposed;
    matrix.transposed(transposed);
    const Geom::Matrix4 normalMatrix = transposed.inverse();
    for (auto* list : {&normals_, &pointsNormals_})
        for (Geom::Point3& normal : *list)
            normal = normalMatrix.transformVector(normal).normalized();
    const bool mirror = matrix.isIndirect();
    for (Geom::Point4& tangent : tangents_) {
        const Geom::Point3 direction = matrix.transformVector({tangent.x, tangent.y, tangent.z}).normalized();
        tangent = {direction.x, direction.y, direction.z, mirror ? -tangent.w : tangent.w};
    }
    if (mirror) {
        for (TriangleIndices& triangle : triangles_)
            std::swap(triangle[0], triangle[2]);
        for (QuadrangleIndices& quadrangle : quadrangles_)
            std::swap(quadrangle[0], quadrangle[2]);
    }
    setChanged();
}

void StaticMesh::swapUVChannels(std::int32_t a, std::int32_t b) {
    // Channel numbers index a direct table: negative and oversized ones are
    // refused as addUVChannel refuses them.
    if (a < 0 || b < 0 || a > maxUVChannel || b > maxUVChannel)
        throw ExceptionPolygonal("invalid channel", "", "", 0);
    auto slotOf = [this](std::int32_t channel) {
        return static_cast<std::size_t>(channel) < uvSlots_.size() ? uvSlots_[static_cast<std::size_t>(channel)] : -1;
    };
    const std::int32_t slotA = slotOf(a);
    const std::int32_t slotB = slotOf(b);
    if (slotA < 0 && slotB < 0)
        return;
    if (uvSlots_.size() <= static_cast<std::size_t>(std::max(a, b)))
        uvSlots_.resize(static_cast<std::size_t>(std::max(a, b)) + 1, -1);
    uvSlots_[static_cast<std::size_t>(a)] = slotB;
    uvSlots_[static_cast<std::size_t>(b)] = slotA;
    if (slotA >= 0)
        uvChannels_[static_cast<std::size_t>(slotA)] = b;
    if (slotB >= 0)
        uvChannels_[static_cast<std::size_t>(slotB)] = a;
    setChanged();
}

} // namespace Ormel::Polygonal
