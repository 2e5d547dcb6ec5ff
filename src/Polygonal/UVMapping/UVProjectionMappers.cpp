#include "Polygonal/UVMapping/UVProjectionMappers.h"

#include "Geom/Matrix4.h"
#include "Geom/Point2.h"
#include "Geom/PrincipalAxes.h"
#include "Geom/UVProjection.h"
#include "Geom/UVProjectionShapes.h"
#include "Polygonal/Attributes/Corner/CornerAttributeKinds.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/ExceptionPolygonal.h"
#include "Polygonal/Mesh/Mesh.h"
#include "Polygonal/Tessellation/Tessellation.h"
#include "Polygonal/Topology/TopologyCategoryMask.h"

#include <cmath>
#include <string>
#include <vector>

namespace Ormel::Polygonal {

namespace {

Geom::Point3 uvPlacedPoint(const Geom::Matrix4* transform, const Geom::Point3& point) {
    return transform != nullptr ? transform->transformPoint(point) : point;
}

Geom::Point3 uvPlacedNormal(const Geom::Matrix4* transform, const Polygon* polygon) {
    const Geom::Point3 normal = polygon->computeNormal();
    return transform != nullptr ? transform->transformVector(normal) : normal;
}

// Writes, corner by corner, the UV that `uvOf(polygon, position, face)`
// gives, `face` being what `faceOf(polygon)` chose once per polygon.
template <class FaceOf, class UVOf>
void writeProjectedCorners(Tessellation& tessellation, std::int32_t channel, const Geom::Matrix4* transform,
                           FaceOf faceOf, UVOf uvOf) {
    const MeshChangeGuard batch(tessellation);
    TextureCoordinatesAttribute* uvs = obtainTextureCoordinates(tessellation, channel);
    for (Polygon* polygon = tessellation.getPolygons().first(); polygon != nullptr;
         polygon = polygon->getNext()) {
        const int face = faceOf(polygon);
        for (std::int32_t corner = 0; corner < polygon->vertexCount(); ++corner) {
            Vertex* vertex = polygon->getVertex(corner);
            const Geom::Point2 uv = uvOf(uvPlacedPoint(transform, vertex->position), face);
            uvs->setValue(polygon, vertex, UVCoords(uv.x, uv.y));
        }
    }
}

} // namespace

TextureCoordinatesAttribute* obtainTextureCoordinates(Tessellation& tessellation, std::int32_t channel) {
    if (TextureCoordinatesAttribute* existing = findTextureCoordinates(tessellation, channel))
        return existing;
    return new TextureCoordinatesAttribute(&tessellation, "uv" + std::to_string(channel), channel);
}

// ----------------------------------------------------------- oriented box

OBBUVMapping::OBBUVMapping(Tessellation* tessellation, double uv3dSize, const Geom::OBB* obb,
                           const Geom::Matrix4* transform)
    : tessellation_(tessellation), uv3dSize_(uv3dSize), hasBox_(obb != nullptr), transform_(transform) {
    if (!std::isfinite(uv3dSize) || uv3dSize <= 0)
        throw ExceptionPolygonal("invalid uv 3D size: %g", "", "", 0, uv3dSize);
    if (obb != nullptr)
        obb_ = *obb;
}

void OBBUVMapping::apply(std::int32_t channel) {
    if (tessellation_->getPolygons().first() == nullptr)
        return;
    Geom::OBB box = obb_;
    if (!hasBox_) {
        std::vector<Geom::Point3> points;
        for (Vertex* vertex : tessellation_->getVertices(TopologyCategoryMask{}))
            points.push_back(uvPlacedPoint(transform_, vertex->position));
        Geom::computePrincipalAxes(box, points);
    }
    const Geom::OBBProjection projection(box);
    const double scale = projection.getAtlasSize() / uv3dSize_;
    writeProjectedCorners(
        *tessellation_, channel, transform_,
        [&](const Polygon* polygon) { return projection.faceOf(uvPlacedNormal(transform_, polygon)); },
        [&](const Geom::Point3& position, int face) {
            const Geom::Point2 uv = projection.projectUV(position, face);
            return Geom::Point2(scale * uv.x, scale * uv.y);
        });
}

// -------------------------------------------------------------------- box

BoxUVMapping::BoxUVMapping(Tessellation* tessellation, double size, const Geom::Affine& frame,
                           const Geom::Matrix4* transform)
    : tessellation_(tessellation), size_(size), frame_(frame), transform_(transform) {}

void BoxUVMapping::apply(std::int32_t channel) {
    if (tessellation_->getPolygons().first() == nullptr)
        return;
    const Geom::BoxProjection projection(frame_);
    const double scale = projection.getAtlasSize() / size_;
    writeProjectedCorners(
        *tessellation_, channel, transform_,
        [&](const Polygon* polygon) { return projection.faceOf(uvPlacedNormal(transform_, polygon)); },
        [&](const Geom::Point3& position, int face) {
            const Geom::Point2 uv = projection.projectUV(position, face);
            return Geom::Point2(scale * uv.x * 0.5 + 0.25, scale * uv.y * 0.5 + 0.25);
        });
}

// ------------------------------------------------------------------ frame

AffineUVMapping::AffineUVMapping(Tessellation* tessellation, const Geom::Affine& frame, double size,
                                 const Geom::Matrix4* transform)
    : tessellation_(tessellation), frame_(frame), size_(size), transform_(transform) {}

void AffineUVMapping::mapOnSphere(std::int32_t channel) {
    map(channel, Shape::Sphere);
}

void AffineUVMapping::mapOnCylinder(std::int32_t channel) {
    map(channel, Shape::Cylinder);
}

void AffineUVMapping::mapOnPlane(std::int32_t channel) {
    map(channel, Shape::Plane);
}

void AffineUVMapping::map(std::int32_t channel, Shape shape) {
    if (tessellation_->getPolygons().first() == nullptr)
        return;
    const Geom::Matrix4 toLocal = Geom::worldToFrame(frame_);
    // For the cylinder: 1 a side polygon, 0 a cap; the other shapes ignore it.
    auto partOf = [&](const Polygon* polygon) {
        if (shape != Shape::Cylinder)
            return 0;
        return Geom::isCylinderSide(toLocal, uvPlacedNormal(transform_, polygon)) ? 1 : 0;
    };
    auto uvOf = [&](const Geom::Point3& position, int part) {
        Geom::Point2 uv;
        switch (shape) {
        case Shape::Sphere:
            uv = Geom::uvOnSphere(toLocal, position);
            break;
        case Shape::Cylinder:
            uv = Geom::uvOnCylinder(toLocal, position, part);
            break;
        case Shape::Plane:
            uv = Geom::uvOnPlane(toLocal, position);
            break;
        }
        return Geom::Point2(uv.x / size_, uv.y / size_);
    };
    writeProjectedCorners(*tessellation_, channel, transform_, partOf, uvOf);
}

} // namespace Ormel::Polygonal
