#include "Polygonal/UVIslands/BoxUVProjector.h"

#include "Geom/Matrix4.h"
#include "Geom/UVProjection.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <cmath>
#include <string>

namespace Ormel::Polygonal {

BoxUVProjector::BoxUVProjector(Tessellation* tessellation, double uv3dSize, const Geom::AABB* box,
                               const Geom::Matrix4* matrix)
    : tessellation_(tessellation), uv3dSize_(uv3dSize), matrix_(matrix) {
    if (tessellation == nullptr)
        throw ExceptionPolygonal("invalid tessellation", "", "", 0);
    if (!std::isfinite(uv3dSize) || uv3dSize <= 0)
        throw ExceptionPolygonal("invalid uv 3D size: %g", "", "", 0, uv3dSize);
    box_ = box != nullptr ? *box : tessellation->computeAABB();
    if (box_.isValid())
        for (int axis = 0; axis < 3; ++axis)
            if (box_.extent(axis) < 1e-12) {
                box_.low[axis] -= 1e-12;
                box_.high[axis] += 1e-12;
            }
}

int BoxUVProjector::faceOfNormal(const Geom::Point3& normal) {
    const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    int axis;
    if (ax > ay)
        axis = ax > az ? 0 : 2;
    else
        axis = ay > az ? 1 : 2;
    return 2 * axis + (normal[axis] < 0 ? 0 : 1);
}

void BoxUVProjector::apply(std::int32_t channel) {
    if (tessellation_->getPolygons().first() == nullptr || !box_.isValid())
        return;
    const Geom::AABBProjection projection(box_, false);
    const MeshChangeGuard batch(*tessellation_);
    TextureCoordinatesAttribute* uvs = findTextureCoordinates(*tessellation_, channel);
    if (uvs == nullptr)
        uvs = new TextureCoordinatesAttribute(tessellation_, "uv" + std::to_string(channel), channel);
    const double scale = projection.getAtlasSize() / uv3dSize_;
    for (Polygon* polygon = tessellation_->getPolygons().first(); polygon != nullptr; polygon = polygon->getNext()) {
        Geom::Point3 normal = polygon->computeNormal();
        if (matrix_ != nullptr)
            normal = matrix_->transformVector(normal);
        const int face = faceOfNormal(normal);
        for (std::int32_t corner = 0; corner < polygon->vertexCount(); ++corner) {
            Vertex* vertex = polygon->getVertex(corner);
            const Geom::Point3 position =
                matrix_ != nullptr ? matrix_->transformPoint(vertex->position) : vertex->position;
            const Geom::Point2 uv = projection.projectUV(position, face);
            uvs->setValue(polygon, vertex, UVCoords(scale * uv.x, scale * uv.y));
        }
    }
}

} // namespace Ormel::Polygonal
